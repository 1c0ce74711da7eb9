/*
 * Builds the settings dialog of an XY view from the view's current state and writes the edited
 * state back when the settings are applied. The widgets hold the pending values. Signals from the
 * sixteen pair rows pass through MarkChanged, which flags the row, and ApplySettings writes the
 * flagged rows only. Combo signals also fire when code changes a combo, so filling_ and initDone_
 * tell loading from user input. The chosen layout fixes how many graphs a row can pick, so the
 * layout has to be selected before the graph combos are filled and the rows are loaded.
 */
#include "settings/xy_graph_set_dlg.h"

#include "document/quon_doc.h"
#include "formats/wave_head_info.h"
#include "platform/color_button.h"
#include "platform/int_spin_edit.h"
#include "ports/xy_view_services.h"
#include "settings/core/graph_settings.h"
#include "settings/dialog_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quon {
namespace {

// Gauge types are item positions in the type combos, so these two values must match the order of
// the names in the constructor's makeType.
constexpr int kGaugeMultiple = 3;
constexpr int kGaugeNone = 0;
constexpr int kCountMin = 2;
constexpr int kCountMax = 16;

// The layouts offered, as columns x rows.
constexpr std::array<std::pair<int, int>, 4> kLayouts = {{{1, 1}, {1, 2}, {2, 1}, {2, 2}}};

// An index outside the items becomes -1, so the combo shows no selection instead of a wrong one.
// With the five width items, a width of 7 gives index 6 and therefore -1.
void Select(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

}  // namespace

CXyGraphSetDlg::CXyGraphSetDlg(IXyView& view, QWidget* parent)
    : CGraphSetDlgBase(QStringLiteral("XY Graph Settings"), parent), view_(view)
{
    // A refused count takes Apply back until the next change.
    disableApplyOnRefusal_ = true;

    auto* top = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    layout_ = new QComboBox(this);
    layout_->setObjectName(QString::number(IDC_LAYOUT));
    // Each item carries columns in the low 16 bits and rows above them. The item "1 x 2" stores 1
    // | (2 << 16) = 0x20001, which ChosenColumns reads back as 1 and ChosenRows as 2.
    for (const auto& [columns, rows] : kLayouts)
        layout_->addItem(QStringLiteral("%1 x %2").arg(columns).arg(rows), columns | (rows << 16));
    auto* layoutLabel = new QLabel(QStringLiteral("&Layout :"), this);
    layoutLabel->setBuddy(layout_);
    head->addWidget(layoutLabel);
    head->addWidget(layout_);

    auto* gauges = new QGroupBox(QStringLiteral("Gauge"), this);
    auto* gaugeGrid = new QGridLayout(gauges);
    // The item position doubles as the gauge type passed to and from the view, so a new name may
    // only be added where its position equals that type.
    const auto makeType = [gauges](int id) {
        auto* combo = new QComboBox(gauges);
        combo->setObjectName(QString::number(id));
        const char* names[] = {"None", "Upper/Lower", "Detail", "Multiple"};
        for (int t = 0; t < 4; ++t)
            combo->addItem(QString::fromLatin1(names[t]), t);
        return combo;
    };
    const auto makeCount = [gauges](int id) {
        auto* edit = new IntSpinEdit(gauges);
        edit->setObjectName(QString::number(id));
        edit->SetRange(kCountMin, kCountMax);
        edit->setMinimumWidth(56);
        return edit;
    };
    xType_ = makeType(IDC_X_TYPE);
    yType_ = makeType(IDC_Y_TYPE);
    xCount_ = makeCount(IDC_X_COUNT);
    yCount_ = makeCount(IDC_Y_COUNT);
    dual_ = new QCheckBox(QStringLiteral("&Dual"), gauges);
    dual_->setObjectName(QString::number(IDC_DUAL));
    gaugeGrid->addWidget(new QLabel(QStringLiteral("X-axis"), gauges), 0, 0);
    gaugeGrid->addWidget(xType_, 0, 1);
    gaugeGrid->addWidget(xCount_, 0, 2);
    gaugeGrid->addWidget(new QLabel(QStringLiteral("Y-axis"), gauges), 1, 0);
    gaugeGrid->addWidget(yType_, 1, 1);
    gaugeGrid->addWidget(yCount_, 1, 2);
    gaugeGrid->addWidget(dual_, 1, 3);
    head->addWidget(gauges);
    head->addStretch(1);
    top->addLayout(head);

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    all_ = new QCheckBox(QStringLiteral("All"), this);
    all_->setObjectName(QString::number(IDC_ALL));
    grid->addWidget(all_, 0, 0);
    const char* titles[] = {"Color", "X CH", "Gauge", "Y CH", "Gauge", "Style", "Graph", "Width"};
    for (int c = 0; c < 8; ++c)
        grid->addWidget(new QLabel(QString::fromLatin1(titles[c]), this), 0, c + 1);
    for (int r = 0; r < kRows; ++r) {
        Row& row = rows_[static_cast<std::size_t>(r)];
        row.show = new QCheckBox(QStringLiteral("XY%1").arg(r + 1), this);
        row.show->setObjectName(QString::number(IDC_SHOW_FIRST + r));
        row.colour = new CColorButton(this);
        row.colour->setObjectName(QString::number(IDC_COLOR_FIRST + r));
        row.colour->setFixedSize(40, 18);
        // A push button in a QDialog is auto-default unless told otherwise, and Enter could then
        // open a colour picker.
        row.colour->setAutoDefault(false);
        for (int axis = 0; axis < 2; ++axis) {
            row.channel[axis] = new QComboBox(this);
            row.channel[axis]->setObjectName(QString::number((axis ? IDC_Y_CHANNEL_FIRST : IDC_X_CHANNEL_FIRST) + r));
            row.gauge[axis] = new QCheckBox(this);
            row.gauge[axis]->setObjectName(QString::number((axis ? IDC_Y_GAUGE_FIRST : IDC_X_GAUGE_FIRST) + r));
            // r is captured by value because the handlers run long after the loop has ended.
            // currentIndexChanged also fires on changes made by code, which MarkChanged filters
            // out, while clicked comes from the user alone.
            connect(row.channel[axis], &QComboBox::currentIndexChanged, this, [this, r] { MarkChanged(r); });
            connect(row.gauge[axis], &QCheckBox::clicked, this, [this, r] { MarkChanged(r); });
        }
        row.style = new QComboBox(this);
        row.style->setObjectName(QString::number(IDC_STYLE_FIRST + r));
        row.style->addItem(QStringLiteral("Dot"));
        row.style->addItem(QStringLiteral("Line"));
        for (int m = 1; m <= 8; ++m)
            row.style->addItem(QStringLiteral("Marker%1").arg(m));
        row.graph = new QComboBox(this);
        row.graph->setObjectName(QString::number(IDC_GRAPH_FIRST + r));
        row.width = new QComboBox(this);
        row.width->setObjectName(QString::number(IDC_WIDTH_FIRST + r));
        for (int w = 1; w <= 5; ++w)
            row.width->addItem(QString::number(w));
        const int line = r + 1;
        grid->addWidget(row.show, line, 0);
        grid->addWidget(row.colour, line, 1);
        grid->addWidget(row.channel[0], line, 2);
        grid->addWidget(row.gauge[0], line, 3);
        grid->addWidget(row.channel[1], line, 4);
        grid->addWidget(row.gauge[1], line, 5);
        grid->addWidget(row.style, line, 6);
        grid->addWidget(row.graph, line, 7);
        grid->addWidget(row.width, line, 8);
        // The All box is recomputed after each click, so clearing one pair clears it and checking
        // the last open pair sets it.
        connect(row.show, &QCheckBox::clicked, this, [this, r] {
            MarkChanged(r);
            UpdateAllBox();
        });
        connect(row.colour, &QPushButton::clicked, this, [this, r] { OnColorClicked(r); });
        for (QComboBox* combo : {row.style, row.graph, row.width})
            connect(combo, &QComboBox::currentIndexChanged, this, [this, r] { MarkChanged(r); });
    }
    top->addLayout(grid);
    AddButtonRow(top, IDC_APPLY);
    connect(layout_, &QComboBox::currentIndexChanged, this, [this] { OnLayoutChanged(); });
    // Choosing a type also decides which count edits can be used, so the enabled state is updated
    // along with Apply.
    for (QComboBox* type : {xType_, yType_})
        connect(type, &QComboBox::currentIndexChanged, this, [this] {
            UpdateCountEdits();
            EnableApply();
        });
    // The signal is taken from the inner line edit, so Apply reacts to every change of the text
    // while the user is still typing. The range is checked later, in ApplySettings.
    for (IntSpinEdit* count : {xCount_, yCount_})
        connect(count->findChild<QLineEdit*>(), &QLineEdit::textChanged, this, [this] { EnableApply(); });
    connect(dual_, &QCheckBox::clicked, this, [this] { EnableApply(); });
    connect(all_, &QCheckBox::clicked, this, [this](bool checked) { OnAllClicked(checked); });

    // Values from the view.
    apply_->setEnabled(false);
    // The order below matters. LoadPairRow looks channels up among the combo items, so these must
    // exist first, and FillGraphCombos counts graphs from the layout selected just before it.
    FillChannelCombos();
    // A divide of the view that matches none of the offered layouts falls back to the first item,
    // 1 x 1.
    int layoutItem = 0;
    for (int i = 0; i < layout_->count(); ++i) {
        const int data = layout_->itemData(i).toInt();
        if ((data & 0xFFFF) == view_.GetDivideColumns() && (data >> 16) == view_.GetDivideRows())
            layoutItem = i;
    }
    layout_->setCurrentIndex(layoutItem);
    FillGraphCombos();
    // The clamp keeps the index within the four types, so the combo has a selection whatever the
    // view returns.
    xType_->setCurrentIndex(std::clamp(view_.GetGaugeType(false), 0, 3));
    yType_->setCurrentIndex(std::clamp(view_.GetGaugeType(true), 0, 3));
    xCount_->SetValue(view_.GetGaugeMultiNum(false));
    yCount_->SetValue(view_.GetGaugeMultiNum(true));
    dual_->setChecked(view_.IsDualYGauge());
    UpdateCountEdits();
    for (int r = 0; r < kRows; ++r)
        LoadPairRow(r);
    UpdateAllBox();
    // FillGraphCombos and LoadPairRow raise and drop filling_ in pairs, so this drop ends the hold
    // of the set-up itself. From here on MarkChanged and OnLayoutChanged treat signals as user
    // changes, so nothing may be loaded below without raising filling_ again.
    --filling_;
    initDone_ = true;
}

CXyGraphSetDlg::~CXyGraphSetDlg() = default;

// A combo without a selection yields data 0. The lower limit of 1 here and in ChosenRows then
// still gives one graph.
int CXyGraphSetDlg::ChosenColumns() const { return std::max(1, layout_->currentData().toInt() & 0xFFFF); }

int CXyGraphSetDlg::ChosenRows() const { return std::max(1, layout_->currentData().toInt() >> 16); }

// Fills the X and Y combos of all pairs with the same list, analog channels first and pulse
// channels after them. It does not raise filling_ itself and relies on being called before
// initDone_ is set.
void CXyGraphSetDlg::FillChannelCombos()
{
    const CQuonDoc* doc = view_.GetDocument();
    if (!doc)
        return;
    const CWaveHeadInfo& head = doc->Header(0);
    for (Row& row : rows_)
        for (QComboBox* combo : row.channel) {
            combo->clear();
            // Channels that are not present are skipped, so an item's position is not its channel
            // number. The number travels as item data: analog 3 is stored as 3, pulse 3 as
            // 0x10003.
            for (int ch = 0; ch < head.GetAnalogChannelCount(); ++ch)
                if (IsGraphSetChannelPresent(head, kGraphSetAnalog, ch))
                    combo->addItem(QString::fromStdString(head.GetAnalogChannelName(0, ch, 0)), ch);
            for (int p = 0; p < kPulseChannelCount; ++p)
                if (IsGraphSetChannelPresent(head, kGraphSetPulse, p))
                    combo->addItem(QString::fromStdString(head.GetPulseChannelName(0, p, 0)), kPulseData | p);
        }
}

// Offers one item for each graph of the chosen layout, so 2 x 2 gives G1 to G4. Clearing loses
// each row's selection and the first new item becomes current, so the caller has to select the
// proper graph afterwards.
void CXyGraphSetDlg::FillGraphCombos()
{
    ++filling_;
    const int count = ChosenRows() * ChosenColumns();
    for (Row& row : rows_) {
        row.graph->clear();
        for (int g = 1; g <= count; ++g)
            row.graph->addItem(QStringLiteral("G%1").arg(g));
    }
    --filling_;
}

// Copies one pair from the view into its widgets without marking the row. filling_ is a counter,
// so this also works inside another fill.
void CXyGraphSetDlg::LoadPairRow(int r)
{
    Row& row = rows_[static_cast<std::size_t>(r)];
    ++filling_;
    row.show->setChecked(view_.IsPairShown(r));
    row.colour->SetColor(view_.GetPairColor(r));
    for (int axis = 0; axis < 2; ++axis) {
        // A channel that is not offered shows no selection.
        row.channel[axis]->setCurrentIndex(row.channel[axis]->findData(view_.GetPairChannel(r, axis)));
        row.gauge[axis]->setChecked(view_.GetPairGaugeShown(r, axis));
    }
    Select(row.graph, view_.GetPairGraph(r));
    Select(row.style, view_.GetPairStyle(r));
    // Widths count from 1 and items from 0, so width 3 selects index 2. ApplySettings adds the 1
    // back.
    Select(row.width, view_.GetPairWidth(r) - 1);
    --filling_;
}

// Signals raised while the dialog is being set up or refilled are dropped here. Otherwise loading
// a row would flag it and ApplySettings would write it back.
void CXyGraphSetDlg::MarkChanged(int r)
{
    if (!initDone_ || filling_)
        return;
    rows_[static_cast<std::size_t>(r)].changed = true;
    apply_->setEnabled(true);
}

void CXyGraphSetDlg::UpdateAllBox()
{
    const bool every = std::all_of(rows_.begin(), rows_.end(), [](const Row& row) { return row.show->isChecked(); });
    // setChecked does not emit clicked, so this cannot run OnAllClicked and overwrite the rows.
    all_->setChecked(every);
}

// A count matters for the Multiple type only, and the dual gauge needs a Y gauge. Disabled edits
// keep their values, and ApplySettings still checks them.
void CXyGraphSetDlg::UpdateCountEdits()
{
    xCount_->setEnabled(xType_->currentIndex() == kGaugeMultiple);
    yCount_->setEnabled(yType_->currentIndex() == kGaugeMultiple);
    dual_->setEnabled(yType_->currentIndex() != kGaugeNone);
}

// A new layout changes the number of graphs, so the combos are rebuilt and the view is asked which
// graph each pair gets under the chosen rows and columns.
void CXyGraphSetDlg::OnLayoutChanged()
{
    if (!initDone_ || filling_)
        return;
    FillGraphCombos();
    ++filling_;
    for (int r = 0; r < kRows; ++r)
        Select(rows_[static_cast<std::size_t>(r)].graph, view_.GetPairGraphForLayout(r, ChosenRows(), ChosenColumns()));
    --filling_;
    // The selections above were made under filling_, so their signals marked nothing. The rows are
    // flagged here, after the guard is dropped, because MarkChanged would return early before
    // that.
    for (int r = 0; r < kRows; ++r)
        MarkChanged(r);
}

// setChecked emits no clicked signal, so the rows' own handlers stay silent and each row has to be
// marked by hand.
void CXyGraphSetDlg::OnAllClicked(bool checked)
{
    for (int r = 0; r < kRows; ++r) {
        rows_[static_cast<std::size_t>(r)].show->setChecked(checked);
        MarkChanged(r);
    }
}

void CXyGraphSetDlg::OnColorClicked(int r)
{
    if (AskColor(rows_[static_cast<std::size_t>(r)].colour))
        MarkChanged(r);
}

// Writes the dialog's state into the view. Returning false means a count was refused.
bool CXyGraphSetDlg::ApplySettings()
{
    // Both counts are checked whatever the types, as the dialog's data exchange reads them all.
    const int xCount = xCount_->Value();
    const int yCount = yCount_->Value();
    // Both checks come before the first write, so a refusal leaves the view as it was. Y is
    // checked only after X has passed, so one attempt reports one count at most.
    if (!xCount_->CheckRange(xCount, kCountMin, kCountMax, messages_) ||
        !yCount_->CheckRange(yCount, kCountMin, kCountMax, messages_))
        return false;
    const int rows = ChosenRows();
    const int columns = ChosenColumns();
    if (rows != view_.GetDivideRows() || columns != view_.GetDivideColumns())
        view_.SetDivideGraph(rows, columns, false);
    for (const bool y : {false, true}) {
        const int type = (y ? yType_ : xType_)->currentIndex();
        view_.SetGaugeType(y, type, true);
        const int count = y ? yCount : xCount;
        // A count is stored only while its type is Multiple. One typed before switching to another
        // type is not written.
        if (type == kGaugeMultiple && count != view_.GetGaugeMultiNum(y))
            view_.SetGaugeMultiNum(y, count, true);
    }
    view_.SetDualYGauge(dual_->isChecked(), true);
    for (int r = 0; r < kRows; ++r) {
        const Row& row = rows_[static_cast<std::size_t>(r)];
        if (!row.changed)
            continue;
        view_.SetPairShown(r, row.show->isChecked());
        view_.SetPairColor(r, row.colour->GetColor());
        for (int axis = 0; axis < 2; ++axis) {
            // Without a selection the axis keeps its channel: an invalid one is never stored.
            if (row.channel[axis]->currentIndex() >= 0) {
                // Splits the item data again: 0x10003 gives channel 3 with kind 1 for pulse, and
                // plain 3 gives channel 3 with kind 0 for analog.
                const int data = row.channel[axis]->currentData().toInt();
                view_.SetPairChannel(r, axis, 0, data & 0xFFFF, data >> 16);
            }
            view_.SetPairGaugeShown(r, axis, row.gauge[axis]->isChecked());
        }
        view_.SetPairStyle(r, row.style->currentIndex());
        // A row without a selected graph goes to index 0, the item G1.
        view_.SetPairGraph(r, std::max(0, row.graph->currentIndex()));
        if (row.width->currentIndex() + 1 != view_.GetPairWidth(r))
            view_.SetPairWidth(r, row.width->currentIndex() + 1);
    }
    // The refresh follows all writes, so the view and the tool dialogs see the complete settings.
    view_.RefreshView(1);
    if (CQuonDoc* doc = view_.GetDocument())
        doc->UpdateToolDlgs(0);
    return true;
}

}  // namespace quon
