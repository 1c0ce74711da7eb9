#include "tools/stub_tool_dlg.h"

#include "tools/calc_dlg.h"
#include "tools/ch_set_dlg.h"
#include "tools/csr_dlg.h"
#include "tools/info_dlg.h"
#include "tools/rng_csr_dlg.h"
#include "tools/srch_dlg.h"
#include "tools/volt_csr_dlg.h"
#include "tools/xy_csr_dlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quon {
namespace {

struct ToolDlgTraits {
    int templateId;
    const char* section;
    const char* title;
};

constexpr ToolDlgTraits kToolDlgs[kToolDlgCount] = {
    {183, "CsrDlg", "Time-axis Cursor"},       {262, "VoltCsrDlg", "Volt Cursor"},
    {186, "RngCsrDlg", "Section Cursor"},      {187, "InfoDlg", "Waveform Information"},
    {189, "SrchDlg", "Search"},                {149, "CalcDlg", "Parameter Calculation"},
    {200, "ChSetDlg", "Waveform Control"},     {263, "XyCsrDlg", "XY Cursor"},
};

}  // namespace

CStubToolDlg::CStubToolDlg(IFloatDlgHost& host, int index)
    : CFloatDlg(host, kToolDlgs[index].templateId, kToolDlgs[index].section,
                QString::fromLatin1(kToolDlgs[index].title)),
      m_index(index)
{
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("No data"), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    m_edit = new QLineEdit(this);
    m_edit->setReadOnly(true);
    layout->addWidget(m_edit);
    resize(240, 160);
}

// Unlike the inline overrides, which just record the call, this one also runs the base class
// behaviour after recording.
void CStubToolDlg::ClearContents()
{
    Put("ClearContents");
    CFloatDlg::ClearContents();
}

void CStubToolDlg::RestoreFocus()
{
    Put("RestoreFocus");
    CFloatDlg::RestoreFocus();
}

std::unique_ptr<CFloatDlg> MakeStubToolDlg(int index, IFloatDlgHost& host)
{
    switch (index) {
    case ToolDlgCsr: return std::make_unique<CCsrDlg>(host);
    case ToolDlgVoltCsr: return std::make_unique<CVoltCsrDlg>(host);
    case ToolDlgRngCsr: return std::make_unique<CRngCsrDlg>(host);
    case ToolDlgInfo: return std::make_unique<CInfoDlg>(host);
    case ToolDlgSrch: return std::make_unique<CSrchDlg>(host);
    case ToolDlgCalc: return std::make_unique<CCalcDlg>(host);
    case ToolDlgChSet: return std::make_unique<CChSetDlg>(host);
    case ToolDlgXyCsr: return std::make_unique<CXyCsrDlg>(host);
    default: return MakeStandInToolDlg(index, host);
    }
}

std::unique_ptr<CFloatDlg> MakeStandInToolDlg(int index, IFloatDlgHost& host)
{
    // The constructor reads kToolDlgs[index] in its initialiser list without a check, so a bad
    // index has to stop here.
    if (index < 0 || index >= kToolDlgCount)
        return nullptr;
    return std::make_unique<CStubToolDlg>(host, index);
}

}  // namespace quon
