#include "support/fake_tool_dlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quon::test {
namespace {

// What each real tool window gives its base: dialog template, profile section and caption.
struct ToolDlgTraits {
    int templateId;
    const char* section;
    const char* title;
};

// A row's place is the window's index: index 2 gives template 186 and section "RngCsrDlg", so the
// row order must not change.
constexpr ToolDlgTraits kToolDlgs[kToolDlgCount] = {
    {183, "CsrDlg", "Time-axis Cursor"},       {262, "VoltCsrDlg", "Volt Cursor"},
    {186, "RngCsrDlg", "Section Cursor"},      {187, "InfoDlg", "Waveform Information"},
    {189, "SrchDlg", "Search"},                {149, "CalcDlg", "Parameter Calculation"},
    {200, "ChSetDlg", "Waveform Control"},     {263, "XyCsrDlg", "XY Cursor"},
};

}  // namespace

FakeToolDlg::FakeToolDlg(IFloatDlgHost& host, int index)
    : CFloatDlg(host, kToolDlgs[index].templateId, kToolDlgs[index].section,
                QString::fromLatin1(kToolDlgs[index].title)),
      m_index(index)
{
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("No data"), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    // A control that takes the focus, as the real windows' controls do.
    auto* edit = new QLineEdit(this);
    edit->setReadOnly(true);
    layout->addWidget(edit);
    resize(240, 160);
}

void FakeToolDlg::ClearContents()
{
    Put("ClearContents");
    CFloatDlg::ClearContents();
}

void FakeToolDlg::RestoreFocus()
{
    Put("RestoreFocus");
    CFloatDlg::RestoreFocus();
}

std::unique_ptr<CFloatDlg> MakeFakeToolDlg(int index, IFloatDlgHost& host)
{
    // The constructor reads the table unchecked, so 8 or -1 must stop here.
    if (index < 0 || index >= kToolDlgCount)
        return nullptr;
    return std::make_unique<FakeToolDlg>(host, index);
}

}  // namespace quon::test
