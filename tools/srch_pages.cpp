/*
 * Builds the three pages of a waveform search dialog: extreme values on one channel, level
 * conditions per channel, and a date or trigger-relative time. The pages hold no waveform; they
 * ask the host for the active view and its document whenever they need one, so nearly all of them
 * must cope with there being none. Init takes stored settings in, StoreTo or Save hands them back,
 * and the host reads the choices through getters. A filling or enabling call is needed after Init
 * before channels, rows or times appear. Edits pass through a set of last accepted values, which
 * is what a refused entry falls back to.
 */
#include "tools/srch_pages.h"

#include "tools/cursor_spin.h"

#include <algorithm>
#include <limits>

#include "common/number_parse.h"
#include "common/number_text.h"
#include "common/profile.h"
#include "document/quon_doc.h"
#include "formats/wave_head_info.h"
#include "platform/color_list_ctrl.h"
#include "platform/field_refusal.h"
#include "platform/text_codec.h"
#include "ports/wave_view_services.h"
#include "resources/string_table.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace quon {
namespace {

// Row kinds of the level list (ChannelKind).
constexpr int kKindAnalog = 0;
// These numbers are stored with the list rows and also handed to the view's GetChannelColor, so
// they must agree with the channel kinds the view uses.
constexpr int kKindLogic = 1;
constexpr int kKindPulse = 2;

// What the date fields show for a time that has no date.
constexpr char kNoDate[] = "---";

// Every number the pages show is read back by them, so each is written with the decimal symbol they read.
QString Fixed(double value, int decimals) { return QString::fromStdString(FormatFixed(value, decimals)); }

// "%f" without trailing zeros: how a refused edit gets its last value back.
QString AcceptedText(double value) { return QString::fromStdString(StripTrailingZeros(FormatFixed(value, 6))); }

constexpr char kNotNumeric[] = "Enter a numeric value.";

// QLineEdit::setText drops the selection and undo history and moves the cursor to the end, so
// rewriting an identical text would disturb a user who is still in the field.
void SetTextIfChanged(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text)
        edit->setText(text);
}

// Puts the last good text back before explaining the refusal, so the field never keeps a value the
// page did not accept. The text must be set before selectAll, because setText clears any
// selection. Setting text from code does not emit editingFinished, so this does not call the
// validation again by itself.
void Refuse(QLineEdit* edit, const QString& lastText, const QString& why)
{
    edit->setText(lastText);
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    ShowFieldRefusal(edit, why);
}

// Item 0 is OFF and item k shows SearchFilterTable[k], so a combo index is also a table index. The
// loop starts at 1 because OFF already stands for entry 0; the callers pass the bare index to
// SearchFilterSamples and depend on this match.
QComboBox* FilterComboBox(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->addItem(QStringLiteral("OFF"));
    for (std::size_t k = 1; k < SearchFilterTable.size(); ++k)
        combo->addItem(Fixed(SearchFilterTable[k], 1));
    return combo;
}

// Folds "no view" and "view without a document" into one null result, so callers need a single
// test.
const CQuonDoc* DocOf(const IWaveView* view) { return view ? view->GetDocument() : nullptr; }

// Analog channels with display and recorded flags, then pulse channels with the display flag.
template <typename F>
void ForEachSearchChannel(const CWaveHeadInfo& head, F&& f)
{
    for (int ch = 0; ch < kAnalogSlotCount; ++ch)
        if (const AnalogChInfo* info = head.Analog(ch); info && info->DisplayOn && info->Saved)
            f(kKindAnalog, ch);
    for (int p = 0; p < kPulseChannelCount; ++p)
        if (const PulseChInfo* info = head.Pulse(p); info && info->DisplayOn)
            f(kKindPulse, p);
}

}  // namespace

// ---- Focus ----

void CSrchPageBase::RememberFocus()
{
    // The window remembers its focus widget even while it is not the active window. Focus outside
    // this page is recorded as null, so RestoreFocus then leaves the focus where it is.
    QWidget* focus = window()->focusWidget();
    m_lastFocus = focus && isAncestorOf(focus) ? focus : nullptr;
}

// The remembered widget is checked again because a page may have hidden it since, as the level
// page does when it swaps its edits. isVisible is also false while the page itself is hidden, so
// the page has to be shown before this is called.
void CSrchPageBase::RestoreFocus()
{
    if (m_lastFocus && isAncestorOf(m_lastFocus) && m_lastFocus->isVisible())
        m_lastFocus->setFocus(Qt::OtherFocusReason);
}

// ---- MAX/MIN ----

CSrchMaxPage::CSrchMaxPage(ISrchPageHost& host, QWidget* parent) : CSrchPageBase(host, parent)
{
    auto* grid = new QGridLayout(this);
    m_methodLabel = new QLabel(QStringLiteral("Method"), this);
    m_method = new QComboBox(this);
    m_method->setObjectName(QStringLiteral("maxMethod"));
    // The item position is the method number: it is stored in the settings, returned by GetMethod
    // and compared with the SrchMode values in ApplyFilterRule. Reordering the items would change
    // the meaning of all three.
    m_method->addItems({QStringLiteral("Max Value"), QStringLiteral("Min Value"), QStringLiteral("Maximal Value"),
                        QStringLiteral("Minimal Value")});
    m_channelLabel = new QLabel(QStringLiteral("CH"), this);
    m_channel = new QComboBox(this);
    m_channel->setObjectName(QStringLiteral("maxChannel"));
    m_filterLabel = new QLabel(QStringLiteral("Filter[DIV]"), this);
    m_filter = FilterComboBox(this);
    m_filter->setObjectName(QStringLiteral("maxFilter"));
    grid->addWidget(m_methodLabel, 0, 0);
    grid->addWidget(m_method, 0, 1);
    grid->addWidget(m_channelLabel, 1, 0);
    grid->addWidget(m_channel, 1, 1);
    grid->addWidget(m_filterLabel, 2, 0);
    grid->addWidget(m_filter, 2, 1);
    grid->setRowStretch(3, 1);
    // activated fires only for a choice made by the user, not for setCurrentIndex, which is why
    // Init has to call ApplyFilterRule itself.
    connect(m_method, &QComboBox::activated, this, [this] {
        ApplyFilterRule();
        m_host.UpdateButtons();
    });
}

void CSrchMaxPage::Init(const SrchDlgSettings& s)
{
    // Cleared so that FillChannelList takes the stored selection; while the flag is set it would
    // keep the combo's present position instead. It is set again at the end, so later refills keep
    // what the user chose.
    m_initialised = false;
    m_method->setCurrentIndex(s.maxMethod >= 0 && s.maxMethod < m_method->count() ? s.maxMethod : 0);
    FillChannelList(s.maxCh);
    m_filter->setCurrentIndex(s.maxFilter >= 0 && s.maxFilter < m_filter->count() ? s.maxFilter : 0);
    ApplyFilterRule();
    m_initialised = true;
}

// An empty channel list gives index -1, which is stored as it is; Init later turns any index
// outside the list into 0.
void CSrchMaxPage::StoreTo(SrchDlgSettings& s) const
{
    s.maxCh = m_channel->currentIndex();
    s.maxMethod = m_method->currentIndex();
    s.maxFilter = m_filter->currentIndex();
}

int CSrchMaxPage::GetMethod() const { return std::max(0, m_method->currentIndex()); }

SrchChannelId CSrchMaxPage::GetChannelId() const
{
    // With nothing selected currentData would be an invalid variant, so 0 is returned explicitly.
    return m_channel->currentIndex() < 0 ? 0 : m_channel->currentData().toUInt();
}

std::uint32_t CSrchMaxPage::GetFilterSamples() const
{
    const CQuonDoc* doc = DocOf(m_host.ActiveWaveView());
    if (!doc || m_filter->currentIndex() < 0)
        return 0;
    // The filter is chosen in divisions but the search counts samples, so the result depends on
    // the active document's points per division and must be fetched again after a change of
    // document.
    return SearchFilterSamples(doc->Header(0).GetPointsPerDiv(), m_filter->currentIndex());
}

// Rebuilds the combo from the active document, or leaves it empty when there is none. What
// survives a refill is the position, not the channel: with index 5 chosen and only 3 channels
// left, the selection falls back to 0.
void CSrchMaxPage::FillChannelList(int selection)
{
    // The index has to be read before clear(), which resets it to -1.
    if (m_initialised)
        selection = std::max(0, m_channel->currentIndex());
    m_channel->clear();
    if (const CQuonDoc* doc = DocOf(m_host.ActiveWaveView())) {
        const CWaveHeadInfo& head = doc->Header(0);
        // The id travels as item data because the position in the combo is not the channel number:
        // hidden and unsaved analog channels are skipped, and pulse channels follow the analog
        // ones.
        ForEachSearchChannel(head, [&](int kind, int ch) {
            if (kind == kKindAnalog)
                m_channel->addItem(DecodeText(head.GetAnalogChannelName(0, ch, 0)), MakeSrchChannelId(SrchChannelAnalog, ch));
            else
                m_channel->addItem(DecodeText(head.GetPulseChannelName(0, ch, 0)), MakeSrchChannelId(SrchChannelPulse, ch));
        });
    }
    if (m_channel->count() > 0)
        m_channel->setCurrentIndex(selection >= 0 && selection < m_channel->count() ? selection : 0);
}

void CSrchMaxPage::EnableControls()
{
    const bool on = m_host.ActiveWaveView() != nullptr;
    for (QWidget* w : {static_cast<QWidget*>(m_method), static_cast<QWidget*>(m_channel), static_cast<QWidget*>(m_filter),
                       static_cast<QWidget*>(m_methodLabel), static_cast<QWidget*>(m_channelLabel),
                       static_cast<QWidget*>(m_filterLabel)})
        w->setEnabled(on);
    // Must come after the loop, which has just enabled the filter for every method; this switches
    // it off again where the method does not use it.
    if (on)
        ApplyFilterRule();
}

// Only the peak and valley methods use the filter. For the others the combo is disabled but keeps
// its index, so the choice is back when the user returns to such a method.
void CSrchMaxPage::ApplyFilterRule()
{
    const int m = m_method->currentIndex();
    const bool filter = m == SrchModePeak || m == SrchModeValley;
    m_filter->setEnabled(filter);
    m_filterLabel->setEnabled(filter);
}

// ---- LEVEL ----

CSrchLevelPage::CSrchLevelPage(ISrchPageHost& host, QWidget* parent) : CSrchPageBase(host, parent)
{
    // The same width the columns are inserted with below; Init replaces both with the stored
    // widths.
    m_colWidths.fill(100);
    auto* top = new QVBoxLayout(this);
    m_list = new CColorListCtrl(this);
    m_list->setObjectName(QStringLiteral("levelList"));
    m_list->SetCheckBoxes(true);
    m_list->SetFullRowSel(true);
    m_list->SetShowSelAlways(true);
    top->addWidget(m_list, 1);

    auto* row = new QHBoxLayout;
    auto* type = new QGroupBox(QStringLiteral("Type"), this);
    auto* typeLayout = new QHBoxLayout(type);
    m_or = new QRadioButton(QStringLiteral("OR"), type);
    m_and = new QRadioButton(QStringLiteral("AND"), type);
    m_or->setObjectName(QStringLiteral("levelOr"));
    m_and->setObjectName(QStringLiteral("levelAnd"));
    m_or->setChecked(true);
    typeLayout->addWidget(m_or);
    typeLayout->addWidget(m_and);
    row->addWidget(type);
    m_reset = new QPushButton(QStringLiteral("Re&set"), this);
    m_reset->setObjectName(QStringLiteral("levelReset"));
    row->addWidget(m_reset);
    row->addStretch(1);
    top->addLayout(row);

    m_group = new QGroupBox(this);
    auto* grid = new QGridLayout(m_group);
    m_methodLabel = new QLabel(QStringLiteral("Method"), m_group);
    m_method = new QComboBox(m_group);
    m_method->setObjectName(QStringLiteral("levelMethod"));
    // The index of an item is what gets stored as the condition's Method and is compared with
    // SrchWindowIn and SrchWindowOut, so the order is part of the data.
    m_method->addItems({QStringLiteral("Level Up"), QStringLiteral("Level Down"), QStringLiteral("Window In"),
                        QStringLiteral("Window Out")});
    m_patternLabel = new QLabel(QStringLiteral("Logic pattern"), m_group);
    m_pattern = new QComboBox(m_group);
    m_pattern->setObjectName(QStringLiteral("levelPattern"));
    m_pattern->addItems({QStringLiteral("Low"), QStringLiteral("High")});
    m_filterLabel = new QLabel(QStringLiteral("Filter[DIV]"), m_group);
    m_filter = FilterComboBox(m_group);
    m_filter->setObjectName(QStringLiteral("levelFilter"));
    m_levelLabel = new QLabel(QStringLiteral("Level"), m_group);
    m_level = new QLineEdit(m_group);
    m_level->setObjectName(QStringLiteral("levelLevel"));
    m_upperLabel = new QLabel(QStringLiteral("Upper"), m_group);
    m_upper = new QLineEdit(m_group);
    m_upper->setObjectName(QStringLiteral("levelUpper"));
    m_lowerLabel = new QLabel(QStringLiteral("Lower"), m_group);
    m_lower = new QLineEdit(m_group);
    m_lower->setObjectName(QStringLiteral("levelLower"));
    // Method and Logic pattern share a place, as do Level and Upper; one of each pair shows.
    grid->addWidget(m_methodLabel, 0, 0);
    grid->addWidget(m_method, 0, 1);
    grid->addWidget(m_patternLabel, 0, 0);
    grid->addWidget(m_pattern, 0, 1);
    grid->addWidget(m_filterLabel, 0, 2);
    grid->addWidget(m_filter, 0, 3);
    grid->addWidget(m_levelLabel, 1, 0);
    grid->addWidget(m_level, 1, 1);
    grid->addWidget(m_upperLabel, 1, 0);
    grid->addWidget(m_upper, 1, 1);
    grid->addWidget(m_lowerLabel, 1, 2);
    grid->addWidget(m_lower, 1, 3);
    top->addWidget(m_group);

    // The order fixes the column numbers: WriteRowCells fills 1 to 5 by number, while column 0
    // holds the row label written by RebuildList and UpdateRowLabels.
    const char* titles[kSrchLevelColumns] = {"CH", "Method", "Level", "Upper", "Lower", "Filter"};
    for (int c = 0; c < kSrchLevelColumns; ++c)
        m_list->InsertColumn(QString::fromLatin1(titles[c]), c, 100);

    connect(m_list, &CColorListCtrl::rowSelected, this, &CSrchLevelPage::OnRowSelected);
    connect(m_list, &CColorListCtrl::rowDeselected, this, &CSrchLevelPage::OnRowDeselected);
    connect(m_list, &CColorListCtrl::checkChanged, this, &CSrchLevelPage::OnCheckChanged);
    // The three combos report through activated, so loading a row with setCurrentIndex in
    // OnRowSelected does not write back into the condition being loaded.
    connect(m_method, &QComboBox::activated, this, &CSrchLevelPage::OnMethodChanged);
    connect(m_pattern, &QComboBox::activated, this, &CSrchLevelPage::OnPatternChanged);
    connect(m_filter, &QComboBox::activated, this, &CSrchLevelPage::OnFilterChanged);
    // editingFinished comes on Return or when the field loses focus, so a half-typed number is not
    // judged at each key press.
    for (QLineEdit* e : {m_level, m_upper, m_lower})
        connect(e, &QLineEdit::editingFinished, this, &CSrchLevelPage::OnValueEdited);
    connect(m_reset, &QPushButton::clicked, this, &CSrchLevelPage::OnReset);
    ShowEditGroup();
}

// Loads the conditions and general settings but adds no rows; RebuildList does that once there is
// a view. Resetting first means that an entry the load does not set holds its reset value rather
// than one from an earlier use.
void CSrchLevelPage::Init(const Profile& profile, const SrchDlgSettings& s)
{
    m_conditions.Reset();
    LoadSrchConditions(profile, m_conditions);
    m_colWidths = s.colWidths;
    for (int c = 0; c < kSrchLevelColumns; ++c)
        m_list->setColumnWidth(c, m_colWidths[static_cast<std::size_t>(c)]);
    (s.levelAndOr == 1 ? m_and : m_or)->setChecked(true);
    m_filter->setCurrentIndex(0);
    // The accepted values and the three texts are set together, since a refused edit is restored
    // from m_accepted.
    m_accepted = {0.0, 0.0, 0.0};
    m_level->setText(QStringLiteral("0"));
    m_upper->setText(QStringLiteral("0"));
    m_lower->setText(QStringLiteral("0"));
    ShowEditGroup();
}

// Writes the conditions straight to the profile, while the AND/OR choice and column widths go into
// the settings for the caller to store. ValidateEdits may refuse a field here, which moves the
// focus and shows the reason, so this is not a silent operation.
void CSrchLevelPage::Save(Profile& profile, SrchDlgSettings& s)
{
    // A bad edit keeps the stored choice, as the edits' values could not be taken.
    if (ValidateEdits())
        s.levelAndOr = IsAnd() ? 1 : 0;
    else
        s.levelAndOr = profile.GetInt(kSrchSection, "LevelAndOr", 0);
    for (int c = 0; c < kSrchLevelColumns; ++c)
        s.colWidths[static_cast<std::size_t>(c)] = m_list->columnWidth(c);
    SaveSrchConditions(profile, m_conditions);
}

// Returns a pointer into m_conditions, not a copy: writing through it changes the page's own data,
// and the page keeps ownership. A number out of range gives null. The pulse and logic versions
// behave alike.
SrchCondition* CSrchLevelPage::GetAnalogCondition(int n)
{
    return n >= 0 && n < kSrchAnalogConditions ? &m_conditions.analog[static_cast<std::size_t>(n)] : nullptr;
}
SrchCondition* CSrchLevelPage::GetPulseCondition(int n)
{
    return n >= 0 && n < kSrchPulseConditions ? &m_conditions.pulse[static_cast<std::size_t>(n)] : nullptr;
}
SrchCondition* CSrchLevelPage::GetLogicCondition(int n)
{
    return n >= 0 && n < kSrchLogicConditions ? &m_conditions.logic[static_cast<std::size_t>(n)] : nullptr;
}

bool CSrchLevelPage::IsAnd() const { return m_and->isChecked(); }

// Finds the condition by the kind and channel id kept with the row, not by the row number, because
// undisplayed channels have no row. Null means an unknown kind or an id out of range, and callers
// test for it.
SrchCondition* CSrchLevelPage::RowCondition(int row)
{
    const int id = m_list->GetRowId(row);
    switch (m_list->GetRowKind(row)) {
    case kKindAnalog: return GetAnalogCondition(id);
    case kKindPulse: return GetPulseCondition(id);
    case kKindLogic: return GetLogicCondition(id);
    default: return nullptr;
    }
}

int CSrchLevelPage::PointsPerDiv() const
{
    const CQuonDoc* doc = DocOf(m_host.ActiveWaveView());
    return doc ? doc->Header(0).GetPointsPerDiv() : 0;
}

// Builds, for example, "CH1[V]:Motor" from name CH1, unit V and comment Motor, or "CH1[V]:"
// without the comment for the group title. Logic channels have no unit, and their running number
// is split into a unit and a bit by division and remainder.
QString CSrchLevelPage::RowLabel(const CQuonDoc& doc, int kind, int ch, bool withComment) const
{
    const CWaveHeadInfo& head = doc.Header(0);
    switch (kind) {
    case kKindAnalog:
        return DecodeText(head.GetAnalogChannelName(0, ch, 0)) + '[' + DecodeText(head.GetChannelUnit(0, ch)) + "]:" +
               (withComment ? DecodeText(head.GetChannelComment(0, ch, true)) : QString());
    case kKindPulse:
        return DecodeText(head.GetPulseChannelName(0, ch, 0)) + '[' + DecodeText(head.GetPulseUnit(0, ch)) + "]:" +
               (withComment ? DecodeText(head.GetPulseComment(0, ch)) : QString());
    default: {
        const int unit = ch / kLogicBitsPerUnit, bit = ch % kLogicBitsPerUnit;
        return DecodeText(head.GetLogicChannelName(0, unit, bit, 0)) + ':' +
               (withComment ? DecodeText(head.GetLogicComment(0, unit, bit)) : QString());
    }
    }
}

// Refreshes columns 1 to 5 from the stored condition, not from the edits, so a handler must update
// the condition before calling this. Cells whose text is already right are left alone.
void CSrchLevelPage::WriteRowCells(int row)
{
    const SrchCondition* c = RowCondition(row);
    if (!c)
        return;
    const int ppd = PointsPerDiv();
    const auto set = [&](int column, const QString& text) {
        if (m_list->GetRowText(row, column) != text)
            m_list->SetRowText(row, column, text);
    };
    // A logic row has a pattern instead of a method and no levels, so its three level cells are
    // blanked.
    if (m_list->GetRowKind(row) == kKindLogic) {
        set(1, c->Pattern != 0 ? QStringLiteral("High") : QStringLiteral("Low"));
        set(2, {});
        set(3, {});
        set(4, {});
    } else {
        set(1, QString::fromStdString(SrchMethodText(c->Method)));
        set(2, QString::fromStdString(SrchLevelCellText(*c)));
        set(3, QString::fromStdString(SrchUpperCellText(*c)));
        set(4, QString::fromStdString(SrchLowerCellText(*c)));
    }
    set(5, QString::fromStdString(SearchFilterText(c->Duration, ppd)));
}

// Recreates the rows for the channels the view's document shows: analog, pulse, then logic.
// Without a document the list is left as it was; EnableControls is what empties it when the view
// is gone.
void CSrchLevelPage::RebuildList(IWaveView* view)
{
    const CQuonDoc* doc = DocOf(view);
    if (!doc)
        return;
    const CWaveHeadInfo& head = doc->Header(0);
    // Makes the row selection handlers return early. Otherwise deleting a selected row could let
    // OnRowDeselected save the edits into its condition, and after OnReset those edits still hold
    // the old values and would undo the reset for that row.
    m_filling = true;
    m_list->setUpdatesEnabled(false);
    m_list->DeleteAllRows();
    const auto add = [&](int kind, int ch, const SrchCondition& c) {
        const int row = m_list->InsertRow(m_list->GetRowCount(), RowLabel(*doc, kind, ch, true), ch,
                                          view->GetChannelColor(kind, 0, ch), kind, 1);
        WriteRowCells(row);
        m_list->SetRowCheck(row, c.Enabled != 0);
    };
    ForEachSearchChannel(head, [&](int kind, int ch) {
        add(kind, ch, kind == kKindAnalog ? m_conditions.analog[static_cast<std::size_t>(ch)]
                                          : m_conditions.pulse[static_cast<std::size_t>(ch)]);
    });
    // The count comes from the document while the array size is fixed, so the smaller of the two
    // bounds the loop.
    const int logicCount = std::min<int>(static_cast<int>(head.LogicChannelCount), kSrchLogicConditions);
    for (int n = 0; n < logicCount; ++n) {
        const LogicUnitInfo* unit = head.Logic(n / kLogicBitsPerUnit);
        // Saved belongs to the whole logic unit, whereas DisplayOn belongs to the single bit.
        if (unit && unit->Saved && unit->LogicCh[static_cast<std::size_t>(n % kLogicBitsPerUnit)].DisplayOn)
            add(kKindLogic, n, m_conditions.logic[static_cast<std::size_t>(n)]);
    }
    // The view remembers its own row, as stored by OnRowSelected. The new list may be shorter, so
    // a row that no longer exists becomes row 0.
    int row = view->GetSrchLevelRow();
    if (row < 0 || row >= m_list->GetRowCount())
        row = 0;
    // Must be cleared before the selection below: with the flag still set OnRowSelected would
    // return at once and the edits would keep showing the previous row.
    m_filling = false;
    if (m_list->GetRowCount() > 0) {
        m_list->setCurrentIndex(m_list->model()->index(row, 0));
        m_list->scrollTo(m_list->model()->index(row, 0));
    }
    m_list->setUpdatesEnabled(true);
    ShowEditGroup();
}

// Recolours the existing rows without a rebuild, so the selection, the check marks and edits in
// progress stay untouched.
void CSrchLevelPage::UpdateRowColors()
{
    IWaveView* view = m_host.ActiveWaveView();
    if (!view)
        return;
    m_list->setUpdatesEnabled(false);
    for (int row = 0; row < m_list->GetRowCount(); ++row)
        m_list->SetRowColor(row, view->GetChannelColor(m_list->GetRowKind(row), 0, m_list->GetRowId(row)));
    m_list->setUpdatesEnabled(true);
}

void CSrchLevelPage::UpdateRowLabels()
{
    const CQuonDoc* doc = DocOf(m_host.ActiveWaveView());
    if (!doc)
        return;
    m_list->setUpdatesEnabled(false);
    for (int row = 0; row < m_list->GetRowCount(); ++row) {
        const QString text = RowLabel(*doc, m_list->GetRowKind(row), m_list->GetRowId(row), true);
        if (m_list->GetRowText(row, 0) != text)
            m_list->SetRowText(row, 0, text);
    }
    m_list->setUpdatesEnabled(true);
}

int CSrchLevelPage::CountEnabledRows() const
{
    int n = 0;
    for (int row = 0; row < m_list->GetRowCount(); ++row)
        n += m_list->GetRowCheck(row) ? 1 : 0;
    return n;
}

void CSrchLevelPage::EnableControls()
{
    const bool on = m_host.ActiveWaveView() != nullptr;
    if (!on) {
        // The flag keeps the emptying of the list from saving the edits into a condition.
        m_filling = true;
        m_list->DeleteAllRows();
        m_filling = false;
        ShowEditGroup();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{m_or, m_and, m_reset, m_method, m_pattern, m_filter, m_level,
                                                      m_lower, m_list, m_group, m_methodLabel, m_patternLabel,
                                                      m_filterLabel, m_levelLabel, m_lowerLabel, m_upper,
                                                      m_upperLabel})
        w->setEnabled(on);
    // The parent is the Type group box, which the constructor keeps only in a local variable. It
    // has to be switched too, as a child of a disabled widget is disabled whatever its own
    // setting.
    m_or->parentWidget()->setEnabled(on);
}

// Hides both members of each shared grid place and then shows the one that fits the selected row.
// The filter is not in the list because it applies to all row kinds. With no row selected only the
// filter stays and the title is empty.
void CSrchLevelPage::ShowEditGroup()
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_methodLabel, m_method, m_levelLabel, m_level, m_upperLabel,
                                                      m_upper, m_lowerLabel, m_lower, m_patternLabel, m_pattern})
        w->hide();
    m_group->setTitle({});
    const int row = m_list->GetSelectedRow(0);
    if (row < 0)
        return;
    if (m_list->GetRowKind(row) == kKindLogic) {
        m_patternLabel->show();
        m_pattern->show();
        return;
    }
    // Taken from the combo, not from the condition, so OnRowSelected must load the combo before
    // calling this. Index -1, set there for an unknown method, leaves the method and level fields
    // hidden.
    const int m = m_method->currentIndex();
    if (m < 0 || m > SrchWindowOut)
        return;
    m_methodLabel->show();
    m_method->show();
    if (m == SrchWindowIn || m == SrchWindowOut) {
        for (QWidget* w : std::initializer_list<QWidget*>{m_upperLabel, m_upper, m_lowerLabel, m_lower})
            w->show();
    } else {
        m_levelLabel->show();
        m_level->show();
    }
    if (const CQuonDoc* doc = DocOf(m_host.ActiveWaveView()))
        m_group->setTitle(RowLabel(*doc, m_list->GetRowKind(row), m_list->GetRowId(row), false));
}

// Copies the row's condition into the edits; OnRowDeselected does the reverse. The row is also
// remembered in the view, so that RebuildList can select it again later.
void CSrchLevelPage::OnRowSelected(int row)
{
    if (m_filling)
        return;
    SrchCondition* c = RowCondition(row);
    if (!c)
        return;
    const int ppd = PointsPerDiv();
    if (m_list->GetRowKind(row) == kKindLogic) {
        m_pattern->setCurrentIndex(c->Pattern != 0 ? 1 : 0);
    } else {
        m_method->setCurrentIndex(c->Method >= 0 && c->Method <= SrchWindowOut ? c->Method : -1);
        // The accepted values must change along with the texts. If they kept the previous row's
        // numbers, a refused edit would bring back a level belonging to another channel.
        m_accepted = {c->Level, c->Upper, c->Lower};
        m_level->setText(AcceptedText(c->Level));
        m_upper->setText(AcceptedText(c->Upper));
        m_lower->setText(AcceptedText(c->Lower));
    }
    // The condition stores the filter in samples, so the list position has to be worked out from
    // the document's points per division.
    m_filter->setCurrentIndex(SearchFilterIndex(c->Duration, ppd));
    ShowEditGroup();
    if (IWaveView* view = m_host.ActiveWaveView())
        view->SetSrchLevelRow(row);
}

// Saves the edits into the row being left. This relies on the deselection being reported before
// the selection of the next row, because OnRowSelected overwrites the same edits.
void CSrchLevelPage::OnRowDeselected(int row)
{
    if (m_filling)
        return;
    SrchCondition* c = RowCondition(row);
    if (!c)
        return;
    const std::uint32_t duration = m_host.ActiveWaveView() ? SearchFilterSamples(PointsPerDiv(), m_filter->currentIndex()) : 1;
    if (m_list->GetRowKind(row) == kKindLogic) {
        c->Pattern = std::max(0, m_pattern->currentIndex());
        c->Duration = duration;
    } else if (ValidateEdits()) {
        c->Method = m_method->currentIndex();
        c->Level = m_accepted[0];
        c->Upper = m_accepted[1];
        c->Lower = m_accepted[2];
        c->Duration = duration;
    }
    WriteRowCells(row);
}

void CSrchLevelPage::OnCheckChanged(int row)
{
    if (SrchCondition* c = RowCondition(row))
        c->Enabled = m_list->GetRowCheck(row) ? 1 : 0;
    if (m_host.CurrentTab() == 2)
        m_host.UpdateButtons();
}

void CSrchLevelPage::OnMethodChanged()
{
    const int row = m_list->GetSelectedRow(0);
    SrchCondition* c = RowCondition(row);
    if (c && m_list->GetRowKind(row) != kKindLogic)
        c->Method = m_method->currentIndex();
    // The method decides between a single level and an upper and lower pair, so the visible fields
    // are switched here as well as the row's cells.
    ShowEditGroup();
    WriteRowCells(row);
}

void CSrchLevelPage::OnPatternChanged()
{
    const int row = m_list->GetSelectedRow(0);
    SrchCondition* c = RowCondition(row);
    if (c && m_list->GetRowKind(row) == kKindLogic)
        c->Pattern = m_pattern->currentIndex();
    WriteRowCells(row);
}

void CSrchLevelPage::OnFilterChanged()
{
    const int row = m_list->GetSelectedRow(0);
    if (SrchCondition* c = RowCondition(row))
        c->Duration = m_host.ActiveWaveView() ? SearchFilterSamples(PointsPerDiv(), m_filter->currentIndex()) : 1;
    WriteRowCells(row);
}

void CSrchLevelPage::OnValueEdited()
{
    if (!ValidateEdits())
        return;
    const int row = m_list->GetSelectedRow(0);
    SrchCondition* c = RowCondition(row);
    if (!c || m_list->GetRowKind(row) == kKindLogic)
        return;
    // All three values are stored whichever are visible, so changing between a level and a window
    // method does not lose the hidden ones.
    c->Level = m_accepted[0];
    c->Upper = m_accepted[1];
    c->Lower = m_accepted[2];
    WriteRowCells(row);
}

// Checks the hidden fields too and accepts all three or none. With Level "1.5" and Upper "abc",
// Upper is refused and gets its last value back, m_accepted stays unchanged, and the "1.5" still
// in its field is taken at the next successful check.
bool CSrchLevelPage::ValidateEdits()
{
    QLineEdit* edits[3] = {m_level, m_upper, m_lower};
    std::array<double, 3> values{};
    for (int i = 0; i < 3; ++i) {
        if (!StrictParseDouble(edits[i]->text().toStdString(), values[static_cast<std::size_t>(i)])) {
            Refuse(edits[i], AcceptedText(m_accepted[static_cast<std::size_t>(i)]), QString::fromLatin1(kNotNumeric));
            return false;
        }
    }
    m_accepted = values;
    return true;
}

void CSrchLevelPage::OnReset()
{
    // The conditions are reset before the rebuild because the rows, their check marks and the
    // reselected row's edits are all read from them.
    m_conditions.Reset();
    RebuildList(m_host.ActiveWaveView());
    m_host.UpdateButtons();
}

// ---- DATE/TIME ----

CSrchTimePage::CSrchTimePage(ISrchPageHost& host, QWidget* parent) : CSrchPageBase(host, parent)
{
    auto* grid = new QGridLayout(this);
    const auto edit = [this](const char* name, int width) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaximumWidth(width);
        return e;
    };
    // Stored as year, month, day, hour, minute, seconds, though laid out day first. The other
    // methods use these positions, so the array order must not follow the screen order.
    m_date = {edit("timeYear", 48), edit("timeMonth", 32), edit("timeDay", 32), edit("timeHour", 32),
              edit("timeMinute", 32), edit("timeSeconds", 110)};
    m_dateLabel = new QLabel(QStringLiteral("Date"), this);
    auto* dateRow = new QHBoxLayout;
    // Day / month / year, then hour : minute : seconds.
    dateRow->addWidget(m_date[2]);
    dateRow->addWidget(new QLabel(QStringLiteral("/"), this));
    dateRow->addWidget(m_date[1]);
    dateRow->addWidget(new QLabel(QStringLiteral("/"), this));
    dateRow->addWidget(m_date[0]);
    dateRow->addSpacing(8);
    dateRow->addWidget(m_date[3]);
    dateRow->addWidget(new QLabel(QStringLiteral(":"), this));
    dateRow->addWidget(m_date[4]);
    dateRow->addWidget(new QLabel(QStringLiteral(":"), this));
    dateRow->addWidget(m_date[5]);
    dateRow->addStretch(1);
    grid->addWidget(m_dateLabel, 0, 0);
    grid->addLayout(dateRow, 0, 1);
    m_dateRange = new QLabel(this);
    m_dateRange->setObjectName(QStringLiteral("timeDateRange"));
    grid->addWidget(m_dateRange, 1, 1);

    m_trigLabel = new QLabel(QStringLiteral("Trigger time"), this);
    m_sign = new QComboBox(this);
    m_sign->setObjectName(QStringLiteral("timeSign"));
    m_sign->addItems({QStringLiteral("+"), QStringLiteral("-")});
    m_trig = {edit("timeTrigHours", 48), edit("timeTrigMinutes", 32), edit("timeTrigSeconds", 110)};
    auto* trigRow = new QHBoxLayout;
    trigRow->addWidget(m_sign);
    trigRow->addWidget(m_trig[0]);
    trigRow->addWidget(new QLabel(QStringLiteral(":"), this));
    trigRow->addWidget(m_trig[1]);
    trigRow->addWidget(new QLabel(QStringLiteral(":"), this));
    trigRow->addWidget(m_trig[2]);
    m_pointLabel = new QLabel(QStringLiteral("Point"), this);
    m_point = edit("timePoint", 140);
    trigRow->addWidget(m_pointLabel);
    trigRow->addWidget(m_point);
    m_pointSpin = new CCursorSpin(1140, this);
    // Only the change matters: OnPointSpin works from the text of the Point field, so the spin's
    // own position is dropped.
    connect(m_pointSpin, &CCursorSpin::deltaPos, this, [this](int, int delta) { OnPointSpin(delta); });
    trigRow->addWidget(m_pointSpin);
    trigRow->addStretch(1);
    grid->addWidget(m_trigLabel, 2, 0);
    grid->addLayout(trigRow, 2, 1);
    m_trigRange = new QLabel(this);
    m_trigRange->setObjectName(QStringLiteral("timeTrigRange"));
    grid->addWidget(m_trigRange, 3, 1);
    m_reset = new QPushButton(QStringLiteral("Re&set"), this);
    m_reset->setObjectName(QStringLiteral("timeReset"));
    grid->addWidget(m_reset, 4, 1, Qt::AlignRight);
    grid->setRowStretch(5, 1);
    // Point has no change handler; GetTriggerRelativeIndex reads its text when asked. It therefore
    // needs a readable number from the start.
    m_point->setText(QStringLiteral("0"));

    for (int i = 0; i < 6; ++i)
        connect(m_date[static_cast<std::size_t>(i)], &QLineEdit::editingFinished, this, &CSrchTimePage::ApplyDate);
    for (int i = 0; i < 3; ++i)
        connect(m_trig[static_cast<std::size_t>(i)], &QLineEdit::editingFinished, this, &CSrchTimePage::ApplyTrigger);
    connect(m_sign, &QComboBox::activated, this, &CSrchTimePage::ApplyTrigger);
    connect(m_reset, &QPushButton::clicked, this, &CSrchTimePage::OnReset);
}

// Sets the state only. The fields show it after Refresh, which needs a document because the date
// form is worked out from its trigger time.
void CSrchTimePage::Init(const SrchDlgSettings& s)
{
    m_target = s.timePos;
    m_eventTrace = s.eventTrace;
    m_eventTime = s.eventTime;
}

void CSrchTimePage::StoreTo(SrchDlgSettings& s) const
{
    s.timePos = m_target;
    s.eventTrace = m_eventTrace;
    s.eventTime = m_eventTime;
}

const CQuonDoc* CSrchTimePage::Document() const { return DocOf(m_host.ActiveWaveView()); }

// Two sources feed the result: with external sampling the typed point number, otherwise m_target
// and the sampling period. It is -1 without a document and 0 when the point text is not a whole
// number.
std::int64_t CSrchTimePage::GetTriggerRelativeIndex() const
{
    const CQuonDoc* doc = Document();
    if (!doc)
        return -1;
    const CWaveHeadInfo& head = doc->Header(0);
    const std::int64_t trigger = head.GetTriggerPosition();
    if (head.IsExternalSampling()) {
        std::int64_t n = 0;
        if (!StrictParseInt64(m_point->text().toStdString(), n))
            return 0;
        return SrchTriggerRelativePoint(n, trigger);
    }
    return SrchTriggerRelativeIndex(m_target, head.GetSamplingPeriod(), trigger);
}

std::int64_t CSrchTimePage::GetTargetIndex() const
{
    const std::int64_t i = GetTriggerRelativeIndex();
    const CQuonDoc* doc = Document();
    // A negative index, such as the -1 for no document, is passed on unclamped so the caller can
    // still see it.
    if (i < 0 || !doc)
        return i;
    // Widened before subtracting, as an unsigned zero length would wrap round to a huge number.
    // With 1000 samples an index of 1500 becomes 999; with none, last is -1 and the outer max
    // makes the result 0.
    const std::int64_t last = static_cast<std::int64_t>(doc->Header(0).DataLength) - 1;
    return std::max<std::int64_t>(0, std::min(i, last));
}

// Both forms are derived from m_target, which is how an edit in one shows up in the other. The
// texts written are also recorded as the accepted ones, which ValidateFields uses for restoring
// fields and for recognising a row without a date.
void CSrchTimePage::ShowForms()
{
    const CQuonDoc* doc = Document();
    if (!doc)
        return;
    const CWaveHeadInfo& head = doc->Header(0);
    const SrchDateFields d = TargetToDateFields(head.TriggerDateTime, doc->GetTriggerTimeFraction(), m_target);
    const int ints[5] = {d.year, d.month, d.day, d.hour, d.minute};
    // A time the calendar does not reach has no date: the fields say so as the range label does.
    for (int i = 0; i < 5; ++i)
        m_dateAccepted[static_cast<std::size_t>(i)] = d.valid ? QString::number(ints[i]) : QString::fromLatin1(kNoDate);
    m_dateAccepted[5] = d.valid ? Fixed(d.seconds, 9) : QString::fromLatin1(kNoDate);
    for (int i = 0; i < 6; ++i)
        SetTextIfChanged(m_date[static_cast<std::size_t>(i)], m_dateAccepted[static_cast<std::size_t>(i)]);
    const SrchTriggerFields t = TargetToTriggerFields(m_target);
    m_sign->setCurrentIndex(t.sign);
    m_trigAccepted = {QString::number(t.hours), QString::number(t.minutes), Fixed(t.seconds, 9)};
    for (int i = 0; i < 3; ++i)
        SetTextIfChanged(m_trig[static_cast<std::size_t>(i)], m_trigAccepted[static_cast<std::size_t>(i)]);
}

// Checks both forms whichever one is being applied, in the order of the table, and stops at the
// first bad field. Each rule points at the accepted text, so the restored value is the one
// ShowForms last recorded.
bool CSrchTimePage::ValidateFields(bool applyingDate)
{
    struct Rule {
        QLineEdit* edit;
        const QString* last;
        bool integer;
        double low;
        double high;
    };
    // Stands for "no upper limit". It also selects the message below: an integer field with a real
    // limit names its range, the others ask for a number.
    const double any = 1e300;
    // The date fields take only what the calendar holds: years 100 to 9999 and at most its span in seconds.
    const Rule rules[] = {
        {m_date[0], &m_dateAccepted[0], true, 100, 9999},
        {m_date[1], &m_dateAccepted[1], true, 1, 12},
        {m_date[2], &m_dateAccepted[2], true, 1, 31},
        {m_date[3], &m_dateAccepted[3], true, 0, 24},
        {m_date[4], &m_dateAccepted[4], true, 0, 60},
        {m_date[5], &m_dateAccepted[5], false, 0, SrchLargestDateSeconds()},
        {m_trig[0], &m_trigAccepted[0], true, 0, any},   {m_trig[1], &m_trigAccepted[1], true, 0, any},
        {m_trig[2], &m_trigAccepted[2], false, 0, any},
    };
    for (const Rule& r : rules) {
        // A date row left showing that there is no date stands aside while the trigger time is applied.
        if (!applyingDate && *r.last == QLatin1String(kNoDate) && r.edit->text() == *r.last)
            continue;
        const std::string text = r.edit->text().toStdString();
        double v = 0.0;
        bool ok = false;
        if (r.integer) {
            // Parsed as 32 bits and then widened; a double holds every 32-bit integer exactly, so
            // the range test below is not affected by rounding.
            std::int32_t n = 0;
            ok = StrictParseInt(text, n);
            v = n;
        } else {
            ok = StrictParseDouble(text, v);
        }
        if (!ok || v < r.low || v > r.high) {
            // The last value comes back as the user last saw it accepted.
            const QString why = r.integer && r.high < any
                                    ? QString::fromStdString(FormatString(20108, static_cast<long long>(r.low), static_cast<long long>(r.high)))
                                    : QString::fromLatin1(kNotNumeric);
            // Seconds are recorded with nine decimals, so "12.500000000" comes back as "12.5".
            // Whole-number fields are restored without any stripping.
            Refuse(r.edit, r.integer ? *r.last : QString::fromStdString(StripTrailingZeros(r.last->toStdString())), why);
            return false;
        }
    }
    return true;
}

// Runs from text to m_target and back to text. Rewriting through ShowForms updates the trigger
// form and puts the date fields into the form in which ValidateFields expects them.
void CSrchTimePage::ApplyDate()
{
    const CQuonDoc* doc = Document();
    if (!doc || !ValidateFields(true))
        return;
    SrchDateFields f;
    f.year = m_date[0]->text().toInt();
    f.month = m_date[1]->text().toInt();
    f.day = m_date[2]->text().toInt();
    f.hour = m_date[3]->text().toInt();
    f.minute = m_date[4]->text().toInt();
    StrictParseDouble(m_date[5]->text().toStdString(), f.seconds);
    const std::optional<double> target =
        DateFieldsToTarget(doc->Header(0).TriggerDateTime, doc->GetTriggerTimeFraction(), f);
    if (!target) {
        // A day the month does not have, or a date the seconds carry beyond the calendar: refused like a
        // malformed field, in the seconds when they alone take the date out.
        f.seconds = 0.0;
        // Tries the same date again with zero seconds. If that exists, the seconds alone carried
        // it too far and their field is refused; if not, as with 31 in a 30-day month, the day is
        // refused.
        const bool bySeconds = DateFieldsToTarget(doc->Header(0).TriggerDateTime, doc->GetTriggerTimeFraction(), f).has_value();
        const QString why = QStringLiteral("There is no such date.");
        if (bySeconds)
            Refuse(m_date[5], QString::fromStdString(StripTrailingZeros(m_dateAccepted[5].toStdString())), why);
        else
            Refuse(m_date[2], m_dateAccepted[2], why);
        return;
    }
    m_target = *target;
    ShowForms();
}

// The counterpart of ApplyDate for the trigger-relative form. It needs no second check, since
// TriggerFieldsToTarget yields a plain number; a time with no calendar date simply makes ShowForms
// put the marker in the date fields.
void CSrchTimePage::ApplyTrigger()
{
    if (!Document() || !ValidateFields(false))
        return;
    SrchTriggerFields f;
    f.sign = m_sign->currentIndex() == 1 ? 1 : 0;
    f.hours = m_trig[0]->text().toInt();
    f.minutes = m_trig[1]->text().toInt();
    StrictParseDouble(m_trig[2]->text().toStdString(), f.seconds);
    m_target = TriggerFieldsToTarget(f);
    ShowForms();
}

void CSrchTimePage::RefreshRangeLabels()
{
    const CQuonDoc* doc = Document();
    if (!doc) {
        m_dateRange->clear();
        m_trigRange->clear();
        return;
    }
    const CWaveHeadInfo& head = doc->Header(0);
    // The length is unsigned, so an empty recording has to be caught before subtracting 1; both
    // ends of the range then refer to sample 0.
    const std::uint32_t last = head.DataLength > 0 ? head.DataLength - 1 : 0;
    const auto oneLine = [](std::string text) {
        QString s = QString::fromStdString(text);
        // The pair has to be replaced first: "A\r\nB" then becomes "A B", while replacing the line
        // feed alone would leave the carriage return in the label.
        s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        s.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return s;
    };
    m_dateRange->setText('[' + oneLine(doc->FormatDateTimeText(0, 0)) + "]-[" + oneLine(doc->FormatDateTimeText(last, 0)) + ']');
    const std::int64_t trigger = head.GetTriggerPosition();
    const double period = head.GetSamplingPeriod();
    m_trigRange->setText('[' + QString::fromStdString(SrchTriggerRelativeText(0, trigger, period)) + "]-[" +
                         QString::fromStdString(SrchTriggerRelativeText(last, trigger, period)) + ']');
}

void CSrchTimePage::Refresh()
{
    RefreshRangeLabels();
    ShowForms();
}

// Switches between the time fields and the Point field according to the document's sampling.
// Without a document the time fields are shown, disabled by EnableControls.
void CSrchTimePage::ApplySamplingLayout()
{
    const CQuonDoc* doc = Document();
    const bool external = doc && doc->Header(0).IsExternalSampling();
    for (QLineEdit* e : m_date)
        if (external)
            e->setEnabled(false);
    m_dateLabel->setEnabled(!external && doc);
    m_dateRange->setEnabled(!external && doc);
    for (QWidget* w : std::initializer_list<QWidget*>{m_sign, m_trig[0], m_trig[1], m_trig[2], m_trigRange})
        w->setVisible(!external);
    m_pointLabel->setVisible(external);
    m_point->setVisible(external);
    m_pointSpin->setVisible(external);
}

// Steps the point number while keeping it on a recorded sample. The delta is subtracted, so a
// delta of -1 turns 5 into 6.
void CSrchTimePage::OnPointSpin(int delta)
{
    const CQuonDoc* doc = Document();
    if (!doc)
        return;
    const CWaveHeadInfo& head = doc->Header(0);
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    const std::int64_t trigger = head.GetTriggerPosition();
    // Points count from the trigger. With the trigger at sample 300 of 1000, the range runs from
    // -300 for the first sample to 699 for the last, and 699 stepped by -1 stays at 699. Both ends
    // are also held within 32 bits.
    const std::int64_t low = std::clamp<std::int64_t>(-trigger, kMin, kMax);
    const std::int64_t high = std::clamp<std::int64_t>(static_cast<std::int64_t>(head.DataLength) - trigger - 1, kMin, kMax);
    std::int64_t n = 0;
    // Text that is not a whole number counts as 0, so the first step replaces it with a usable
    // value.
    if (!StrictParseInt64(m_point->text().toStdString(), n))
        n = 0;
    // std::clamp requires its lower bound not to exceed the upper one. For an empty recording high
    // is one below low, and the max makes the two equal.
    n = std::clamp<std::int64_t>(n - delta, low, std::max(low, high));
    m_point->setText(QString::number(n));
}

// Enables everything first, then fills in the values, and finally lets ApplySamplingLayout take
// away what the sampling kind does not use. Without a document the time fields are emptied but
// m_target is kept, so the same time shows again when a document returns.
void CSrchTimePage::EnableControls()
{
    const bool on = Document() != nullptr;
    for (QWidget* w : std::initializer_list<QWidget*>{m_date[0], m_date[1], m_date[2], m_date[3], m_date[4], m_date[5],
                                                      m_sign, m_trig[0], m_trig[1], m_trig[2], m_reset, m_dateLabel,
                                                      m_trigLabel, m_point, m_pointSpin, m_pointLabel, m_dateRange, m_trigRange})
        w->setEnabled(on);
    if (on) {
        Refresh();
    } else {
        for (QLineEdit* e : m_date)
            e->clear();
        for (QLineEdit* e : m_trig)
            e->clear();
        m_sign->setCurrentIndex(0);
        m_dateRange->clear();
        m_trigRange->clear();
    }
    ApplySamplingLayout();
}

// Zero is the trigger itself. Both the target and the point are cleared because
// GetTriggerRelativeIndex uses one or the other depending on the sampling.
void CSrchTimePage::OnReset()
{
    m_target = 0.0;
    m_point->setText(QStringLiteral("0"));
    Refresh();
}

}  // namespace quon
