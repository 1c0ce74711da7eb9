/*
 * Runs a parameter calculation over the channels of the active wave view and lists the results,
 * one row per channel and one column per chosen item. A run takes settings, range and header from
 * the view and fills result arrays indexed by channel; columns and rows are then built from the
 * valid entries. The arrays outlive the run, so a change of number format just rewrites the cell
 * texts. The document the results came from is remembered by address, and its closing or loss
 * empties the list. Range, format and column widths are read from the profile on opening and
 * written back on closing.
 */
#include "tools/calc_dlg.h"

#include "common/file_path.h"
#include "common/profile.h"
#include "common/profile_values.h"
#include "document/quon_doc.h"
#include "formats/wave_head_info.h"
#include "platform/color_list_ctrl.h"
#include "platform/system_helpers.h"
#include "platform/text_codec.h"
#include "ports/tool_view_host.h"
#include "ports/wave_view_services.h"
#include "tools/calc_set_dlg.h"
#include "tools/core/cursor_texts.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace quon {
namespace {

// Names the profile section that both the reads on opening and the writes on closing use; with
// another name, values saved earlier would no longer be found.
constexpr const char* kSection = "CalcDlg";
constexpr const char* kTitle = "Parameter Calculation";
// Also compared with the label's text in UpdateContents to tell whether a real range is shown, so
// whatever sets the label to "no results" has to use this constant.
constexpr const char* kNoResults = "No calculation results";
constexpr int kDefaultColumnWidth = 70;

bool AnyItemOn(const CalcSettings& s, std::initializer_list<CalcItem> items)
{
    return std::any_of(items.begin(), items.end(), [&](CalcItem i) { return s.ItemFlags[static_cast<std::size_t>(i)] != 0; });
}

// The items that bring logic channels into the list.
bool ListsLogic(const CalcSettings& s)
{
    // One of the six is enough. With none of them on, RebuildResultList leaves the logic rows out
    // even if their results are valid.
    return AnyItemOn(s, {CalcItemLevelTime, CalcItemPulseWidth, CalcItemDutyRatio, CalcItemOnCount, CalcItemOnTime,
                         CalcItemOffTime});
}

}  // namespace

// The cast leaves m_views null when the host does not offer the tool view interface, so each use
// of it has to be guarded by a test.
CCalcDlg::CCalcDlg(IFloatDlgHost& host, QWidget* parent)
    : CFloatDlg(host, 149, kSection, QString::fromLatin1(kTitle), parent),
      m_views(dynamic_cast<IToolViewHost*>(&host))
{
    // -1 marks an item without a column; column 0 is taken by the channel names and never belongs
    // to an item.
    m_columnOfItem.fill(-1);
    m_columnWidths.fill(kDefaultColumnWidth);
    // Dialogs are run through this replaceable function instead of a direct exec call. OnSet uses
    // it and also passes it on to the settings dialog.
    runDialog = [](QDialog& dialog) { return dialog.exec() == QDialog::Accepted; };

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(3, 3, 3, 3);
    auto* row = new QHBoxLayout;
    m_calc = new QPushButton(style()->standardIcon(QStyle::SP_MediaPlay), QStringLiteral("&Calc"), this);
    m_calc->setObjectName(QString::number(IDC_CALC));
    m_calc->setToolTip(QStringLiteral("Start calculation"));
    // In a QDialog a push button is otherwise auto-default, and Enter could press it.
    m_calc->setAutoDefault(false);
    m_set = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("S&et"), this);
    m_set->setObjectName(QString::number(IDC_SET));
    m_set->setToolTip(QStringLiteral("Set calculation settings"));
    m_set->setAutoDefault(false);
    row->addWidget(m_calc);
    row->addWidget(m_set);
    const struct {
        int id;
        const char* text;
        const char* tip;
    } radios[3] = {{IDC_RANGE_ALL, "&All", "Calculate all data."},
                   {IDC_RANGE_SELECTION, "&Selection", "Calculate between selection cursors."},
                   {IDC_RANGE_AB, "&AB Cursor", "Calculate between A and B cursors."}};
    // The position in this array is the range number: CurrentRange returns it, the profile stores
    // it and GetCalcRange switches on it. The order of the table above must therefore match the
    // range constants. As children of one parent the buttons exclude each other.
    for (std::size_t i = 0; i < 3; ++i) {
        m_ranges[i] = new QRadioButton(QString::fromLatin1(radios[i].text), this);
        m_ranges[i]->setObjectName(QString::number(radios[i].id));
        m_ranges[i]->setToolTip(QString::fromLatin1(radios[i].tip));
        row->addWidget(m_ranges[i]);
    }
    m_ranges[0]->setChecked(true);
    row->addStretch(1);
    top->addLayout(row);
    m_rangeText = new QLabel(this);
    m_rangeText->setObjectName(QString::number(IDC_RANGE_TEXT));
    m_rangeText->setTextInteractionFlags(Qt::NoTextInteraction);
    top->addWidget(m_rangeText);
    m_list = new CColorListCtrl(this);
    m_list->setObjectName(QString::number(IDC_LIST));
    m_list->SetSwatchClickMode(false);
    top->addWidget(m_list, 1);
    setMinimumSize(200, 100);
    resize(620, 260);

    connect(m_calc, &QPushButton::clicked, this, &CCalcDlg::OnCalc);
    connect(m_set, &QPushButton::clicked, this, &CCalcDlg::OnSet);
    connect(m_list, &CColorListCtrl::columnClicked, this, [this](int column) {
        // Channel names sort as text. Values with unit prefixes need their own method, because a
        // plain number sort would put 2 k before 5 m. The format in force at the moment of the
        // click decides.
        const int method = column == 0                              ? CColorListCtrl::SortText
                           : m_valueFormat == CalcFormatSiPrefix ? CColorListCtrl::SortSiNumber
                                                                 : CColorListCtrl::SortNumber;
        m_list->SortByColumn(method, column);
    });
}

CCalcDlg::~CCalcDlg() = default;

// ---- Window lifetime ----

void CCalcDlg::OnCreateWindow()
{
    Profile& profile = Host().GetToolDlgProfile();
    // The number is used as an index into the three buttons below, so a stored value such as 7 is
    // brought down to 2 first.
    m_range = std::clamp(profile.GetInt(kSection, "Range", RangeAll), 0, 2);
    m_valueFormat = profile.GetInt(kSection, "Val", CalcFormatExponent);
    // Has to come before RebuildColumns, which gives the new columns these widths.
    GetProfileColumnWidths(profile, kSection, "ColWidth", m_columnWidths, kDefaultColumnWidth);
    m_ranges[static_cast<std::size_t>(m_range)]->setChecked(true);
    m_list->DeleteAllRows();
    // Makes RebuildColumns stop after the channel column, so a newly opened window has no item
    // columns until a run fills the list.
    m_firstBuild = true;
    RebuildColumns();
    m_rangeText->setText(QStringLiteral(" ") + QString::fromLatin1(kNoResults));
    UpdateContents();
    m_cleared = false;
}

void CCalcDlg::OnCloseWindow()
{
    // Widths the user has dragged exist only in the list's header until this copies them into
    // m_columnWidths, which is written below.
    StoreColumnWidths();
    Profile& profile = Host().GetToolDlgProfile();
    m_range = CurrentRange();
    profile.WriteInt(kSection, "Range", m_range);
    profile.WriteInt(kSection, "Val", m_valueFormat);
    WriteProfileIntArray(profile, kSection, "ColWidth", m_columnWidths);
}

// ---- Refresh ----

IWaveView* CCalcDlg::ActiveView() const
{
    IWaveView* view = const_cast<CCalcDlg*>(this)->Host().GetActiveWaveView();
    // A view without a document counts as no view. Callers rely on this and use GetDocument() of
    // the returned view without a test.
    return view && view->GetDocument() ? view : nullptr;
}

int CCalcDlg::CurrentRange() const
{
    for (std::size_t i = 0; i < m_ranges.size(); ++i)
        if (m_ranges[i]->isChecked())
            return static_cast<int>(i);
    return RangeAll;
}

// Tells three states apart. With a wave view everything can be used; with an XY view the controls
// are off but rows already listed stay; with neither, the list and the range text are emptied.
void CCalcDlg::UpdateContents()
{
    if (!IsCreated())
        return;
    IWaveView* view = ActiveView();
    const bool child = view || (m_views && m_views->GetActiveXyView());
    if (!child) {
        m_list->DeleteAllRows();
        UpdateTitle(false);
        m_rangeText->clear();
    } else {
        // Lets the next ClearContents do its work again.
        m_cleared = false;
        UpdateTitle(view != nullptr);
        // An empty text was left by the state without a view. A range text from an earlier run is
        // not empty and is kept.
        if (m_rangeText->text().isEmpty())
            m_rangeText->setText(QStringLiteral(" ") + QString::fromLatin1(kNoResults));
    }
    const bool wave = view != nullptr;
    m_calc->setEnabled(wave);
    m_set->setEnabled(wave);
    for (QRadioButton* r : m_ranges)
        r->setEnabled(wave);
    // Rows from an earlier run can still be selected and copied while no wave view is active.
    m_list->setEnabled(wave || m_list->GetRowCount() > 0);
    // The label is set with a leading space, so the comparison needs the trimmed text.
    m_rangeText->setEnabled(wave || m_rangeText->text().trimmed() != QLatin1String(kNoResults));
}

void CCalcDlg::ClearContents()
{
    if (m_cleared)
        return;
    // Set before the refresh, as UpdateContents takes it back to false when a wave or XY view is
    // still active. The mark therefore lasts only when there was nothing left to show.
    m_cleared = true;
    UpdateContents();
    CFloatDlg::ClearContents();
}

std::string CCalcDlg::RowLabel(const CQuonDoc& doc, int kind, int channel) const
{
    const CWaveHeadInfo& head = doc.Header(0);
    switch (kind) {
    case ChannelKindAnalog:
        return CsrRowLabel(false, CsrValuePlain, head.GetAnalogChannelName(0, channel, 0),
                           head.GetChannelUnit(0, channel), head.GetChannelComment(0, channel, true));
    case ChannelKindPulse:
        return CsrRowLabel(false, CsrValuePlain, head.GetPulseChannelName(0, channel, 0), head.GetPulseUnit(0, channel),
                           head.GetPulseComment(0, channel));
    default: {
        // Logic channels are numbered through all units, so the number is split again: channel
        // kLogicBitsPerUnit + 1 is bit 1 of unit 1.
        const int unit = channel / kLogicBitsPerUnit, bit = channel % kLogicBitsPerUnit;
        return CsrRowLabel(true, CsrValuePlain, head.GetLogicChannelName(0, unit, bit, 0), {},
                           head.GetLogicComment(0, unit, bit));
    }
    }
}

void CCalcDlg::UpdateRowLabels()
{
    if (!IsCreated())
        return;
    IWaveView* view = ActiveView();
    // The listed rows belong to m_resultsDoc. With another document active, the same channel
    // numbers would fetch that document's names.
    if (!view || view->GetDocument() != m_resultsDoc)
        return;
    for (int row = 0; row < m_list->GetRowCount(); ++row) {
        // Kind and channel are read from the row itself, so the labels stay right after the user
        // has sorted the list.
        const QString label =
            DecodeText(RowLabel(*view->GetDocument(), m_list->GetRowKind(row), m_list->GetRowId(row)));
        if (m_list->GetRowText(row, 0) != label)
            m_list->SetRowText(row, 0, label);
    }
}

// ---- Calculation ----

bool CCalcDlg::GetCalcRange(const IWaveView& view, std::int64_t& start, std::int64_t& end) const
{
    const ViewRecordRange r = view.GetRecordRange();
    switch (CurrentRange()) {
    case RangeSelection:
        start = r.sectionStart;
        end = r.sectionEnd;
        break;
    case RangeAb:
        // A hidden cursor is replaced by its end of the record. In a record of 0 to 999 with only
        // B shown at 300, the range is 0 to 300.
        start = view.IsCursorShown(0) ? view.GetTimeCursor(0) : r.first;
        end = view.IsCursorShown(1) ? view.GetTimeCursor(1) : r.last;
        // The cursors may stand in either order: A at 800 and B at 200 give 200 to 800.
        if (end < start)
            std::swap(start, end);
        break;
    default:
        start = r.first;
        end = r.last;
        break;
    }
    return true;
}

// Finds the slot of a channel in the array of its kind. A negative or too large channel number and
// an unknown kind give null, so callers test the pointer. It points into this window's own arrays.
CalcResult* CCalcDlg::ResultOf(int kind, int channel)
{
    if (channel < 0)
        return nullptr;
    const auto ch = static_cast<std::size_t>(channel);
    switch (kind) {
    case ChannelKindAnalog: return ch < m_analog.size() ? &m_analog[ch] : nullptr;
    case ChannelKindPulse: return ch < m_pulse.size() ? &m_pulse[ch] : nullptr;
    case ChannelKindLogic: return ch < m_logic.size() ? &m_logic[ch] : nullptr;
    default: return nullptr;
    }
}

// False means that the recording was lost during the run. True does not promise new results: it is
// also returned when there is no view or a run is already going on.
bool CCalcDlg::CalculateAll()
{
    IWaveView* view = ActiveView();
    if (!view || m_running)
        return true;
    // Everything the run needs is taken now; the application-modal progress window keeps it so.
    const CQuonDoc* doc = view->GetDocument();
    m_resultsDoc = doc;
    CalcSettings settings;
    // The view's own settings take precedence; if it has none to give, those last used in this
    // window stay in force.
    if (view->GetCalcSettings(settings))
        m_settings = settings;
    // Without this, a channel left out of the new run would keep its old values and be listed
    // among the new ones.
    InvalidateResults();

    CalcRunInput input;
    input.doc = doc;
    input.head = &doc->Header(0);
    input.profile = &Host().GetToolDlgProfile();
    input.settings = m_settings;
    GetCalcRange(*view, input.start, input.end);
    input.samplingPeriod = input.head->GetSamplingPeriod();
    input.trigger = static_cast<std::int64_t>(input.head->GetStoredTriggerPosition());
    input.onBlock = CalcBlockHook;
    const std::vector<CalcChannelJob> channels = ListCalcChannels(*input.head, m_settings);

    // While this is set, OnCalc, OnSet and a nested CalculateAll return at once, so the settings
    // and arrays are not changed under the run.
    m_running = true;
    {
        // The braces end the life of the progress object as soon as the run is over, before a lost
        // recording is reported below.
        ProgressShown shown(m_progress, this);
        RunCalculation(input, channels, m_progress, [this](const CalcChannelJob& job, const CalcResult& result) {
            // Results are copied into their slot as they arrive; one for a channel without a slot
            // is dropped.
            if (CalcResult* r = ResultOf(job.kind, job.channel))
                *r = result;
        });
    }
    m_running = false;
    // Values calculated over what was lost of the recording are not its values: none is listed.
    if (doc->RecordingJudgedLost()) {
        InvalidateResults();
        doc->ReportRecordingLost();
        return false;
    }
    return true;
}

// Clears the valid marks only and leaves the numbers in place, so code that reads a result has to
// look at valid first.
void CCalcDlg::InvalidateResults()
{
    const auto invalidate = [](auto& results) {
        for (CalcResult& r : results)
            r.valid = false;
    };
    invalidate(m_analog);
    invalidate(m_pulse);
    invalidate(m_logic);
}

void CCalcDlg::OnCalc()
{
    if (m_running)
        return;
    if (CalculateAll()) {
        RebuildResultList(true);
        return;
    }
    // Nothing of a recording lost under the run is listed, not even the range it was asked over.
    ShowNoResults();
}

// Only the address is compared; nothing is read from the document that is going away.
void CCalcDlg::DocumentClosing(const CQuonDoc& doc)
{
    // The window goes on under another recording's title: what it lists of this one would read as that
    // one's, and a lost recording's values are no longer its file's.
    if (&doc == m_resultsDoc)
        ShowNoResults();
}

void CCalcDlg::ShowNoResults()
{
    // A stale address could match a document created later at the same place, and that one would
    // then pass for the source of the results.
    m_resultsDoc = nullptr;
    InvalidateResults();
    m_list->DeleteAllRows();
    if (IsCreated())
        m_rangeText->setText(QStringLiteral(" ") + QString::fromLatin1(kNoResults));
}

void CCalcDlg::OnSet()
{
    IWaveView* view = ActiveView();
    if (!view || m_running)
        return;
    CalcSettings settings;
    if (view->GetCalcSettings(settings))
        m_settings = settings;
    CalcSetDlgContext context;
    context.doc = view->GetDocument();
    context.pointsPerDiv = context.doc->Header(0).GetPointsPerDiv();
    context.profile = &Host().GetToolDlgProfile();
    if (m_views) {
        context.dataFolder = m_views->GetUserDataFolder();
        context.messages = &m_views->GetToolDlgMessages();
        // The function captures a copy of the host pointer and not this window, so calling it does
        // not depend on the window's members.
        context.setAutoLoadFile = [views = m_views](const std::string& path) { views->SetAutoLoadCalcFile(path); };
    }
    context.runDialog = runDialog;
    CCalcSetDlg dlg(m_settings, std::move(context), this);
    if (!runDialog(dlg))
        return;
    // Kept here even if the view has gone. The listed results stay as they are; the new settings
    // take effect with the next run.
    m_settings = dlg.GetSettings();
    // The view may have gone while the dialog ran.
    if (ActiveView() == view)
        view->SetCalcSettings(m_settings);
}

// ---- The list ----

void CCalcDlg::StoreColumnWidths()
{
    if (m_list->GetColumnCount() == 0)
        return;
    QHeaderView* header = m_list->header();
    // Entry 0 of the widths is the channel column, and an item has entry 1 + its result slot. The
    // entry does not depend on which columns are shown, so a saved width finds its item again.
    m_columnWidths[0] = header->sectionSize(0);
    for (int i = 0; i < kCalcItemCount; ++i) {
        const int column = m_columnOfItem[static_cast<std::size_t>(i)];
        // Skips items without a column, which keep the width they last had.
        if (column > 0 && column < m_list->GetColumnCount())
            m_columnWidths[static_cast<std::size_t>(1 + CalcResultSlot(static_cast<CalcItem>(i)))] =
                header->sectionSize(column);
    }
}

void CCalcDlg::RebuildColumns()
{
    // Must come first: deleting the columns loses the widths, and the map from items to columns is
    // still needed to read them.
    StoreColumnWidths();
    m_list->DeleteAllColumns();
    m_columnOfItem.fill(-1);
    m_list->InsertColumn(QStringLiteral("CH"), 0, m_columnWidths[0], Qt::AlignLeft);
    if (m_firstBuild) {
        m_firstBuild = false;
        return;
    }
    IWaveView* view = ActiveView();
    if (!view)
        return;
    const CQuonDoc& doc = *view->GetDocument();
    const CWaveHeadInfo& head = doc.Header(0);
    bool rows = false;
    // Looks for at least one valid analog or pulse result. Logic results do not count for this
    // flag, which helps decide below which columns are shown.
    for (const CalcChannelJob& job : ListCalcChannels(head, m_settings))
        if (job.kind != ChannelKindLogic) {
            const CalcResult* r = ResultOf(job.kind, job.channel);
            rows = rows || (r && r->valid);
        }
    const bool pairs = doc.HasMaxMinPairs();
    const bool points = head.IsExternalSampling();
    for (CalcItem item : kCalcItemScreenOrder) {
        const auto i = static_cast<std::size_t>(item);
        if (!IsCalcColumnShown(item, m_settings.ItemFlags[i] != 0, rows, pairs))
            continue;
        // Columns are appended in screen order while the map is indexed by item number, so the two
        // orders need not agree.
        m_columnOfItem[i] = m_list->InsertColumn(QString::fromLatin1(CalcItemHeading(item, points)),
                                                 m_list->GetColumnCount(),
                                                 m_columnWidths[static_cast<std::size_t>(1 + CalcResultSlot(item))],
                                                 Qt::AlignRight);
    }
}

void CCalcDlg::UpdateRangeText(const IWaveView& view)
{
    const CQuonDoc& doc = *view.GetDocument();
    const CWaveHeadInfo& head = doc.Header(0);
    std::int64_t start = 0, end = 0;
    // The range is worked out afresh and not taken from the run, so the text fits the results only
    // if this is called directly after a run, as OnCalc does through RebuildResultList(true).
    GetCalcRange(view, start, end);
    m_rangeText->setText(QString::fromStdString(
        CalcRangeText(GetPathFileName(doc.GetPathName()), start, end,
                      static_cast<std::int64_t>(head.GetStoredTriggerPosition()), head.GetSamplingPeriod(),
                      head.IsExternalSampling())));
}

// A full rebuild makes range text, columns and rows anew. Otherwise the existing rows and columns
// stay, with their order and selection, and just the cell texts are rewritten.
void CCalcDlg::RebuildResultList(bool full)
{
    if (!IsCreated())
        return;
    IWaveView* view = ActiveView();
    if (!view)
        return;
    const CQuonDoc& doc = *view->GetDocument();
    const CWaveHeadInfo& head = doc.Header(0);
    // Painting is held back until the end of the method. A return added in between would leave the
    // list frozen.
    m_list->setUpdatesEnabled(false);
    if (full) {
        UpdateRangeText(*view);
        m_list->DeleteAllRows();
        RebuildColumns();
        const bool logic = ListsLogic(m_settings);
        for (const CalcChannelJob& job : ListCalcChannels(head, m_settings)) {
            const CalcResult* r = ResultOf(job.kind, job.channel);
            if (!r || !r->valid || (job.kind == ChannelKindLogic && !logic))
                continue;
            const ColorRef colour = job.kind == ChannelKindAnalog  ? view->GetAnalogColor(0, job.channel)
                                    : job.kind == ChannelKindPulse ? view->GetPulseColor(0, job.channel)
                                                                   : view->GetLogicColor(0, job.channel);
            // The row carries its channel number and kind. The loop below, UpdateRowLabels and the
            // number format change use them to find the result again, whatever the row order.
            m_list->InsertRow(m_list->GetRowCount(), DecodeText(RowLabel(doc, job.kind, job.channel)),
                              job.channel, colour, job.kind, 0);
        }
    }
    for (int row = 0; row < m_list->GetRowCount(); ++row) {
        const int kind = m_list->GetRowKind(row);
        const CalcResult* result = ResultOf(kind, m_list->GetRowId(row));
        if (!result)
            continue;
        for (CalcItem item : kCalcItemScreenOrder) {
            const auto i = static_cast<std::size_t>(item);
            const int column = m_columnOfItem[i];
            // An item that does not apply to the kind of channel leaves its cell blank, whereas an
            // applicable item without a value shows dashes.
            if (column < 0 || !IsCalcItemOfKind(item, kind))
                continue;
            const QString text = result->has[i] ? QString::fromStdString(CalcValueText(result->value[i], item, m_valueFormat))
                                                : QStringLiteral("---");
            if (m_list->GetRowText(row, column) != text)
                m_list->SetRowText(row, column, text);
        }
    }
    m_list->setUpdatesEnabled(true);
}

// ---- Menus and copies ----

QMenu* CCalcDlg::BuildContextMenu(QPoint pos, Qt::KeyboardModifiers keys, bool keyboard)
{
    // A menu called by key has no mouse position, so it gets a fixed point and is treated as being
    // over the list.
    if (keyboard)
        pos = QPoint(5, 5);
    const QPoint global = mapToGlobal(pos);
    const QPoint inList = m_list->mapFromGlobal(global);
    const bool overList = keyboard || m_list->rect().contains(inList);
    const bool overRange = m_rangeText->rect().contains(m_rangeText->mapFromGlobal(global));
    if (!overList && !overRange)
        return nullptr;
    auto* menu = new QMenu(this);
    // The menu is shown without waiting and its caller keeps no pointer, so it deletes itself when
    // closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [&](int id, const char* text) {
        QAction* a = menu->addAction(QString::fromLatin1(text));
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
        return a;
    };
    if (!overList) {
        add(ID_CALC_RANGE_COPY, "&Copy");
        return menu;
    }
    if (keys.testFlag(Qt::ControlModifier) && !keys.testFlag(Qt::ShiftModifier)) {
        // indexAt expects viewport coordinates; those of the list widget would be off by its
        // header and frame.
        const QModelIndex index = m_list->indexAt(m_list->viewport()->mapFromGlobal(global));
        // The cell is remembered for the Copy call that follows when the entry is chosen. -1
        // stands for no cell and disables the entry.
        m_menuRow = index.isValid() ? index.row() : -1;
        m_menuColumn = index.isValid() ? index.column() : -1;
        add(ID_COPY_CELL, "&Copy Cell")->setEnabled(m_menuRow >= 0);
        return menu;
    }
    add(ID_CALC_COPY, "&Copy");
    add(ID_CALC_COPY_ALL, "Copy A&ll");
    menu->addSeparator();
    const struct {
        int id;
        const char* text;
        int format;
    } formats[3] = {{ID_CALC_FORMAT_FIXED, "&Floating-point", CalcFormatFixed},
                    {ID_CALC_FORMAT_EXPONENT, "&Exponential", CalcFormatExponent},
                    {ID_CALC_FORMAT_SI, "&Auxiliary Unit", CalcFormatSiPrefix}};
    for (const auto& f : formats) {
        QAction* a = add(f.id, f.text);
        a->setCheckable(true);
        a->setChecked(m_valueFormat == f.format);
    }
    return menu;
}

void CCalcDlg::contextMenuEvent(QContextMenuEvent* event)
{
    const bool keyboard = event->reason() == QContextMenuEvent::Keyboard;
    const QPoint pos = keyboard ? QPoint(5, 5) : mapFromGlobal(event->globalPos());
    if (QMenu* menu = BuildContextMenu(pos, event->modifiers(), keyboard))
        menu->popup(mapToGlobal(pos));
}

void CCalcDlg::Copy(int id)
{
    QString text;
    switch (id) {
    case ID_CALC_COPY: text = m_list->GetRowsAsText(CColorListCtrl::SelectedRows, CColorListCtrl::TabSeparator); break;
    case ID_CALC_COPY_ALL:
        // The range goes on a line of its own ahead of the rows, so the copied values can be
        // traced to the samples they cover.
        text = m_rangeText->text() + QStringLiteral("\r\n") +
               m_list->GetRowsAsText(CColorListCtrl::AllRows, CColorListCtrl::TabSeparator);
        break;
    case ID_CALC_RANGE_COPY: text = m_rangeText->text(); break;
    case ID_COPY_CELL:
        if (m_menuRow < 0 || m_menuColumn < 0)
            return;
        text = m_list->GetRowText(m_menuRow, m_menuColumn);
        break;
    default: return;
    }
    m_lastCopied = text;
    CopyTextToClipboard(text);
}

void CCalcDlg::OnCommand(int id)
{
    switch (id) {
    case ID_CALC_COPY:
    case ID_CALC_COPY_ALL:
    case ID_CALC_RANGE_COPY:
    case ID_COPY_CELL: Copy(id); break;
    case ID_CALC_FORMAT_FIXED:
    case ID_CALC_FORMAT_EXPONENT:
    case ID_CALC_FORMAT_SI:
        m_valueFormat = id == ID_CALC_FORMAT_FIXED ? CalcFormatFixed
                        : id == ID_CALC_FORMAT_SI  ? CalcFormatSiPrefix
                                                   : CalcFormatExponent;
        // No new calculation is needed, as the stored results are numbers and only their texts
        // depend on the format.
        RebuildResultList(false);
        break;
    default: break;
    }
}

}  // namespace quon
