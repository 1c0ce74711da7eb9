/*
 * Runs a modal editor for channel scaling, units and comments, shown eight lines at a time. The
 * constructor builds the widgets, loads the model's rows and shows the first tab; from then on
 * edits live in the widgets until StoreLines copies the shown tab back into its rows, on a tab
 * change or on Apply. Apply then lets the model write the changed rows into the header and tells
 * the document. m_filling is the shared guard: while it is true, text and mode changes count as
 * the program's own and mark nothing as changed. Pending edits must be finished by moving the
 * focus before rows are stored or the tab is switched.
 */
#include "settings/channel_settings_dlg.h"

#include "settings/dialog_parts.h"

#include "document/quon_doc.h"
#include "formats/wave_head_info.h"
#include "platform/column_fit.h"
#include "platform/num_spin_ctrl.h"
#include "platform/text_codec.h"
#include "ports/variable_limits.h"
#include "settings/comment_edit.h"
#include "settings/dialog_parts.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QShortcut>
#include <QTabBar>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>

namespace quon {

namespace {

// The largest EU/V and Offset, 9.9999e9, still fits the one exponent digit these two spins start
// with; the point fields reach exponent 29 and so need two.
constexpr double kRatioLimit = 9999900000.0;
constexpr double kPointLimit = 9.9999e29;

// Exponent digits that show `value` without changing its magnitude, at least `least`.
int ExponentDigitsFor(double value, int least)
{
    // log10 has no usable result for zero, infinity or NaN, so these take the minimum. Otherwise
    // 2.5e12 has exponent 12 and gets 2 digits, 0.00025 has exponent -4 and gets 1, or 2 when
    // `least` is 2.
    if (value == 0.0 || !std::isfinite(value))
        return least;
    const int exponent = std::abs(static_cast<int>(std::floor(std::log10(std::fabs(value)))));
    const int digits = exponent >= 100 ? 3 : exponent >= 10 ? 2 : 1;
    return std::max(least, digits);
}

}  // namespace

// The order matters: widgets first, then length limits, rows and tabs, then the first fill, and
// only after that the tab signal and the phrase lists. m_model works directly on header 0 of the
// document, so `doc` must outlive the dialog.
CChannelSettingsDlg::CChannelSettingsDlg(CQuonDoc& doc, Profile& profile, const std::string& programFolder,
                                         QWidget* parent)
    : QDialog(parent), m_doc(doc), m_model(doc.Header(0)), m_comments(profile), m_units(profile)
{
    setWindowTitle(QStringLiteral("Channel settings"));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabBar(this);
    // A click on a tab therefore leaves the focus in the field being edited, which is why
    // OnTabChanged has to move it itself.
    m_tabs->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_tabs);

    auto* grid = new QGridLayout;
    // Columns: label, scaling, unit, EU/V, Offset, "P1", Volt P1, ">", Scale P1, "P2", Volt P2, ">",
    // Scale P2, comment, reset.
    const char* titles[] = {"", "Scaling", "Unit", "EU/V", "Offset", "", "Volt P1", "", "Scale P1",
                            "", "Volt P2", "", "Scale P2", "Comment", ""};
    for (int c = 0; c < 15; ++c)
        if (*titles[c])
            grid->addWidget(new QLabel(QString::fromLatin1(titles[c]), this), 0, c);
    layout->addLayout(grid);
    for (int i = 0; i < kChSetLines; ++i) {
        BuildLine(i);
        Line& l = m_lines[static_cast<std::size_t>(i)];
        // One widget per grid column, in the order of `titles`. The pointTexts indices jump (0, 2,
        // 1, 3) because that array holds both "P" labels first and then both ">" signs.
        QWidget* row[] = {l.label, l.combo, l.unit, l.spins[SpinRatio], l.spins[SpinOffset], l.pointTexts[0],
                          l.spins[SpinVoltP1], l.pointTexts[2], l.spins[SpinScaleP1], l.pointTexts[1],
                          l.spins[SpinVoltP2], l.pointTexts[3], l.spins[SpinScaleP2], l.comment, l.reset};
        for (int c = 0; c < 15; ++c)
            grid->addWidget(row[c], i + 1, c);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_apply = new QPushButton(QStringLiteral("&Apply"), this);
    // Enter takes OK from any field, as in every other dialog; no other button takes the default with the focus.
    for (QPushButton* b : {m_ok, m_cancel, m_apply}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    m_ok->setDefault(true);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &CChannelSettingsDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CChannelSettingsDlg::reject);
    connect(m_apply, &QPushButton::clicked, this, &CChannelSettingsDlg::OnApply);

    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    next->setContext(Qt::WidgetWithChildrenShortcut);
    connect(next, &QShortcut::activated, this, [this] { StepTab(1); });
    // Qt usually reports Shift+Tab as Key_Backtab, but both spellings are registered so that
    // stepping back works whichever one arrives.
    for (QKeyCombination keys : {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, Qt::CTRL | Qt::SHIFT | Qt::Key_Tab}) {
        auto* previous = new QShortcut(QKeySequence(keys), this);
        previous->setContext(Qt::WidgetWithChildrenShortcut);
        connect(previous, &QShortcut::activated, this, [this] { StepTab(-1); });
    }

    // Tabs, rows, the first tab shown.
    const CWaveHeadInfo& head = doc.Header(0);
    // The limits come before the first ShowLines, since setMaxLength cuts text that is already in
    // the field. At least one character is allowed even if the header reports 0.
    for (Line& l : m_lines) {
        l.comment->setMaxLength(std::max(1, head.GetCommentMaxLength()));
        l.unit->setMaxLength(std::max(1, head.GetUnitMaxLength()));
    }
    m_model.LoadRows();
    m_tabTable = m_model.BuildTabs();
    for (const ChannelSettingTab& tab : m_tabTable)
        m_tabs->addTab(DecodeText(tab.text));
    // Set by hand because currentChanged is not connected yet. Adding the first tab already emits
    // that signal, and OnTabChanged would then try to store lines that were never filled.
    m_shownTab = m_tabTable.empty() ? -1 : 0;
    ShowLines();
    connect(m_tabs, &QTabBar::currentChanged, this, &CChannelSettingsDlg::OnTabChanged);
    m_apply->setEnabled(false);

    m_comments.Init(CommentModeComments, "History", "Comment", programFolder, "Comment.txt");
    m_units.Init(CommentModeUnits, "History", "Eu", programFolder, "Unit.txt");
    // The edits only borrow the lists of the two managers, which are members of this dialog. A
    // chosen comment phrase goes in at the caret, while a chosen unit replaces the old one.
    for (Line& l : m_lines) {
        l.comment->Link(m_comments);
        l.comment->SetReplaceWholeText(false);
        l.unit->Link(m_units);
        l.unit->SetReplaceWholeText(true);
    }
}

CChannelSettingsDlg::~CChannelSettingsDlg() = default;

// Creates the widgets of line `i` and connects them with the line number captured, not a channel:
// which row a line stands for is looked up through the shown tab each time a signal fires. The
// grid positions are given by the constructor.
void CChannelSettingsDlg::BuildLine(int i)
{
    Line& l = m_lines[static_cast<std::size_t>(i)];
    l.label = new QLabel(this);
    l.combo = new QComboBox(this);
    l.combo->addItems({QStringLiteral("OFF"), QStringLiteral("RATIO"), QStringLiteral("POINT")});
    l.unit = new CCommentEdit(this);
    l.comment = new CCommentEdit(this);
    for (int f = 0; f < SpinCount; ++f) {
        auto* spin = new CNumSpinCtrl(this);
        spin->SetDecimals(29);
        spin->SetFormat(NumSpinModel::ExponentFormat);
        if (f <= SpinOffset) {
            spin->SetRange(-kRatioLimit, kRatioLimit);
            spin->Model().SetExponentDigits(1);
        } else {
            spin->SetRange(-kPointLimit, kPointLimit);
        }
        l.spins[static_cast<std::size_t>(f)] = spin;
        // The focus test keeps text changes in a spin the user is not in from marking the row.
        // Steps made with the spin's arrows come in through ValueSpun instead.
        connect(spin->GetEdit(), &QLineEdit::textChanged, this, [this, i, spin] {
            if (!m_filling && spin->hasFocus())
                OnLineChanged(i);
        });
        connect(spin, &CNumSpinCtrl::ValueSpun, this, [this, i] { OnLineChanged(i); });
        // Leaving EU/V or Offset recomputes the two scale values; leaving any of the four point
        // fields recomputes EU/V and Offset.
        connect(spin, &QAbstractSpinBox::editingFinished, this, [this, i, f] {
            if (!m_filling)
                OnCoupledEdit(i, f <= SpinOffset);
        });
    }
    l.pointTexts = {new QLabel(QStringLiteral("P1"), this), new QLabel(QStringLiteral("P2"), this),
                    new QLabel(QStringLiteral(">"), this), new QLabel(QStringLiteral(">"), this)};
    l.reset = new QPushButton(QStringLiteral("reset"), this);
    l.reset->setAutoDefault(false);

    connect(l.combo, &QComboBox::currentIndexChanged, this, [this, i] {
        if (m_filling)
            return;
        // The mode is put into the row at once, unlike the other fields, which wait for
        // StoreLines. EnableLine then opens the fields that belong to the new mode.
        if (ChannelSettingRow* row = RowOfLine(i))
            row->scalingMode = Combo(i)->currentIndex();
        EnableLine(i);
        OnLineChanged(i);
    });
    for (CCommentEdit* edit : {l.unit, l.comment}) {
        // Every text the program puts here is put while filling; any other is the user's, also one dropped
        // from another program while the dialog is not the active window (the field has no focus then).
        connect(edit, &QLineEdit::textChanged, this, [this, i] {
            if (!m_filling)
                OnLineChanged(i);
        });
        // setText clears the undo history, so undo is available only after an edit by the user.
        // Text that was merely displayed is thus kept out of the history. The "unit" property is
        // read when the signal fires, so setting it after this connection is early enough.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
            if (edit->isUndoAvailable())
                (edit->property("unit").toBool() ? m_units : m_comments)
                    .AddHistory(EncodeText(edit->text()));
        });
    }
    l.unit->setProperty("unit", true);
    connect(l.reset, &QPushButton::clicked, this, [this, i] { OnReset(i); });
}

const ChannelSettingTab* CChannelSettingsDlg::CurrentTab() const
{
    // Null when there are no tabs at all (m_shownTab is -1); callers must be ready for it.
    if (m_shownTab < 0 || m_shownTab >= static_cast<int>(m_tabTable.size()))
        return nullptr;
    return &m_tabTable[static_cast<std::size_t>(m_shownTab)];
}

ChannelSettingRow* CChannelSettingsDlg::RowOfLine(int line)
{
    const ChannelSettingTab* tab = CurrentTab();
    return tab ? m_model.RowOf(*tab, line) : nullptr;
}

// Shows the six numbers of `row` in SpinField order, or blanks when the line has no scaling. It
// relies on l.flags being up to date for the current tab.
void CChannelSettingsDlg::ShowSpins(int line, const ChannelSettingRow& row)
{
    Line& l = m_lines[static_cast<std::size_t>(line)];
    const double values[SpinCount] = {row.ratio, row.offset, row.voltP1, row.voltP2, row.scaleP1, row.scaleP2};
    // Saved and put back rather than cleared, because ShowLines calls this with the guard already
    // up and needs it to stay up for its remaining lines.
    const bool saved = m_filling;
    m_filling = true;
    for (int f = 0; f < SpinCount; ++f) {
        CNumSpinCtrl* spin = l.spins[static_cast<std::size_t>(f)];
        if (!l.flags.scalingAvailable) {
            spin->SetBlank();
            continue;
        }
        spin->ClearBlank();
        // The digits are set before the value so that the number is formatted with enough room for
        // its exponent.
        spin->Model().SetExponentDigits(ExponentDigitsFor(values[f], f <= SpinOffset ? 1 : 2));
        spin->SetValue(values[f], false);
    }
    m_filling = saved;
}

void CChannelSettingsDlg::ReadSpins(int line, ChannelSettingRow& row)
{
    Line& l = m_lines[static_cast<std::size_t>(line)];
    // The spins of such a line are blank, so the row keeps the numbers it was loaded with.
    if (!l.flags.scalingAvailable)
        return;
    double* fields[SpinCount] = {&row.ratio, &row.offset, &row.voltP1, &row.voltP2, &row.scaleP1, &row.scaleP2};
    const bool saved = m_filling;
    m_filling = true;
    for (int f = 0; f < SpinCount; ++f) {
        CNumSpinCtrl* spin = l.spins[static_cast<std::size_t>(f)];
        // Enough exponent digits for what was typed, so that reading it keeps its magnitude.
        const double typed = spin->Model().ParseValue(spin->GetEdit()->text().toStdString());
        spin->Model().SetExponentDigits(ExponentDigitsFor(typed, f <= SpinOffset ? 1 : 2));
        *fields[f] = spin->GetValue();
    }
    m_filling = saved;
}

// Fills all eight lines from the rows of the shown tab. Lines without a loaded row, and the
// scaling part of logic lines, are filled from an empty row, so nothing of the previous tab
// remains.
void CChannelSettingsDlg::ShowLines()
{
    m_filling = true;
    const ChannelSettingTab* tab = CurrentTab();
    for (int i = 0; i < kChSetLines; ++i) {
        Line& l = m_lines[static_cast<std::size_t>(i)];
        static const ChannelSettingRow kEmpty{};
        ChannelSettingRow* found = tab ? m_model.RowOf(*tab, i) : nullptr;
        const ChannelSettingRow& row = found && found->loaded ? *found : kEmpty;
        // Must come before ShowSpins and EnableLine, which both read these flags.
        l.flags = tab ? m_model.LineOf(*tab, i) : ChannelSettingLine{};
        const bool logic = tab && tab->kind == 1;
        l.label->setText(DecodeText(l.flags.label));
        l.comment->setText(DecodeText(row.comment));
        l.combo->setCurrentIndex(logic ? 0 : row.scalingMode);
        l.unit->setText(logic ? QString() : DecodeText(row.unit));
        ShowSpins(i, logic ? kEmpty : row);
        EnableLine(i);
    }
    m_filling = false;
    FitTextFields();
}

void CChannelSettingsDlg::FitTextFields()
{
    // Comments and units of every line show whole: each column of fields is as wide as its widest text,
    // and stays so when another tab has shorter ones.
    for (const bool unit : {false, true}) {
        int room = unit ? m_unitRoom : m_commentRoom;
        for (const Line& l : m_lines) {
            const QLineEdit* edit = unit ? l.unit : l.comment;
            room = std::max(room, edit->fontMetrics().horizontalAdvance(edit->text()) + 1);
        }
        (unit ? m_unitRoom : m_commentRoom) = room;
        for (Line& l : m_lines) {
            QLineEdit* edit = unit ? l.unit : l.comment;
            edit->setMinimumWidth(std::max(edit->minimumWidth(), LineEditWidthFor(*edit, room)));
        }
    }
}

void CChannelSettingsDlg::EnableLine(int line)
{
    Line& l = m_lines[static_cast<std::size_t>(line)];
    const ChannelSettingTab* tab = CurrentTab();
    // Kind 1 is a logic tab, where only comments can be edited. There, and on lines without
    // scaling, the mode counts as 0 whatever the combo box shows.
    const bool scaling = l.flags.scalingAvailable && tab && tab->kind != 1;
    const int mode = scaling ? l.combo->currentIndex() : 0;
    const bool ratio = mode == ScalingModeRatio, point = mode == ScalingModePoint;
    l.label->setEnabled(l.flags.scalingAvailable || l.flags.commentEditable || l.flags.unitEditable || ratio || point);
    l.combo->setEnabled(scaling);
    l.comment->setEnabled(l.flags.commentEditable);
    // A unit can be edited whenever RATIO or POINT is chosen, even if the line itself does not
    // offer it.
    l.unit->setEnabled(l.flags.unitEditable || ratio || point);
    l.spins[SpinRatio]->setEnabled(ratio);
    l.spins[SpinOffset]->setEnabled(ratio);
    for (int f = SpinVoltP1; f < SpinCount; ++f)
        l.spins[static_cast<std::size_t>(f)]->setEnabled(point);
    for (QWidget* w : l.pointTexts)
        w->setEnabled(point);
    l.reset->setEnabled(ratio || point);
}

// Copies the widgets into the rows of the tab m_shownTab names, so it must run before m_shownTab
// moves on. It does not mark rows as changed; that has been done as the user edited.
void CChannelSettingsDlg::StoreLines()
{
    const ChannelSettingTab* tab = CurrentTab();
    if (!tab)
        return;
    for (int i = 0; i < kChSetLines; ++i) {
        ChannelSettingRow* row = m_model.RowOf(*tab, i);
        if (!row || !row->loaded)
            continue;
        Line& l = m_lines[static_cast<std::size_t>(i)];
        row->comment = EncodeText(l.comment->text());
        // On a logic tab the unit and scaling fields are only cleared placeholders and must not
        // reach the row.
        if (tab->kind == 1)
            continue;
        row->scalingMode = l.combo->currentIndex();
        row->unit = EncodeText(l.unit->text());
        ReadSpins(i, *row);
    }
}

CNumSpinCtrl* CChannelSettingsDlg::SpinWithoutNumber(int line) const
{
    for (int i = 0; i < kChSetLines; ++i) {
        if (line >= 0 && i != line)
            continue;
        for (CNumSpinCtrl* spin : m_lines[static_cast<std::size_t>(i)].spins)
            if (!spin->Model().HasTypedValue())
                return spin;
    }
    return nullptr;
}

bool CChannelSettingsDlg::SpinsHoldNumbers()
{
    CNumSpinCtrl* spin = SpinWithoutNumber();
    if (!spin)
        return true;
    ShowEnterNumericValue(this, &m_doc.Messages());
    spin->setFocus();
    spin->GetEdit()->selectAll();
    return false;
}

void CChannelSettingsDlg::OnTabChanged(int index)
{
    // Taking the focus away ends the pending edit, so its editingFinished handler still runs
    // against the old tab, as m_shownTab has not changed yet.
    m_ok->setFocus();
    if (!SpinsHoldNumbers()) {
        // The text stays where the user typed it, to be corrected.
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(m_shownTab);
        return;
    }
    StoreLines();
    m_shownTab = index;
    ShowLines();
}

void CChannelSettingsDlg::StepTab(int delta)
{
    const int count = m_tabs->count();
    // Adding `count` keeps the left side of the remainder from going negative: with 3 tabs,
    // stepping back from 0 gives (0 - 1 + 3) % 3 = 2, and stepping on from 2 gives 0.
    if (count > 0)
        m_tabs->setCurrentIndex((m_tabs->currentIndex() + delta + count) % count);
}

void CChannelSettingsDlg::OnLineChanged(int line)
{
    if (ChannelSettingRow* row = RowOfLine(line); row && row->loaded)
        row->changed = 1;
    m_apply->setEnabled(true);
}

// Keeps the two descriptions of the same straight line in step: the side just edited is read and
// the other is derived from it. The row is not marked here, since typing or spinning has already
// done that through OnLineChanged.
void CChannelSettingsDlg::OnCoupledEdit(int line, bool ratioSide)
{
    ChannelSettingRow* row = RowOfLine(line);
    if (!row || !row->loaded || !m_lines[static_cast<std::size_t>(line)].flags.scalingAvailable)
        return;
    // A text that is no number waits for Apply or OK, which refuse it.
    if (SpinWithoutNumber(line))
        return;
    ReadSpins(line, *row);
    if (ratioSide)
        ApplyRatioRule(*row);
    else
        ApplyTwoPointRule(*row);
    ShowSpins(line, *row);
}

void CChannelSettingsDlg::OnReset(int line)
{
    const ChannelSettingTab* tab = CurrentTab();
    ChannelSettingRow* row = RowOfLine(line);
    if (!tab || tab->kind == 1 || !row || !row->loaded)
        return;
    // Only numbers and unit are reset; the chosen mode stays. The spins of the line are not read
    // first, so a text there that is no number is simply overwritten.
    ResetScaling(*row, m_model.NaturalUnit(tab->kind, tab->firstChannel + line));
    m_filling = true;
    m_lines[static_cast<std::size_t>(line)].unit->setText(DecodeText(row->unit));
    m_filling = false;
    ShowSpins(line, *row);
    // Marked by hand, because the changes above were made with m_filling up and their handlers
    // ignored them.
    row->changed = 1;
    m_apply->setEnabled(true);
}

bool CChannelSettingsDlg::Apply()
{
    if (!SpinsHoldNumbers())
        return false;
    // Only the shown tab still has to be stored; the others were stored when they were left.
    StoreLines();
    std::vector<IVariableLimits*> views;
    // FindView is asked with rising `n` until it returns null. Views that do not implement
    // IVariableLimits are left out.
    for (int kind : {DocViewWave, DocViewXy})
        for (int n = 0; IDocView* view = m_doc.FindView(kind, n); ++n)
            if (auto* limits = dynamic_cast<IVariableLimits*>(view))
                views.push_back(limits);
    m_model.ApplyRows(views);
    m_doc.OnChannelScalingChanged();
    m_doc.UpdateToolDlgs(0);
    m_apply->setEnabled(false);
    m_ok->setFocus();
    // The dialog saves the phrase histories only here, so Cancel on its own does not save them.
    m_comments.SaveHistory();
    m_units.SaveHistory();
    return true;
}

void CChannelSettingsDlg::OnApply()
{
    // A pending coupled edit is finished first.
    m_ok->setFocus();
    Apply();
}

void CChannelSettingsDlg::accept()
{
    // Enter can trigger OK while a field still has the focus; moving it finishes the coupled edit
    // before the rows are stored. The dialog stays open when Apply refuses a text.
    m_ok->setFocus();
    if (Apply())
        QDialog::accept();
}

std::function<void(CQuonDoc&)> MakeChannelSettingsRunner(Profile& profile, std::string programFolder)
{
    // `profile` is captured by reference and must outlive the returned function, while the folder
    // is held by the function itself. The parent window is looked up anew at each run.
    return [&profile, folder = std::move(programFolder)](CQuonDoc& doc) {
        CChannelSettingsDlg dlg(doc, profile, folder, QApplication::activeWindow());
        dlg.exec();
    };
}

}  // namespace quon
