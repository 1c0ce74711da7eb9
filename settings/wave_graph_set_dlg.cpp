/*
 * Edits how a recording's channels are drawn, working on a copy in rows_ that reaches the view
 * only through ApplySettings. LoadRows fills the copy, ShowLines puts the current tab's rows into
 * a fixed set of lines, and StoreLines reads those lines back. StoreLines must therefore run
 * before a tab switch or a refill replaces what is shown. User changes mark rows, and unmarked
 * rows are not written. While filling_ is above zero, the handlers take combo and tab signals for
 * the dialog's own work and mark nothing.
 */
#include "settings/wave_graph_set_dlg.h"

#include "document/quon_doc.h"
#include "formats/wave_head_info.h"
#include "platform/color_button.h"
#include "platform/int_spin_edit.h"
#include "ports/wave_view_services.h"
#include "resources/string_table.h"
#include "settings/dialog_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace quon {
namespace {

constexpr int kGraphCountChoices = 8;
// An index into gaugeType_ and also the view's gauge kind, since the two are compared and passed
// on as one number.
constexpr int kGaugeMultiple = 3;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Sets a combo's selection without taking it for the user's change.
void Select(QComboBox* combo, int index)
{
    // An empty combo would give std::clamp an upper bound of -1, below its lower bound. Otherwise
    // the nearest item is taken: 9 in a combo of 4 items selects index 3. The change signal is
    // still sent, so callers raise filling_ first.
    if (combo->count() == 0)
        return;
    combo->setCurrentIndex(std::clamp(index, 0, combo->count() - 1));
}

}  // namespace

// Creates and connects the widgets once, then fills them; later tab switches reuse them. The base
// constructor has already raised filling_, so signals sent during the set-up are ignored. The view
// is held by reference and must outlive the dialog, and it needs a document, because the header is
// read here.
CWaveGraphSetDlg::CWaveGraphSetDlg(IWaveView& view, QWidget* parent)
    : CGraphSetDlgBase(QStringLiteral("Waveform Graph Settings"), parent), view_(view)
{

    auto* top = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    graphCount_ = new QComboBox(this);
    graphCount_->setObjectName(QString::number(IDC_GRAPH_COUNT));
    for (int i = 1; i <= kGraphCountChoices; ++i)
        graphCount_->addItem(Q(GraphCountText(i)), i - 1);
    gaugeType_ = new QComboBox(this);
    gaugeType_->setObjectName(QString::number(IDC_GAUGE_TYPE));
    // The order of these ids matters: the index of an item is the gauge kind given to the view.
    for (const int id : {15163, 15165, 15164, 15177})
        gaugeType_->addItem(Q(LoadString(id)));
    gaugeNumber_ = new IntSpinEdit(this);
    gaugeNumber_->setObjectName(QString::number(IDC_GAUGE_NUMBER));
    gaugeNumber_->SetRange(kGaugeNumberMin, kGaugeNumberMax);
    gaugeNumber_->setMinimumWidth(60);
    auto* graphLabel = new QLabel(QStringLiteral("&Graph :"), this);
    graphLabel->setBuddy(graphCount_);
    auto* gaugeLabel = new QLabel(QStringLiteral("Ga&uge :"), this);
    gaugeLabel->setBuddy(gaugeType_);
    head->addWidget(graphLabel);
    head->addWidget(graphCount_);
    head->addSpacing(16);
    head->addWidget(gaugeLabel);
    head->addWidget(gaugeType_);
    head->addWidget(gaugeNumber_);
    head->addStretch(1);
    top->addLayout(head);

    tabBar_ = new QTabBar(this);
    tabBar_->setObjectName(QString::number(IDC_TAB));
    tabBar_->setExpanding(false);
    top->addWidget(tabBar_);

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    const char* channelTitles[] = {"Channel", "Color", "Gauge", "Graph", "Width"};
    // The titles from column 2 on are kept in a list because ShowLines hides them on a logic tab.
    for (int c = 0; c < 5; ++c) {
        auto* l = new QLabel(QString::fromLatin1(channelTitles[c]), this);
        grid->addWidget(l, 0, c);
        if (c >= 2)
            channelLabels_.push_back(l);
    }
    // These titles share columns 3 and 4 with "Graph" and "Width" above; ShowLines shows one set
    // or the other.
    for (const char* t : {"Graph", "Posn"}) {
        auto* l = new QLabel(QString::fromLatin1(t), this);
        grid->addWidget(l, 0, t[0] == 'G' ? 3 : 4);
        logicLabels_.push_back(l);
    }
    for (int j = 0; j < kGraphSetLines; ++j) {
        Line& line = lines_[static_cast<std::size_t>(j)];
        line.show = new QCheckBox(this);
        line.show->setObjectName(QString::number(IDC_SHOW_FIRST + j));
        line.show->setMinimumWidth(150);
        line.colour = new CColorButton(this);
        line.colour->setObjectName(QString::number(IDC_COLOR_FIRST + j));
        line.colour->setFixedSize(40, 18);
        line.colour->setAutoDefault(false);
        line.gauge = new QCheckBox(this);
        line.gauge->setObjectName(QString::number(IDC_GAUGE_FIRST + j));
        line.graph = new QComboBox(this);
        line.graph->setObjectName(QString::number(IDC_GRAPH_FIRST + j));
        line.width = new QComboBox(this);
        line.width->setObjectName(QString::number(IDC_WIDTH_FIRST + j));
        for (int w = 1; w <= kGraphSetWidthMax; ++w)
            line.width->addItem(QString::number(w));
        grid->addWidget(line.show, j + 1, 0);
        grid->addWidget(line.colour, j + 1, 1);
        grid->addWidget(line.gauge, j + 1, 2);
        grid->addWidget(line.graph, j + 1, 3);
        grid->addWidget(line.width, j + 1, 4);
        // A check box sends clicked for the user's action but not for setChecked. The combos'
        // currentIndexChanged also follows changes made in code, which is why MarkRowChanged tests
        // filling_.
        connect(line.show, &QCheckBox::clicked, this, [this, j] { MarkRowChanged(j); });
        connect(line.gauge, &QCheckBox::clicked, this, [this, j] { MarkRowChanged(j); });
        connect(line.graph, &QComboBox::currentIndexChanged, this, [this, j] { MarkRowChanged(j); });
        connect(line.width, &QComboBox::currentIndexChanged, this, [this, j] { MarkRowChanged(j); });
        connect(line.colour, &QPushButton::clicked, this, [this, j] { OnColorClicked(j); });
    }
    for (int u = 0; u < 4; ++u) {
        auto* graph = new QComboBox(this);
        graph->setObjectName(QString::number(IDC_UNIT_GRAPH_FIRST + u));
        auto* position = new QComboBox(this);
        position->setObjectName(QString::number(IDC_UNIT_POSITION_FIRST + u));
        unitGraph_[static_cast<std::size_t>(u)] = graph;
        unitPosition_[static_cast<std::size_t>(u)] = position;
        grid->addWidget(graph, 4 * u + 1, 3);
        grid->addWidget(position, 4 * u + 1, 4);
        connect(graph, &QComboBox::currentIndexChanged, this, [this, u] { OnUnitComboChanged(u, false); });
        connect(position, &QComboBox::currentIndexChanged, this, [this, u] { OnUnitComboChanged(u, true); });
    }
    top->addLayout(grid);
    AddButtonRow(top, IDC_APPLY);

    connect(graphCount_, &QComboBox::currentIndexChanged, this, [this] { OnGraphCountChanged(); });
    connect(gaugeType_, &QComboBox::currentIndexChanged, this, [this] { OnGaugeTypeChanged(); });
    // Listening to the inner edit catches each change of the text, so Apply is enabled while the
    // user is still typing.
    connect(gaugeNumber_->findChild<QLineEdit*>(), &QLineEdit::textChanged, this, [this] { EnableApply(); });
    connect(tabBar_, &QTabBar::currentChanged, this, [this](int index) { OnTabChanged(index); });
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    // With Shift held, Qt reports the Tab key as Backtab, so the reverse shortcut has to name that
    // key.
    auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
    next->setContext(Qt::WidgetWithChildrenShortcut);
    previous->setContext(Qt::WidgetWithChildrenShortcut);
    connect(next, &QShortcut::activated, this, [this] { StepTab(1); });
    connect(previous, &QShortcut::activated, this, [this] { StepTab(-1); });

    // The dialog's set-up: tabs, rows and the view's settings.
    apply_->setEnabled(false);
    tabs_ = BuildGraphSetTabs(Header());
    // Tabs are added in the order of tabs_, so a tab's index in the bar is also its index there.
    // The first addTab sends currentChanged, which OnTabChanged ignores during filling; shownTab_
    // is therefore set by hand below.
    for (const GraphSetTab& tab : tabs_)
        tabBar_->setTabData(tabBar_->addTab(Q(tab.text)), tab.Param());
    LoadRows();
    Select(graphCount_, view_.GetGraphCount() - 1);
    const int type = view_.GetGaugeKind();
    // A kind outside 1 to 3 is shown as the first item.
    gaugeType_->setCurrentIndex(type >= 1 && type <= 3 ? type : 0);
    gaugeNumber_->setEnabled(gaugeType_->currentIndex() == kGaugeMultiple);
    gaugeNumber_->SetValue(view_.GetGaugeNumber());
    // Needs the graph count chosen above, which decides how many items each combo gets. ShowLines
    // comes afterwards, as it selects among those items.
    FillGraphCombos();
    shownTab_ = tabBar_->currentIndex();
    ShowLines();
    --filling_;
    initDone_ = true;
}

CWaveGraphSetDlg::~CWaveGraphSetDlg() = default;

const CWaveHeadInfo& CWaveGraphSetDlg::Header() const { return view_.GetDocument()->Header(0); }

int CWaveGraphSetDlg::DataFormat() const { return Header().GetDataFormat(); }

int CWaveGraphSetDlg::ChosenGraphCount() const { return graphCount_->currentIndex() + 1; }

const GraphSetTab* CWaveGraphSetDlg::CurrentTab() const
{
    // An empty tab bar has the current index -1, which gives null here.
    return shownTab_ >= 0 && shownTab_ < static_cast<int>(tabs_.size()) ? &tabs_[static_cast<std::size_t>(shownTab_)]
                                                                         : nullptr;
}

GraphSettingRow* CWaveGraphSetDlg::RowOfLine(int line, int* kind, int* index)
{
    const GraphSetTab* tab = CurrentTab();
    if (!tab || line < 0 || line >= kGraphSetLines)
        return nullptr;
    if (kind)
        *kind = tab->kind;
    if (index)
        *index = tab->first + line;
    return rows_.Row(tab->kind, tab->first + line);
}

void CWaveGraphSetDlg::LoadRows()
{
    rows_.Clear();
    const CWaveHeadInfo& head = Header();
    for (const int kind : {kGraphSetAnalog, kGraphSetPulse, kGraphSetLogic}) {
        for (int i = 0; i < GraphSettingRows::Count(kind); ++i) {
            ChDisplayValues d;
            // A channel that is absent or has no display values is skipped without being marked
            // loaded; its line is then shown blank and disabled.
            if (!IsGraphSetChannelPresent(head, kind, i) || !view_.GetChannelDisplay(kind, i, d))
                continue;
            GraphSettingRow& r = *rows_.Row(kind, i);
            r.loaded = 1;
            r.show = d.show;
            r.colour = d.color;
            if (kind == kGraphSetLogic) {
                // Graph and position belong to a unit of four bits, so its four rows get equal
                // values: rows 4 to 7 all read unit 1.
                r.graph = view_.GetLogicUnitGraph(i / 4);
                r.position = view_.GetLogicUnitPosition(i / 4);
            } else {
                r.gauge = d.gauge;
                r.graph = d.graph;
                r.width = d.lineWidth;
            }
        }
    }
}

// Rebuilds the graph and position combos for the chosen count. Clearing them loses their
// selections, so callers store the lines beforehand if they still need them and call ShowLines
// afterwards.
void CWaveGraphSetDlg::FillGraphCombos()
{
    ++filling_;
    const int count = ChosenGraphCount();
    const auto fill = [](QComboBox* combo, int n, int textId) {
        combo->clear();
        for (int i = 1; i <= n; ++i)
            combo->addItem(Q(textId ? FormatString(textId, i, 0) : "G" + std::to_string(i)));
    };
    for (Line& line : lines_)
        fill(line.graph, count, 0);
    // At least one position is offered, so the combo is never left empty.
    const int positions = std::max(1, view_.GetLogicPositionCountFor(count));
    for (int u = 0; u < 4; ++u) {
        fill(unitGraph_[static_cast<std::size_t>(u)], count, 0);
        fill(unitPosition_[static_cast<std::size_t>(u)], positions, 15222);
    }
    --filling_;
}

// Shows one row in its line. The same widgets serve each tab in turn, so a line without a loaded
// row has to be blanked and disabled, or it would go on showing the previous tab's channel.
void CWaveGraphSetDlg::ShowRow(int line)
{
    int kind = 0, index = 0;
    const GraphSettingRow* row = RowOfLine(line, &kind, &index);
    Line& l = lines_[static_cast<std::size_t>(line)];
    const bool logic = kind == kGraphSetLogic;
    const bool bitZero = logic && line % 4 == 0;
    QComboBox* unitGraph = unitGraph_[static_cast<std::size_t>(line / 4)];
    QComboBox* unitPosition = unitPosition_[static_cast<std::size_t>(line / 4)];
    ++filling_;
    l.gauge->setVisible(!logic);
    l.graph->setVisible(!logic);
    l.width->setVisible(!logic);
    // Tests the line and not bitZero, because the unit combos must also be hidden when the tab
    // isn't a logic one.
    if (line % 4 == 0) {
        unitGraph->setVisible(logic);
        // In data format 11 the position is not shown here, not read back by StoreRow and not
        // written by ApplySettings.
        unitPosition->setVisible(logic && DataFormat() != 11);
    }
    const int count = ChosenGraphCount();
    if (row && row->loaded) {
        const CWaveHeadInfo& head = Header();
        std::string name;
        if (kind == kGraphSetAnalog)
            name = head.GetAnalogChannelName(0, index, 0);
        else if (kind == kGraphSetPulse)
            name = head.GetPulseChannelName(0, index, 0);
        else
            name = head.GetLogicChannelName(0, index / 4, index % 4, 0);
        l.show->setText(Q(name));
        l.show->setChecked(row->show != 0);
        l.colour->SetMode(CColorButton::SwatchMode);
        l.colour->SetColor(row->colour);
        l.show->setEnabled(true);
        l.colour->setEnabled(true);
        if (logic) {
            l.gauge->setChecked(false);
            for (QWidget* w : {static_cast<QWidget*>(l.gauge), static_cast<QWidget*>(l.graph),
                               static_cast<QWidget*>(l.width)})
                w->setEnabled(false);
            if (bitZero) {
                // ShownGraph fits the stored graph to the chosen count; ApplySettings uses it too,
                // so the view gets what the line showed.
                Select(unitGraph, ShownGraph(row->graph, count));
                Select(unitPosition, row->position);
                unitGraph->setEnabled(true);
                unitPosition->setEnabled(true);
            }
        } else {
            l.gauge->setChecked(row->gauge != 0);
            Select(l.graph, ShownGraph(row->graph, count));
            // Widths start at 1 and combo indexes at 0: width 3 is index 2.
            Select(l.width, row->width - 1);
            l.gauge->setEnabled(true);
            l.graph->setEnabled(true);
            l.width->setEnabled(true);
        }
    } else {
        l.show->setText({});
        l.show->setChecked(false);
        l.colour->SetMode(-1);
        l.gauge->setChecked(false);
        Select(l.graph, 0);
        Select(l.width, 0);
        for (QWidget* w : {static_cast<QWidget*>(l.show), static_cast<QWidget*>(l.colour),
                           static_cast<QWidget*>(l.gauge), static_cast<QWidget*>(l.graph),
                           static_cast<QWidget*>(l.width)})
            w->setEnabled(false);
        if (bitZero) {
            Select(unitGraph, 0);
            Select(unitPosition, 0);
            unitGraph->setEnabled(false);
            unitPosition->setEnabled(false);
        }
    }
    --filling_;
}

// The reverse of ShowRow. An unloaded row is left alone, as its line holds only blanks. Storing
// doesn't mark the row as changed, so reading back an untouched line causes no write to the view.
void CWaveGraphSetDlg::StoreRow(int line)
{
    int kind = 0;
    GraphSettingRow* row = RowOfLine(line, &kind);
    if (!row || !row->loaded)
        return;
    const Line& l = lines_[static_cast<std::size_t>(line)];
    row->show = l.show->isChecked() ? 1 : 0;
    row->colour = l.colour->GetColor();
    if (kind == kGraphSetLogic) {
        row->graph = unitGraph_[static_cast<std::size_t>(line / 4)]->currentIndex();
        if (DataFormat() != 11)
            row->position = unitPosition_[static_cast<std::size_t>(line / 4)]->currentIndex();
    } else {
        row->gauge = l.gauge->isChecked() ? 1 : 0;
        row->graph = l.graph->currentIndex();
        row->width = l.width->currentIndex() + 1;
    }
}

void CWaveGraphSetDlg::ShowLines()
{
    const bool logic = CurrentTab() && CurrentTab()->kind == kGraphSetLogic;
    for (QLabel* l : channelLabels_)
        l->setVisible(!logic);
    // The position title is recognised by its text, so a new caption in the constructor must be
    // repeated here.
    for (QLabel* l : logicLabels_)
        l->setVisible(logic && (l->text() != QStringLiteral("Posn") || DataFormat() != 11));
    for (int j = 0; j < kGraphSetLines; ++j)
        ShowRow(j);
}

void CWaveGraphSetDlg::StoreLines()
{
    for (int j = 0; j < kGraphSetLines; ++j)
        StoreRow(j);
}

void CWaveGraphSetDlg::MarkRowChanged(int line)
{
    // Without this test, the selections ShowRow makes would mark the rows of each newly shown tab
    // as changed.
    if (filling_ || !initDone_)
        return;
    if (GraphSettingRow* row = RowOfLine(line))
        row->changed = 1;
    apply_->setEnabled(true);
}

// Serves changes that reach past the shown tab: a new graph count and the assign and colour
// commands.
void CWaveGraphSetDlg::MarkAllChanged()
{
    rows_.MarkAllChanged();
    apply_->setEnabled(true);
}

void CWaveGraphSetDlg::OnUnitComboChanged(int unit, bool position)
{
    if (filling_ || !initDone_)
        return;
    const GraphSetTab* tab = CurrentTab();
    if (!tab || tab->kind != kGraphSetLogic)
        return;
    // In data-format-14 recordings the units past the first four go in blocks of four.
    if (DataFormat() == 14 && tab->first > 15) {
        const auto& combos = position ? unitPosition_ : unitGraph_;
        const int selection = combos[static_cast<std::size_t>(unit)]->currentIndex();
        ++filling_;
        for (QComboBox* c : combos)
            Select(c, selection);
        // Lowered before the marking, because MarkRowChanged does nothing while filling.
        --filling_;
        for (int u = 0; u < 4; ++u)
            MarkRowChanged(4 * u);
        return;
    }
    // Marking bit 0 is enough, since ApplySettings takes a unit's graph and position from that
    // row.
    MarkRowChanged(4 * unit);
}

void CWaveGraphSetDlg::OnColorClicked(int line)
{
    const GraphSettingRow* row = RowOfLine(line);
    if (!row || !row->loaded)
        return;
    // AskColor sets the colour on the button alone; StoreRow carries it into the row later.
    if (AskColor(lines_[static_cast<std::size_t>(line)].colour))
        MarkRowChanged(line);
}

void CWaveGraphSetDlg::OnGraphCountChanged()
{
    if (filling_ || !initDone_)
        return;
    // What the lines show besides the graphs is kept.
    StoreLines();
    FillGraphCombos();
    // The view's division is asked for by count less one: 4 graphs give k = 3. Graphs chosen by
    // hand are replaced in every loaded row.
    const int k = ChosenGraphCount() - 1;
    for (const int kind : {kGraphSetAnalog, kGraphSetPulse})
        for (int i = 0; i < GraphSettingRows::Count(kind); ++i)
            if (GraphSettingRow* r = rows_.Row(kind, i); r->loaded)
                r->graph = view_.GetChannelDivGraph(kind, i, k);
    for (int n = 0; n < kGraphSetLogicRows; ++n)
        if (GraphSettingRow* r = rows_.Row(kGraphSetLogic, n); r->loaded) {
            r->graph = view_.GetLogicUnitDivGraph(n / 4, k);
            r->position = view_.GetLogicUnitDivPosition(n / 4, k);
        }
    // The lines must not be stored between the refill and this call: the refilled combos stand at
    // their first item and would overwrite the new graphs.
    ShowLines();
    MarkAllChanged();
}

void CWaveGraphSetDlg::OnGaugeTypeChanged()
{
    // Done ahead of the filling test, so the number edit matches the kind even when the dialog
    // itself sets it.
    gaugeNumber_->setEnabled(gaugeType_->currentIndex() == kGaugeMultiple);
    if (!filling_ && initDone_)
        apply_->setEnabled(true);
}

void CWaveGraphSetDlg::OnTabChanged(int index)
{
    if (filling_)
        return;
    // shownTab_ still names the old tab here. Setting it first would store the old tab's lines
    // into the new tab's rows.
    StoreLines();
    shownTab_ = index;
    ShowLines();
}

void CWaveGraphSetDlg::StepTab(int delta)
{
    const int count = tabBar_->count();
    if (count == 0)
        return;
    // The focus goes to a control that all tabs share, as one in the lines could be hidden or
    // disabled by the switch.
    graphCount_->setFocus();
    // Adding the count keeps the result from going negative: from tab 0 of 3, a step of -1 gives
    // (-1 + 3) % 3 = 2.
    tabBar_->setCurrentIndex(((tabBar_->currentIndex() + delta) % count + count) % count);
}

QMenu* CWaveGraphSetDlg::BuildContextMenu()
{
    if (!view_.GetDocument())
        return nullptr;
    auto* menu = new QMenu(this);
    // The menu deletes itself on closing, so a caller must not keep the pointer.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [this](QMenu* m, int id, const char* text, bool enabled) {
        QAction* a = m->addAction(QString::fromLatin1(text));
        a->setData(id);
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, [this, id] { OnAssignCommand(id); });
    };
    QMenu* graphs = menu->addMenu(QStringLiteral("Assign &Graph"));
    // With one graph there is nothing to distribute, so the assign commands are greyed; the colour
    // commands don't depend on the count.
    const bool several = ChosenGraphCount() > 1;
    add(graphs, ID_ASSIGN_EACH_FILE, "Each &File", several);
    add(graphs, ID_ASSIGN_EACH_CHANNEL, "Each &Channel", several);
    add(graphs, ID_ASSIGN_IN_ORDER, "In &Order", several);
    QMenu* colours = menu->addMenu(QStringLiteral("Waveform &Color"));
    add(colours, ID_COLOR_EACH_FILE, "Each &File", true);
    add(colours, ID_COLOR_EACH_CHANNEL, "Each &Channel", true);
    add(colours, ID_COLOR_LIGHT_SHADE, "Each C&hannel (Light/Shade)", true);
    add(colours, ID_COLOR_IN_ORDER, "In &Order", true);
    colours->addSeparator();
    add(colours, ID_COLOR_RESET, "&Reset", true);
    return menu;
}

void CWaveGraphSetDlg::contextMenuEvent(QContextMenuEvent* event)
{
    // popup returns at once and the chosen command arrives later through triggered, so the menu
    // can't be a local object.
    if (QMenu* menu = BuildContextMenu())
        menu->popup(event->globalPos());
}

void CWaveGraphSetDlg::OnAssignCommand(int id)
{
    const CWaveHeadInfo& head = Header();
    const int n = AnalogChannelsPerFile(head);
    const int u = LogicUnitsPerFile(head);
    // The rules change graphs or colours only: the rest of what the lines show is kept.
    StoreLines();
    // Relies on the assign ids being consecutive, from each file to in order; any other id is
    // handled as a colour command.
    if (id >= ID_ASSIGN_EACH_FILE && id <= ID_ASSIGN_IN_ORDER) {
        const int g = ChosenGraphCount();
        // Leaves before anything is marked, so Apply stays as it was.
        if (g <= 1)
            return;
        AssignGraphs(rows_, id, {g, n, u, std::max(1, view_.GetLogicPositionCountFor(g))});
    } else {
        // Holds the header by reference, so it is good only for the length of this call.
        const auto headerColour = [&head](int kind, int i) {
            return kind == kGraphSetAnalog ? head.GetChannelColor(i)
                 : kind == kGraphSetPulse  ? head.GetPulseColor(i)
                                           : head.GetLogicColor(i);
        };
        // When the rule reports false, no row is marked and the lines are not refilled.
        if (!AssignColors(rows_, id, n, u, headerColour))
            return;
    }
    FillGraphCombos();
    ShowLines();
    MarkAllChanged();
}

// Writes the rows and the dialog's head settings to the view. The gauge number is checked before
// the first write, whatever the gauge kind, so a refusal leaves the view untouched. Channel rows
// are written only if loaded, marked and still present in the header.
bool CWaveGraphSetDlg::ApplySettings()
{
    const int number = gaugeNumber_->Value();
    if (!gaugeNumber_->CheckRange(number, kGaugeNumberMin, kGaugeNumberMax, messages_))
        return false;
    const int count = ChosenGraphCount();
    // The count is changed ahead of the channels, whose graphs are fitted to this same count
    // below.
    if (count != view_.GetGraphCount())
        view_.ChangeGraphCount(count, false);
    const int type = gaugeType_->currentIndex();
    if (type != view_.GetGaugeKind())
        view_.ChangeGaugeKind(type, true);
    // The number is passed on only for the kind that uses it; with another kind, an edited number
    // is checked but not written.
    if (type == kGaugeMultiple && number != view_.GetGaugeNumber())
        view_.ChangeGaugeNumber(number);

    const CWaveHeadInfo& head = Header();
    for (const int kind : {kGraphSetAnalog, kGraphSetPulse})
        for (int i = 0; i < GraphSettingRows::Count(kind); ++i) {
            const GraphSettingRow& r = *rows_.Row(kind, i);
            if (!r.loaded || !r.changed || !IsGraphSetChannelPresent(head, kind, i))
                continue;
            view_.SetChannelShow(kind, i, static_cast<std::uint8_t>(r.show));
            view_.SetChannelColor(kind, i, r.colour);
            view_.SetChannelGauge(kind, i, static_cast<std::uint8_t>(r.gauge));
            // A graph past the count would leave the channel in no graph: it goes where its line showed it.
            view_.SetChannelGraph(kind, i, ShownGraph(r.graph, count));
            ChDisplayValues d;
            // The width is compared with the view's present value, read after the other settings,
            // and written only if it differs.
            if (view_.GetChannelDisplay(kind, i, d) && d.lineWidth != r.width)
                view_.SetChannelLineWidth(kind, i, r.width);
        }
    const bool blocks = DataFormat() == 14;
    for (int n = 0; n < kGraphSetLogicRows; ++n) {
        const GraphSettingRow& r = *rows_.Row(kGraphSetLogic, n);
        if (!r.loaded || !r.changed || !IsGraphSetChannelPresent(head, kGraphSetLogic, n))
            continue;
        view_.SetChannelShow(kGraphSetLogic, n, static_cast<std::uint8_t>(r.show));
        view_.SetChannelColor(kGraphSetLogic, n, r.colour);
        const int unit = n / 4;
        // Show and colour were written for each bit; graph and position go once per unit, from bit
        // 0. In data format 14, units from 4 on are written once per block of four: row 16 passes,
        // but row 20 (unit 5) is skipped, as 20 % 16 is 4.
        if (n % 4 != 0 || (blocks && unit >= 4 && n % 16 != 0))
            continue;
        view_.SetLogicUnitGraph(unit, ShownGraph(r.graph, count));
        if (DataFormat() != 11)
            view_.SetLogicUnitPosition(unit, r.position);
    }
    // One refresh after all the writes, so it sees the complete settings.
    view_.RefreshView(0);
    if (CQuonDoc* doc = view_.GetDocument())
        doc->UpdateToolDlgs(0);
    return true;
}

}  // namespace quon
