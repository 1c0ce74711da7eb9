/*
 * Shows the detail print's settings as lists, radios and margin edits, and passes the result to
 * the print engine. `m_settings` is the dialog's working copy: LoadControls spreads it over the
 * widgets and StoreControls gathers it back, while the engine receives it on OK, Preview and
 * Print. In between, a change of a list or radio runs ApplyRules, which works out from the current
 * widgets what is shown and enabled. `m_loading` mutes those handlers while code rather than the
 * user sets the widgets. The window is shown without blocking and is only hidden at the end, so
 * one object serves many openings through Create, Reactivate and DestroyWindow.
 */
#include "print/detail_print_set_dlg.h"

#include "platform/int_spin_edit.h"
#include "print/core/detail_print_set_rules.h"
#include "print/print_advanced_dlg.h"
#include "print/prt_graph.h"
#include "resources/string_table.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quon {
namespace {

// String id of the caption the first gauge radio takes in the single-page state, where "All pages"
// does not fit.
constexpr int kIdsAdd = 28001;

QComboBox* NewList(const char* name, const QStringList& items, QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->addItems(items);
    return list;
}

// `id` is more than a handle: the load and store code reads the group's checked id as the
// setting's value, so renumbering a radio changes what is stored.
QRadioButton* NewRadio(const QString& text, const char* name, QButtonGroup* group, int id, QWidget* parent)
{
    auto* radio = new QRadioButton(text, parent);
    radio->setObjectName(QLatin1String(name));
    group->addButton(radio, id);
    return radio;
}

// Item index and number differ by one: Numbers(3) gives "1", "2", "3" at indexes 0 to 2.
// LoadControls therefore selects value - 1 and StoreControls saves index + 1.
QStringList Numbers(int count)
{
    QStringList items;
    for (int i = 1; i <= count; ++i)
        items << QString::number(i);
    return items;
}

}  // namespace

// `engine` may be null: the dialog can still be edited then, and each button that needs the engine
// checks for it first.
CDetailPrintSetDlg::CDetailPrintSetDlg(CPrtGraph* engine, QWidget* parent) : QDialog(parent), m_engine(engine)
{
    setObjectName("detailPrintSettings");
    setWindowTitle(tr("Waveform Detail Print Settings"));
    Build();
}

CDetailPrintSetDlg::~CDetailPrintSetDlg() = default;

// Creates the widgets once and connects the signals last, because filling an empty list already
// changes its current index and would otherwise run the handlers on a half-built dialog.
void CDetailPrintSetDlg::Build()
{
    auto* top = new QGridLayout(this);

    // Layout: format and orientation.
    auto* layoutGroup = new QGroupBox(tr("Layout"), this);
    auto* lg = new QGridLayout(layoutGroup);
    lg->addWidget(new QLabel(tr("Format"), layoutGroup), 0, 0);
    // The order of the items is the format index that FormatIndexOfTemplate and
    // TemplateOfFormatIndex translate; a new entry has to be known to both.
    m_format = NewList("format", {"1Graph", "2Graphs", "4Graphs", "8Graphs", "2Rows", "4Rows", "8Rows", "16Rows"},
                       layoutGroup);
    m_formatXy = NewList("formatXY", {"XY1", "XY2", "XY4"}, layoutGroup);
    lg->addWidget(m_format, 0, 1);
    // Shares its grid cell with the time-axis list. ApplyRules shows just one of the two,
    // according to the mode; the grid type and the gauge maximum are paired the same way.
    lg->addWidget(m_formatXy, 0, 1);
    m_orientation = new QButtonGroup(this);
    lg->addWidget(NewRadio(tr("Portrait"), "portrait", m_orientation, 0, layoutGroup), 1, 0);
    lg->addWidget(NewRadio(tr("Landscape"), "landscape", m_orientation, 1, layoutGroup), 1, 1);
    top->addWidget(layoutGroup, 0, 0);

    // Print range.
    m_rangeGroup = new QGroupBox(tr("Print Range"), this);
    m_rangeGroup->setObjectName("printRangeGroup");
    auto* rg = new QGridLayout(m_rangeGroup);
    // The three range lists start empty, since their items depend on the cursors and the mode.
    // LoadControls fills them at each load.
    m_range = NewList("range", {}, m_rangeGroup);
    m_fromLabel = new QLabel(tr("from"), m_rangeGroup);
    m_from = NewList("from", {}, m_rangeGroup);
    m_toLabel = new QLabel(tr("to"), m_rangeGroup);
    m_to = NewList("to", {}, m_rangeGroup);
    rg->addWidget(m_range, 0, 0, 1, 4);
    rg->addWidget(m_fromLabel, 1, 0);
    rg->addWidget(m_from, 1, 1);
    rg->addWidget(m_toLabel, 1, 2);
    rg->addWidget(m_to, 1, 3);
    top->addWidget(m_rangeGroup, 1, 0);

    // Time-axis zoom.
    m_zoomGroup = new QGroupBox(tr("Time-axis Zoom"), this);
    m_zoomGroup->setObjectName("zoomGroup");
    auto* zg = new QGridLayout(m_zoomGroup);
    m_zoom = new QButtonGroup(this);
    zg->addWidget(NewRadio(tr("Same as screen"), "sameAsScreen", m_zoom, 0, m_zoomGroup), 0, 0, 1, 2);
    zg->addWidget(NewRadio(tr("Fit to one page"), "fitOnePage", m_zoom, 1, m_zoomGroup), 1, 0, 1, 2);
    m_newPageLabel = new QLabel(tr("New page"), m_zoomGroup);
    m_newPage = NewList("newPage", {tr("each DIV"), tr("each 5 DIV")}, m_zoomGroup);
    zg->addWidget(m_newPageLabel, 2, 0);
    zg->addWidget(m_newPage, 2, 1);
    top->addWidget(m_zoomGroup, 2, 0);

    // Margins.
    auto* marginBox = new QGroupBox(tr("Margin"), this);
    auto* mb = new QVBoxLayout(marginBox);
    m_marginMode = new QButtonGroup(this);
    mb->addWidget(NewRadio(tr("Specify margins"), "specifyMargins", m_marginMode, 0, marginBox));
    // The edits sit in a box of their own so that ApplyRules can disable all four in one step
    // while the two mode radios outside it stay usable.
    m_marginGroup = new QGroupBox(marginBox);
    m_marginGroup->setObjectName("marginGroup");
    auto* mg = new QGridLayout(m_marginGroup);
    const char* names[4] = {"marginLeft", "marginTop", "marginRight", "marginBottom"};
    const QString labels[4] = {tr("Left"), tr("Top"), tr("Right"), tr("Bottom")};
    for (int i = 0; i < 4; ++i) {
        auto* edit = new IntSpinEdit(m_marginGroup);
        edit->setObjectName(QLatin1String(names[i]));
        edit->SetRange(0, kPrintMarginMax);
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 32);
        m_margins[static_cast<std::size_t>(i)] = edit;
        // Two label and edit pairs per row: i = 1 (Top) gives row 0, label column 2, edit column
        // 3; i = 2 (Right) gives row 1, columns 0 and 1.
        mg->addWidget(new QLabel(labels[i], m_marginGroup), i / 2, (i % 2) * 2);
        mg->addWidget(edit, i / 2, (i % 2) * 2 + 1);
    }
    mb->addWidget(m_marginGroup);
    mb->addWidget(NewRadio(tr("Set 1DIV to 1cm"), "oneCmGrid", m_marginMode, 1, marginBox));
    top->addWidget(marginBox, 3, 0);

    // Grid and gauges.
    auto* gridGroup = new QGroupBox(tr("Grid"), this);
    auto* gg = new QGridLayout(gridGroup);
    gg->addWidget(new QLabel(tr("Type"), gridGroup), 0, 0);
    m_grid = NewList("gridType", {"OFF", "Standard", "Detail", "Time-axis"}, gridGroup);
    m_gridXy = NewList("gridTypeXY", {"OFF", "DEFAULT", "DETAIL"}, gridGroup);
    gg->addWidget(m_grid, 0, 1);
    gg->addWidget(m_gridXy, 0, 1);
    top->addWidget(gridGroup, 0, 1);

    auto* gaugeGroup = new QGroupBox(tr("Gauge"), this);
    auto* ga = new QGridLayout(gaugeGroup);
    m_gauge = new QButtonGroup(this);
    // Ids 0, 1 and 2 are the values of `gaugeAddition`. In the single-page state the same radios
    // stand for `gaugeOn`, with 0 for on, 2 for off and 1 hidden.
    m_gaugeButtons = {NewRadio(tr("All pages"), "gaugeAll", m_gauge, 0, gaugeGroup),
                      NewRadio(tr("First page"), "gaugeFirst", m_gauge, 1, gaugeGroup),
                      NewRadio(tr("None"), "gaugeNone", m_gauge, 2, gaugeGroup)};
    for (int i = 0; i < 3; ++i)
        ga->addWidget(m_gaugeButtons[static_cast<std::size_t>(i)], 0, i);
    m_gaugeTypeLabel = new QLabel(tr("Type"), gaugeGroup);
    m_gaugeType = NewList("gaugeType", {"Upper/Lower", "Detail", "0", "U/L"}, gaugeGroup);
    ga->addWidget(m_gaugeTypeLabel, 1, 0);
    ga->addWidget(m_gaugeType, 1, 1, 1, 2);
    m_maxLabel = new QLabel(tr("Max"), gaugeGroup);
    m_max = NewList("maxGauges", Numbers(kMaxVGaugeCountLimit), gaugeGroup);
    m_maxXyLabel = new QLabel(tr("Max"), gaugeGroup);
    m_maxXy = NewList("maxGaugesXY", Numbers(kMaxXyGaugeCountLimit), gaugeGroup);
    ga->addWidget(m_maxLabel, 2, 0);
    ga->addWidget(m_max, 2, 1, 1, 2);
    ga->addWidget(m_maxXyLabel, 2, 0);
    ga->addWidget(m_maxXy, 2, 1, 1, 2);
    top->addWidget(gaugeGroup, 1, 1);

    m_markerGroup = new QGroupBox(tr("Channel Marker"), this);
    m_markerGroup->setObjectName("markerGroup");
    auto* cm = new QGridLayout(m_markerGroup);
    m_markerAnalog = NewList("markerAnalog", {"OFF", "CH", "Comment"}, m_markerGroup);
    m_markerLogic = NewList("markerLogic", {"OFF", "CH", "Comment"}, m_markerGroup);
    cm->addWidget(new QLabel(tr("Analog"), m_markerGroup), 0, 0);
    cm->addWidget(m_markerAnalog, 0, 1);
    cm->addWidget(new QLabel(tr("Logic"), m_markerGroup), 1, 0);
    cm->addWidget(m_markerLogic, 1, 1);
    top->addWidget(m_markerGroup, 2, 1);

    auto* textGroup = new QGroupBox(tr("Texts"), this);
    auto* tg = new QGridLayout(textGroup);
    m_header = NewList("header", {"Measurement", "Info.+Title", "Info.+Doc. title", "Title"}, textGroup);
    m_chInfo = NewList("chInfo", {"OFF", "ON"}, textGroup);
    m_markerValue = NewList("markerValue", {"OFF", "Cursor"}, textGroup);
    tg->addWidget(new QLabel(tr("Header"), textGroup), 0, 0);
    tg->addWidget(m_header, 0, 1);
    tg->addWidget(new QLabel(tr("CH Info."), textGroup), 1, 0);
    tg->addWidget(m_chInfo, 1, 1);
    tg->addWidget(new QLabel(tr("Marker Value"), textGroup), 2, 0);
    tg->addWidget(m_markerValue, 2, 1);
    top->addWidget(textGroup, 3, 1);

    // Buttons down the right-hand side.
    auto* buttons = new QVBoxLayout;
    const auto button = [this, buttons](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Buttons in a QDialog are auto-default, so Enter would press whichever has the focus.
        // With that off, OK remains the one default button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* ok = button(tr("OK"), "ok");
    ok->setDefault(true);
    QPushButton* cancel = button(tr("Cancel"), "cancel");
    QPushButton* defaults = button(tr("&Default"), "default");
    buttons->addSpacing(12);
    QPushButton* advanced = button(tr("&Advanced..."), "advanced");
    QPushButton* printer = button(tr("P&rinter..."), "printer");
    m_preview = button(tr("Pre&view"), "preview");
    m_print = button(tr("&Print..."), "print");
    buttons->addStretch();
    top->addLayout(buttons, 0, 2, 4, 1);

    connect(ok, &QPushButton::clicked, this, &CDetailPrintSetDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CDetailPrintSetDlg::reject);
    connect(defaults, &QPushButton::clicked, this, &CDetailPrintSetDlg::OnDefault);
    connect(advanced, &QPushButton::clicked, this, &CDetailPrintSetDlg::OnAdvanced);
    // Opens the printer setup without storing the controls; edits made so far stay in the widgets
    // only.
    connect(printer, &QPushButton::clicked, this, [this] {
        if (m_engine)
            m_engine->DoPrinterSetup();
    });
    connect(m_preview, &QPushButton::clicked, this, &CDetailPrintSetDlg::OnPreview);
    connect(m_print, &QPushButton::clicked, this, &CDetailPrintSetDlg::OnPrint);

    // Every change of a list or radio re-applies the enabling rules.
    for (QComboBox* list : {m_format, m_formatXy, m_newPage, m_grid, m_gridXy, m_gaugeType, m_max, m_maxXy,
                            m_markerAnalog, m_markerLogic, m_header, m_chInfo, m_markerValue})
        connect(list, &QComboBox::currentIndexChanged, this, [this] { ApplyRules(); });
    // Changing a radio toggles two buttons, the old one off and the new one on. Acting on the
    // second alone runs the rules once, when the group again has a checked button.
    for (QButtonGroup* group : {m_orientation, m_zoom, m_marginMode, m_gauge})
        connect(group, &QButtonGroup::idToggled, this, [this](int, bool on) {
            if (on)
                ApplyRules();
        });
    // The range lists go through `m_selection` first, and ShowRange then displays the indexes it
    // holds, so the three lists always agree with it. During a load the signal is only an echo and
    // must not overwrite the selection.
    connect(m_range, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_loading)
            return;
        m_selection.SelectSection(i);
        ShowRange();
    });
    connect(m_from, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_loading)
            return;
        m_selection.SelectStart(i);
        ShowRange();
    });
    connect(m_to, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_loading)
            return;
        m_selection.SelectEnd(i);
        ShowRange();
    });
}

// A cursor B lying on a shown cursor A counts as not shown, as the two would mark no stretch: with
// both at 500 only A remains. An open dialog picks the new state up at its next LoadControls.
void CDetailPrintSetDlg::SetCursorState(bool aShown, bool bShown, long long aPosition, long long bPosition)
{
    m_cursors.aShown = aShown;
    m_cursors.bShown = bShown && !(aShown && aPosition == bPosition);
    m_cursors.aPosition = aPosition;
    m_cursors.bPosition = bPosition;
}

// Returns as soon as the window is shown; it does not wait for an answer. It returns false and
// changes nothing while the dialog is still open, which includes being hidden for a preview.
bool CDetailPrintSetDlg::Create(QWidget* parent)
{
    if (m_open)
        return false;
    // setParent with flags replaces the window flags and hides the widget, so the old flags are
    // passed along and it comes before show().
    if (parent && parentWidget() != parent)
        setParent(parent, windowFlags() | Qt::Dialog);
    // Modality has no effect on a window already visible, so it is set before show().
    setWindowModality(Qt::ApplicationModal);
    LoadControls();
    m_open = true;
    show();
    raise();
    activateWindow();
    return true;
}

// Ends the session but keeps the object and its settings. Clearing `m_open` lets Create open it
// again and makes Reactivate do nothing.
void CDetailPrintSetDlg::DestroyWindow()
{
    m_open = false;
    hide();
}

// Leaves `m_open` set, unlike DestroyWindow; that is how Reactivate knows the dialog is to return
// after the preview.
void CDetailPrintSetDlg::HideForPreview() { hide(); }

// Reloads the widgets from `m_settings`, which OnPreview stored before hiding, so the user finds
// the same choices. After OK, Cancel or Print it does nothing.
void CDetailPrintSetDlg::Reactivate()
{
    if (!m_open)
        return;
    LoadControls();
    show();
    raise();
    activateWindow();
}

// The window's close button counts as Cancel. The event is ignored so that Qt does not close the
// widget itself; reject() hides it and clears `m_open`.
void CDetailPrintSetDlg::closeEvent(QCloseEvent* event)
{
    event->ignore();
    reject();
}

// checkedId() is -1 when no radio is checked; that is read as the first choice, 0.
int CDetailPrintSetDlg::RadioIndex(const QButtonGroup* group) const { return std::max(0, group->checkedId()); }

void CDetailPrintSetDlg::LoadControls()
{
    // Clearing and filling the lists emits index changes. Unmuted, they would write passing
    // indexes into `m_selection` and run ApplyRules on widgets that are only partly loaded.
    m_loading = true;
    const PrintSettings& s = m_settings;
    m_useTemplateFile = s.useTemplateFile;
    m_format->setCurrentIndex(FormatIndexOfTemplate(s.prtTemplate));
    m_formatXy->setCurrentIndex(XyFormatIndexOfTemplate(s.prtTemplateXY));
    m_orientation->button(s.portrait ? 0 : 1)->setChecked(true);

    // Has to be set before `m_selection` loads, which builds its sections and points from the
    // cursor state. Only mode 1 counts as having a view.
    m_cursors.noView = m_mode != 1;
    m_selection.Load(s, m_cursors);
    m_range->clear();
    const QString sections[3] = {tr("Display"), tr("All"), tr("Selection")};
    // Only the sections the selection offers are listed; with a count of 2 the list ends at "All".
    for (int i = 0; i < m_selection.SectionCount(); ++i)
        m_range->addItem(sections[i]);
    m_from->clear();
    for (const int p : m_selection.StartPoints())
        m_from->addItem(QString::fromLatin1(SelectionPointText(p)), p);
    m_to->clear();
    for (const int p : m_selection.EndPoints())
        m_to->addItem(QString::fromLatin1(SelectionPointText(p)), p);

    m_zoom->button(s.fit1Page ? 1 : 0)->setChecked(true);
    m_newPage->setCurrentIndex(s.multiplesOf5Div ? 1 : 0);
    m_marginMode->button(s.oneCmGrid ? 1 : 0)->setChecked(true);
    // Left, top, right, bottom: the same order as the edits in Build and margin(0) to margin(3) in
    // StoreControls.
    const int margins[4] = {s.margin.left, s.margin.top, s.margin.right, s.margin.bottom};
    for (int i = 0; i < 4; ++i)
        m_margins[static_cast<std::size_t>(i)]->SetValue(std::clamp(margins[i], 0, kPrintMarginMax));
    m_grid->setCurrentIndex(GridTypeOfFlag(s.gridFlag));
    m_gridXy->setCurrentIndex(XyGridTypeOfFlag(s.gridFlagXY));

    // One radio group shows two settings, so both values are kept and only the one for the current
    // state is displayed. With `gaugeAddition` 1, `gaugeOn` true and `fit1Page` set, radio 0 is
    // checked while the 1 waits in `m_gaugeMulti`.
    m_gaugeMulti = std::clamp(s.gaugeAddition, 0, 2);
    m_gaugeSingle = s.gaugeOn ? 0 : 2;
    // Set directly, not through SwitchGaugeState, which would first save the radio left from the
    // previous load over the values just read.
    m_singleState = s.fit1Page || XyWithoutTemplate();
    m_gauge->button(m_singleState ? m_gaugeSingle : m_gaugeMulti)->setChecked(true);
    m_gaugeType->setCurrentIndex(GaugeTypeOf(s));
    // Clamped before the 1 is taken off, so a stored 0 selects the first item, "1", and not index
    // -1, which would leave the list blank.
    m_max->setCurrentIndex(std::clamp(s.maxVGaugeCount, 1, kMaxVGaugeCountLimit) - 1);
    m_maxXy->setCurrentIndex(std::clamp(s.maxXYGaugeCount, 1, kMaxXyGaugeCountLimit) - 1);
    m_markerAnalog->setCurrentIndex(std::clamp(s.analogChMarker, 0, 2));
    m_markerLogic->setCurrentIndex(std::clamp(s.logicChMarker, 0, 2));
    m_header->setCurrentIndex(std::clamp(s.prtHeader, 0, 3));
    m_chInfo->setCurrentIndex(s.chInfo ? 1 : 0);
    // Any value other than 0 shows as "Cursor"; StoreControls keeps the exact value.
    m_markerValue->setCurrentIndex(s.markerValue ? 1 : 0);
    // Cleared before the next two calls: ApplyRules returns at once while it is set, and ShowRange
    // puts back the value it found.
    m_loading = false;
    ShowRange();
    ApplyRules();
}

void CDetailPrintSetDlg::ShowRange()
{
    // The previous value is restored afterwards instead of a plain false, so a call made during a
    // load would not unmute the handlers early.
    const bool loading = std::exchange(m_loading, true);
    m_range->setCurrentIndex(m_selection.Section());
    m_from->setCurrentIndex(m_selection.Start());
    m_to->setCurrentIndex(m_selection.End());
    m_loading = loading;
    ApplyRules();
}

// Swaps the gauge radios between the many-page and the single-page choice, each remembered. With
// "First page" (1) checked, "Fit to one page" saves 1 in `m_gaugeMulti` and shows the single
// value, 0 or 2; going back to "Same as screen" checks "First page" again.
void CDetailPrintSetDlg::SwitchGaugeState(bool single)
{
    if (single == m_singleState)
        return;
    // The value shown belongs to the state being left; the other state's value comes back.
    (m_singleState ? m_gaugeSingle : m_gaugeMulti) = RadioIndex(m_gauge);
    m_singleState = single;
    // Checking the button emits a toggle that would re-enter ApplyRules, the caller, in the middle
    // of its work.
    const bool loading = std::exchange(m_loading, true);
    m_gauge->button(single ? m_gaugeSingle : m_gaugeMulti)->setChecked(true);
    m_loading = loading;
}

// Derives every state afresh from the widgets and the mode, never from the previous enabling, so
// it can run after any change and any number of times.
void CDetailPrintSetDlg::ApplyRules()
{
    if (m_loading)
        return;
    const bool xy = m_mode == 2;
    const bool xyWithoutTemplate = XyWithoutTemplate();
    m_preview->setEnabled(m_mode != 0);
    m_print->setEnabled(m_mode != 0);
    m_formatXy->setVisible(xy);
    m_gridXy->setVisible(xy);
    m_maxXyLabel->setVisible(xy);
    m_maxXy->setVisible(xy);
    m_format->setVisible(!xy);
    m_grid->setVisible(!xy);
    m_maxLabel->setVisible(!xy);
    m_max->setVisible(!xy);
    for (QGroupBox* group : {m_rangeGroup, m_zoomGroup, m_markerGroup})
        group->setEnabled(!xyWithoutTemplate);

    // Start and end matter only for the section between cursors; for the others they stay visible
    // but disabled.
    const bool rangeOn = m_range->currentIndex() == PrintSectionCursors && !xyWithoutTemplate;
    for (QWidget* w : std::initializer_list<QWidget*>{m_fromLabel, m_from, m_toLabel, m_to})
        w->setEnabled(rangeOn);

    // Comes before everything below that reads `m_singleState` or the checked gauge radio, because
    // it may change both.
    SwitchGaugeState(m_zoom->checkedId() == 1 || xyWithoutTemplate);
    m_newPageLabel->setEnabled(!m_singleState);
    m_newPage->setEnabled(!m_singleState);
    m_gaugeButtons[0]->setText(m_singleState ? QString::fromStdString(LoadString(kIdsAdd)) : tr("All pages"));
    // Hiding it cannot hide the checked choice: in the single-page state the value is 0 or 2.
    m_gaugeButtons[1]->setVisible(!m_singleState);
    m_gaugeButtons[1]->setEnabled(!m_singleState);

    m_marginGroup->setEnabled(m_marginMode->checkedId() == 0);

    const bool gaugesOn = m_gauge->checkedId() != 2;
    const bool detail = m_gaugeType->currentIndex() == GaugeTypeDetail;
    m_gaugeTypeLabel->setEnabled(gaugesOn);
    m_gaugeType->setEnabled(gaugesOn);
    // The maximum applies to the "Detail" gauge type alone. The time-axis list is also off for XY
    // without a template, whereas the XY list below stays available there.
    const bool maxOn = gaugesOn && detail && !xyWithoutTemplate;
    m_maxLabel->setEnabled(maxOn);
    m_max->setEnabled(maxOn);
    m_maxXyLabel->setEnabled(gaugesOn && detail);
    m_maxXy->setEnabled(gaugesOn && detail);
}

// The reverse of LoadControls, into `m_settings` only; callers pass it to the engine themselves.
// Fields without a widget here keep their values, apart from those tied to a control, such as the
// pulse marker.
void CDetailPrintSetDlg::StoreControls()
{
    PrintSettings& s = m_settings;
    s.prtTemplate = TemplateOfFormatIndex(m_format->currentIndex());
    s.prtTemplateXY = TemplateOfXyFormatIndex(m_formatXy->currentIndex());
    s.portrait = m_orientation->checkedId() != 1;
    m_selection.SelectSection(m_range->currentIndex());
    m_selection.Store(s);
    s.fit1Page = m_zoom->checkedId() == 1;
    s.multiplesOf5Div = m_newPage->currentIndex() == 1;
    s.oneCmGrid = m_marginMode->checkedId() == 1;
    const auto margin = [this](int i) { return std::clamp(m_margins[static_cast<std::size_t>(i)]->Value(), 0, kPrintMarginMax); };
    s.margin = {margin(0), margin(1), margin(2), margin(3)};
    s.gridFlag = GridFlagOfType(m_grid->currentIndex(), s);
    s.gridFlagXY = XyGridFlagOfType(m_gridXy->currentIndex(), s);
    (m_singleState ? m_gaugeSingle : m_gaugeMulti) = RadioIndex(m_gauge);
    // Both gauge settings are written, the one on display and the one put aside. "First page"
    // chosen first and then "None" under "Fit to one page" gives `gaugeAddition` 1 and `gaugeOn`
    // false.
    s.gaugeAddition = m_gaugeMulti;
    s.gaugeOn = m_gaugeSingle == 0;
    ApplyGaugeType(m_gaugeType->currentIndex(), s);
    s.maxVGaugeCount = m_max->currentIndex() + 1;
    s.maxXYGaugeCount = m_maxXy->currentIndex() + 1;
    s.analogChMarker = m_markerAnalog->currentIndex();
    // Pulse channels have no list of their own in this dialog and follow the analog choice.
    s.pulseChMarker = s.analogChMarker;
    s.logicChMarker = m_markerLogic->currentIndex();
    s.prtHeader = m_header->currentIndex();
    s.chInfo = m_chInfo->currentIndex() == 1;
    // "Cursor" keeps a stored choice of event marks too; only "OFF" clears it.
    if (m_markerValue->currentIndex() == 0)
        s.markerValue = 0;
    else if (s.markerValue == 0)
        s.markerValue = 1;
}

// The controls are stored first so that the advanced dialog starts from what is on screen. If it
// is cancelled, `m_settings` simply holds those same choices.
void CDetailPrintSetDlg::OnAdvanced()
{
    StoreControls();
    CPrintAdvancedDlg dialog(m_engine ? m_engine->AdvancedDialogProfile() : nullptr, this);
    dialog.SetMode(m_mode);
    dialog.SetPrintSettings(m_settings);
    if (m_engine)
        dialog.SetAnalogChannels(m_engine->AnalogChannelNames());
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_settings = dialog.GetPrintSettings();
    // Without this reload the widgets would still show the old values, and the next StoreControls
    // would write them over the ones just accepted.
    LoadControls();
}

// Hides the dialog but leaves it open, so Reactivate can bring it back. Without an engine the
// choices are stored and the dialog stays on screen.
void CDetailPrintSetDlg::OnPreview()
{
    StoreControls();
    if (!m_engine)
        return;
    m_engine->SetPrintSettings(m_settings);
    HideForPreview();
    m_engine->DoPrintPreview();
}

// Printing ends the session, unlike a preview: the dialog is closed before DoPrint and only Create
// opens it again. The settings go over first, so the job runs with the choices on screen.
void CDetailPrintSetDlg::OnPrint()
{
    StoreControls();
    if (!m_engine)
        return;
    m_engine->SetPrintSettings(m_settings);
    DestroyWindow();
    m_engine->DoPrint();
}

// Skips StoreControls, so edits not yet stored are dropped by the reload. The engine learns of the
// defaults only on OK, Preview or Print.
void CDetailPrintSetDlg::OnDefault()
{
    ResetDetailPrintSettings(m_settings);
    LoadControls();
}

// Replaces QDialog's accept: the window is hidden and only the result is set, so accepted() and
// finished() are not emitted and a caller cannot wait for them.
void CDetailPrintSetDlg::accept()
{
    StoreControls();
    if (m_engine)
        m_engine->SetPrintSettings(m_settings);
    DestroyWindow();
    setResult(QDialog::Accepted);
}

// Reached from Cancel, Esc and the close button. Nothing is read from the widgets, and the engine
// keeps the settings it was last given, which may be those of a preview.
void CDetailPrintSetDlg::reject()
{
    DestroyWindow();
    setResult(QDialog::Rejected);
}

}  // namespace quon
