/*
 * Lets the user tick channels in one list that holds analog, pulse and logic rows in turn. SetData
 * comes before the dialog is run: it stores the document and the caller's three flag arrays, then
 * fills the rows and their ticks. Which array a row belongs to follows from its position against
 * two row boundaries, and its place in that array from the index stored with the item. accept
 * writes the ticks back; cancelling leaves the arrays as they were.
 */
#include "settings/ch_select_dlg.h"

#include "document/quon_doc.h"
#include "platform/text_codec.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace quon {
namespace {

// Entries per flag array that FlagOf may reach; the arrays passed to SetData must be at least this
// long.
constexpr int kAnalogFlags = 272;
constexpr int kPulseFlags = 16;
constexpr int kLogicFlags = 128;

}  // namespace

CChSelectDlg::CChSelectDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("222"));
    setWindowTitle(QStringLiteral("Select CH"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("1149"));
    list_->setFlow(QListView::TopToBottom);
    list_->setWrapping(true);
    list_->setResizeMode(QListView::Adjust);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setSortingEnabled(false);
    list_->setMinimumSize(420, 220);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(buttons);
}

// Keeps the bare pointers, so document and arrays must stay alive until the dialog has closed.
// With any null argument it returns 0 and changes nothing.
int CChSelectDlg::SetData(CQuonDoc* doc, std::uint8_t* analog, std::uint8_t* pulse, std::uint8_t* logic)
{
    if (!doc || !analog || !pulse || !logic)
        return 0;
    doc_ = doc;
    analog_ = analog;
    pulse_ = pulse;
    logic_ = logic;
    initialized_ = false;
    OnInitDialog();
    return 1;
}

void CChSelectDlg::SetPosition(int x, int y)
{
    x_ = x;
    y_ = y;
    positionGiven_ = true;
}

void CChSelectDlg::showEvent(QShowEvent* event)
{
    if (positionGiven_)
        move(x_, y_);
    QDialog::showEvent(event);
}

void CChSelectDlg::OnInitDialog()
{
    list_->clear();
    if (!doc_ || initialized_)
        return;
    initialized_ = true;
    // Four columns to the list's width.
    list_->setGridSize(QSize(std::max(40, list_->minimumWidth() / 4), list_->fontMetrics().height() + 6));
    const CWaveHeadInfo& head = doc_->Header(0);
    const auto addRow = [this](const std::string& name, int index) {
        auto* item = new QListWidgetItem(DecodeText(name), list_);
        item->setData(Qt::UserRole, index);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    };
    for (int ch = 0; ch < kAnalogSlotCount; ++ch) {
        const AnalogChInfo* r = head.Analog(ch);
        if (r && r->Saved && r->LoggingListed)
            addRow(head.GetAnalogChannelName(0, ch, 0), ch);
    }
    // With 3 analog and 2 pulse rows the boundaries become 3 and 5, so row 4 is a pulse row.
    firstPulseRow_ = list_->count();
    for (int p = 0; p < kPulseChannelCount; ++p) {
        const PulseChInfo* r = head.Pulse(p);
        if (r && r->Saved)
            addRow(head.GetPulseChannelName(0, p, 0), p);
    }
    firstLogicRow_ = list_->count();
    for (int n = 0; n < kLogicChannelCount; ++n) {
        // Logic channels come four to a unit: n = 6 is unit 1, channel 2.
        const LogicUnitInfo* unit = head.Logic(n / 4);
        if (unit && unit->Saved && unit->LogicCh[static_cast<std::size_t>(n % 4)].DisplayOn)
            addRow(head.GetLogicChannelName(0, n / 4, n % 4, 0), n);
    }
    // Runs last, since FlagOf needs both row boundaries.
    for (int row = 0; row < list_->count(); ++row)
        if (const std::uint8_t* flag = FlagOf(row))
            list_->item(row)->setCheckState(*flag ? Qt::Checked : Qt::Unchecked);
}

std::uint8_t* CChSelectDlg::FlagOf(int row) const
{
    const int index = list_->item(row)->data(Qt::UserRole).toInt();
    std::uint8_t* flags = row < firstPulseRow_ ? analog_ : row < firstLogicRow_ ? pulse_ : logic_;
    const int bound = row < firstPulseRow_ ? kAnalogFlags : row < firstLogicRow_ ? kPulseFlags : kLogicFlags;
    // An index outside its array gives null, and the loops that call this then skip the row.
    return index >= 0 && index < bound ? flags + index : nullptr;
}

void CChSelectDlg::accept()
{
    if (doc_) {
        // Only listed rows are written, so flags of channels not shown keep their value. Any
        // nonzero flag shows as ticked, but what goes back is 1 or 0.
        for (int row = 0; row < list_->count(); ++row)
            if (std::uint8_t* flag = FlagOf(row))
                *flag = list_->item(row)->checkState() == Qt::Checked ? 1 : 0;
    }
    QDialog::accept();
}

}  // namespace quon
