/*
 * Edits how one channel is drawn vertically, keeping the values in the active view and not in the
 * page. The load methods set m_kind and m_channel, which every later read and write uses. An edit
 * reads the stored values, overwrites the fields of its mode, stores them back, updates the
 * window's rows, then redraws and shows the result again. Showing writes to the same controls that
 * start an edit, so m_loading, blocked signals and user-only signals keep it from looping. Redraws
 * go at once or through a single-shot timer, with m_pending telling that one is due.
 */
#include "tools/ch_set_wave_page.h"

#include "common/locale.h"
#include "common/number_parse.h"
#include "common/zoom_tables.h"
#include "document/quon_doc.h"
#include "formats/wave_head_info.h"
#include "platform/num_spin_ctrl.h"
#include "ports/wave_view_services.h"
#include "settings/core/zoom_text.h"
#include "tools/ch_set_dlg.h"
#include "tools/cursor_spin.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>

#include <cmath>

namespace quon {
namespace {

constexpr double kValueLimit = 9.9999e29;
constexpr const char* kNotNumeric = "Enter a numeric value.";

// The object name is the control id in decimal. RememberFocus turns it back into a number and
// RestoreFocus finds the widget by it.
template <class W>
W* Named(W* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

}  // namespace

CChSetWavePage::CChSetWavePage(CChSetDlg& owner, QWidget* parent) : QWidget(parent), m_owner(owner)
{
    m_timer = new QTimer(this);
    // Each start() begins the wait again, so a run of quick steps ends in one redraw.
    m_timer->setSingleShot(true);
    m_timer->setInterval(kRedrawDelayMs);
    connect(m_timer, &QTimer::timeout, this, &CChSetWavePage::OnTimer);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_modeZoom = Named(new QRadioButton(QStringLiteral("&Zoom/Position"), this), IDC_MODE_ZOOM);
    m_modeVariable = Named(new QRadioButton(QStringLiteral("&Variable"), this), IDC_MODE_VARIABLE);
    auto* modes = new QButtonGroup(this);
    modes->addButton(m_modeZoom, 0);
    modes->addButton(m_modeVariable, 1);
    m_modeZoom->setChecked(true);
    grid->addWidget(m_modeZoom, 0, 0);
    grid->addWidget(m_modeVariable, 0, 1);

    // Both blocks take the same place; the mode shows one of them.
    m_zoomBlock = new QWidget(this);
    auto* zoom = new QGridLayout(m_zoomBlock);
    zoom->setContentsMargins(0, 0, 0, 0);
    auto* zoomLabel = new QLabel(QStringLiteral("Z&oom"), m_zoomBlock);
    zoom->addWidget(zoomLabel, 0, 0);
    m_zoomList = Named(new QComboBox(m_zoomBlock), IDC_ZOOM_LIST);
    zoomLabel->setBuddy(m_zoomList);
    // Rows follow ZoomListOrder, so a row index is not a zoom code. ApplyZoomPosition maps row to
    // code through this table, and ShowValues maps code to row through ZoomListPosition.
    for (const int code : ZoomListOrder)
        m_zoomList->addItem(QString::fromStdString(ZoomText(code)));
    zoom->addWidget(m_zoomList, 0, 1, 1, 2);
    auto* positionLabel = new QLabel(QStringLiteral("&Position(%)"), m_zoomBlock);
    zoom->addWidget(positionLabel, 1, 0);
    m_position = Named(new QLineEdit(m_zoomBlock), IDC_POSITION);
    positionLabel->setBuddy(m_position);
    m_position->setText(QStringLiteral("50"));
    zoom->addWidget(m_position, 1, 1);
    m_positionSpin = new CCursorSpin(IDC_POSITION_SPIN, m_zoomBlock);
    m_positionSpin->setObjectName(QString::number(IDC_POSITION_SPIN));
    zoom->addWidget(m_positionSpin, 1, 2);
    zoom->addWidget(new QLabel(QStringLiteral("Upper"), m_zoomBlock), 2, 0);
    m_upperText = Named(new QLabel(m_zoomBlock), IDC_UPPER_TEXT);
    zoom->addWidget(m_upperText, 2, 1);
    zoom->addWidget(new QLabel(QStringLiteral("Lower"), m_zoomBlock), 3, 0);
    m_lowerText = Named(new QLabel(m_zoomBlock), IDC_LOWER_TEXT);
    zoom->addWidget(m_lowerText, 3, 1);
    m_slider = Named(new QSlider(Qt::Vertical, m_zoomBlock), IDC_SLIDER);
    m_slider->setInvertedAppearance(true);  // the minimum at the top: position s stands for P = 100 - s
    m_slider->setInvertedControls(true);
    m_slider->setRange(0, 100);
    m_slider->setValue(50);
    m_slider->setMinimumHeight(120);
    zoom->addWidget(m_slider, 0, 3, 5, 1);
    zoom->setRowStretch(4, 1);
    grid->addWidget(m_zoomBlock, 1, 0, 1, 2);

    m_variableBlock = new QWidget(this);
    auto* variable = new QGridLayout(m_variableBlock);
    variable->setContentsMargins(0, 0, 0, 0);
    // Makes one labelled spin row. The inner edit gets the id with "edit" appended, so a search
    // for the plain number finds the spin and not its edit.
    const auto spin = [this, variable](const char* label, int editId, int row) {
        auto* title = new QLabel(QString::fromLatin1(label), m_variableBlock);
        variable->addWidget(title, row, 0);
        auto* s = new CNumSpinCtrl(m_variableBlock);
        title->setBuddy(s);
        s->setObjectName(QString::number(editId));
        s->GetEdit()->setObjectName(QString::number(editId) + QStringLiteral("edit"));
        s->SetRange(-kValueLimit, kValueLimit);
        s->SetDecimals(6);
        // The spin box has the focus for its edit, so keys reach it and not the edit's own filters.
        s->installEventFilter(this);
        s->GetEdit()->installEventFilter(this);
        variable->addWidget(s, row, 1);
        return s;
    };
    m_range = spin("&Range/DIV", IDC_RANGE, 0);
    m_varPosition = spin("&Position(%)", IDC_VAR_POSITION, 1);
    m_upper = spin("&Upper", IDC_UPPER, 2);
    m_lower = spin("&Lower", IDC_LOWER, 3);
    m_reset = Named(new QPushButton(QStringLiteral("R&eset"), m_variableBlock), IDC_RESET);
    m_reset->setAutoDefault(false);
    variable->addWidget(m_reset, 4, 1);
    variable->setRowStretch(5, 1);
    grid->addWidget(m_variableBlock, 1, 0, 1, 2);
    m_variableBlock->hide();

    m_invert = Named(new QCheckBox(QStringLiteral("&Invert"), this), IDC_INVERT);
    grid->addWidget(m_invert, 2, 0, 1, 2);
    m_position->installEventFilter(this);

    // QComboBox::activated comes only from a user's choice, so ShowValues and ResetPage can set
    // the row without starting an apply.
    connect(m_zoomList, &QComboBox::activated, this, [this] { ApplyZoomPosition(true); });
    connect(m_positionSpin, &CCursorSpin::deltaPos, this, [this](int, int delta) { OnPositionSpin(delta); });
    // Unlike activated, valueChanged also fires when code moves the slider. Code that sets the
    // slider later must therefore block its signals or hold m_loading.
    connect(m_slider, &QSlider::valueChanged, this, &CChSetWavePage::OnSliderMoved);
    // Spin steps pass false and so wait for the timer; Enter reaches the same methods through
    // eventFilter with true.
    connect(m_range, &CNumSpinCtrl::ValueSpun, this, [this] { ApplyRangePosition(false); });
    connect(m_varPosition, &CNumSpinCtrl::ValueSpun, this, [this] { ApplyRangePosition(false); });
    connect(m_upper, &CNumSpinCtrl::ValueSpun, this, [this] { ApplyUpperLower(false); });
    connect(m_lower, &CNumSpinCtrl::ValueSpun, this, [this] { ApplyUpperLower(false); });
    // QRadioButton::clicked is not emitted by setChecked, so Reload can set the buttons without
    // changing the stored mode.
    connect(m_modeZoom, &QRadioButton::clicked, this, [this] { SetMode(0); });
    connect(m_modeVariable, &QRadioButton::clicked, this, [this] { SetMode(1); });
    connect(m_reset, &QPushButton::clicked, this, &CChSetWavePage::OnReset);
    connect(m_invert, &QCheckBox::clicked, this, &CChSetWavePage::OnInvert);
    // Comes last because it touches widgets of both blocks, which must all exist by now.
    ResetPage();
}

void CChSetWavePage::SetRedrawDelay(int ms)
{
    m_timer->setInterval(ms);
}

IWaveBaseView* CChSetWavePage::View() const
{
    return m_owner.ActiveView();
}

// Only kinds 0 (analog) and 2 (pulse) have values here. Kind 1 (logic) and the initial -1 give
// false before the view is asked, and callers take false as "do nothing".
bool CChSetWavePage::GetValues(ChDisplayValues& d) const
{
    const IWaveBaseView* view = View();
    return view && (m_kind == 0 || m_kind == 2) && view->GetChannelDisplay(m_kind, m_channel, d);
}

void CChSetWavePage::StoreValues(const ChDisplayValues& d)
{
    if (IWaveBaseView* view = View())
        view->SetChannelScale(m_kind, m_channel, d);
}

// The scale depends on the view's vertical span as well as the header, so it is computed anew for
// each use and not kept.
bool CChSetWavePage::GetScale(ChannelScale& scale) const
{
    const IWaveBaseView* view = View();
    const CQuonDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc || (m_kind != 0 && m_kind != 2))
        return false;
    const CWaveHeadInfo& head = doc->Header(0);
    scale = m_kind == 2 ? PulseChannelScale(head, m_channel, view->GetVerticalSpan())
                        : AnalogChannelScale(head, m_channel, view->GetVerticalSpan());
    return true;
}

// ---- Loading and showing ----

void CChSetWavePage::LoadChannel(int kind, int channel)
{
    // Without a view the previous channel and kind stay selected.
    if (!View())
        return;
    m_channel = channel;
    m_kind = kind;
    Reload();
}

void CChSetWavePage::LoadLogicChannel(int channel)
{
    if (!m_owner.WaveView())
        return;
    m_channel = channel;
    // Kind 1 makes GetValues fail, so there is nothing to load and disabling the controls is
    // enough.
    m_kind = 1;
    EnableControls();
}

void CChSetWavePage::Reload()
{
    ChDisplayValues d;
    if (!GetValues(d)) {
        EnableControls();
        return;
    }
    m_loading = true;
    // The buttons form an exclusive group, where unchecking the checked one is ignored. The call
    // that passes true does the switch, whichever of the two it is.
    m_modeVariable->setChecked(d.variable != 0);
    m_modeZoom->setChecked(d.variable == 0);
    m_loading = false;
    ShowValues();
}

void CChSetWavePage::EnableControls()
{
    const bool usable = View() && (m_kind == 0 || m_kind == 2);
    if (!usable) {
        // Without the blocker, moving the slider to 50 would run OnSliderMoved and overwrite the
        // position text.
        const QSignalBlocker block(m_slider);
        m_slider->setRange(0, 100);
        m_slider->setValue(50);
    }
    // The search is recursive, so labels and the edits inside the spins are switched too.
    for (QWidget* w : findChildren<QWidget*>())
        w->setEnabled(usable);
    const bool variable = m_modeVariable->isChecked();
    m_zoomBlock->setVisible(!variable);
    m_variableBlock->setVisible(variable);
    // Pulse and logic channels hide the box; -1, before a channel is loaded, still shows it.
    m_invert->setVisible(m_kind == 0 || m_kind == -1);
}

void CChSetWavePage::SetNumberFormat()
{
    for (CNumSpinCtrl* s : {m_range, m_varPosition, m_upper, m_lower})
        s->SetFormat(m_owner.GetExp());
}

// Copies the stored values to the controls of the current mode. When the values or the scale can't
// be had, only the enabling and visibility are updated and the old numbers stay.
void CChSetWavePage::ShowValues()
{
    EnableControls();
    ChDisplayValues d;
    ChannelScale scale;
    if (!GetValues(d) || !GetScale(scale))
        return;
    SetNumberFormat();
    m_loading = true;
    if (d.variable) {
        double z = 0, x = 0, R = 0, P = 0;
        // Range/DIV and the percent are derived from the stored limits, not read from variableZoom
        // and variablePosition, so the four fields describe the same display.
        LimitsToZoom(scale, d.upper, d.lower, z, x);
        ZoomToRange(scale, z, x, R, P);
        m_range->SetValue(R, false);
        m_varPosition->SetValue(P, false);
        m_upper->SetValue(d.upper, false);
        m_lower->SetValue(d.lower, false);
    } else if (IsZoomCode(d.zoomIndex)) {
        // The code indexes two tables below, which is why IsZoomCode has to pass first.
        const auto code = static_cast<std::size_t>(d.zoomIndex);
        m_zoomList->setCurrentIndex(ZoomListPosition[code]);
        m_position->setText(QString::number(d.positionPercent));
        double U = 0, L = 0;
        // The percent becomes an offset from the middle: 50 gives 0, 75 gives 0.5 and 0 gives -1.
        if (ZoomToLimits(scale, ZoomFactorTable[code], (d.positionPercent - 50) * 2 / 100.0, U, L)) {
            m_upperText->setText(QString::fromStdString(FormatSiValue(U)));
            m_lowerText->setText(QString::fromStdString(FormatSiValue(L)));
        }
        SyncSlider(ZoomFactorTable[code], d.positionPercent);
    }
    {
        const QSignalBlocker block(m_invert);
        // A pulse channel shows the box unchecked whatever its stored value.
        m_invert->setChecked(m_kind == 0 && d.invert != 0);
    }
    m_loading = false;
}

// Fits the slider to a zoom factor and places it at 100 - position, so 30 percent sits at 70. A
// percent outside the range stops at the slider's end; with signals blocked, that clamped value
// does not go back into the position field.
void CChSetWavePage::SyncSlider(double factor, int position)
{
    const CQuonDoc* doc = View() ? View()->GetDocument() : nullptr;
    const bool div24 = doc && doc->Header(0).GetDivisionCount() == 24;
    const SliderRange range = SliderRangeFor(factor, div24);
    const QSignalBlocker block(m_slider);
    // The range must be set before the value, because QSlider clamps a new value to the range it
    // has at that moment.
    m_slider->setRange(range.minimum, range.maximum);
    m_slider->setProperty("bandLow", range.bandLow);
    m_slider->setProperty("bandHigh", range.bandHigh);
    m_slider->setValue(100 - position);
}

// Puts the controls back to their starting look without storing anything. The selected channel and
// kind are kept.
void CChSetWavePage::ResetPage()
{
    m_loading = true;
    m_modeZoom->setChecked(true);
    m_loading = false;
    EnableControls();
    // This 5 is a row of the list, not a zoom code.
    m_zoomList->setCurrentIndex(5);
    m_upperText->clear();
    m_lowerText->clear();
    m_position->setText(QStringLiteral("50"));
}

void CChSetWavePage::RememberFocus()
{
    QWidget* focus = focusWidget();
    // A name that is not a plain number converts to 0, the same as no focus, and RestoreFocus then
    // does nothing.
    m_focusId = focus && isAncestorOf(focus) ? focus->objectName().toInt() : 0;
}

void CChSetWavePage::RestoreFocus()
{
    if (m_focusId == 0)
        return;
    // The remembered control may be in the block that the current mode hides; it gets no focus
    // then.
    if (auto* w = findChild<QWidget*>(QString::number(m_focusId)); w && w->isVisible())
        w->setFocus(Qt::OtherFocusReason);
}

// ---- Applying ----

void CChSetWavePage::Redraw(bool atOnce)
{
    // An immediate redraw also cancels a waiting one, so the view is not drawn twice. With the
    // default 800 ms, steps at 0, 300 and 600 ms lead to one redraw at about 1400 ms.
    if (atOnce) {
        m_timer->stop();
        m_pending = false;
        m_owner.UpdateTargetView(8);
    } else {
        m_timer->start();
        m_pending = true;
    }
}

// The values must be stored before this call, since ShowValues reads them back from the view. The
// page and the cursor windows are refreshed now even when the view's redraw is deferred.
void CChSetWavePage::AfterApply(bool atOnce)
{
    Redraw(atOnce);
    ShowValues();
    m_owner.RefreshCursorWindows();
}

void CChSetWavePage::OnTimer()
{
    if (!m_pending)
        return;
    m_pending = false;
    m_owner.UpdateTargetView(8);
}

// Redraw(true) stops the timer and clears the flag itself, so a second call finds nothing to do.
void CChSetWavePage::FlushViewUpdate()
{
    if (m_pending)
        Redraw(true);
    else
        m_timer->stop();
}

void CChSetWavePage::ApplyZoomPosition(bool atOnce)
{
    // Filled from the view first, so fields this mode doesn't set go back unchanged.
    ChDisplayValues d;
    ChannelScale scale;
    if (m_modeVariable->isChecked() || !GetValues(d) || !GetScale(scale))
        return;
    double typed = 0.0;
    // The 1e9 bound keeps the conversion to int below within range.
    if (!ParseFieldValue(m_position->text().toStdString(), LocaleDecimalChar(), typed) || std::fabs(typed) > 1e9) {
        m_owner.ShowMessage(kNotNumeric);
        m_position->setFocus(Qt::OtherFocusReason);
        m_position->selectAll();
        return;
    }
    const int i = m_zoomList->currentIndex();
    if (i < 0 || i >= kZoomCodeCount)
        return;
    const int code = ZoomListOrder[static_cast<std::size_t>(i)];
    // The fraction is cut off, not rounded: 49.9 becomes 49, and ShowValues then writes 49 into
    // the field.
    const int P = static_cast<int>(typed);
    d.zoomIndex = code;
    d.positionPercent = P;
    // With P = 75 this stores 0.5 * scale.k; P = 50 stores 0 for any k.
    d.position = (P - 50) * 2 / 100.0 * scale.k;
    d.zoom = ZoomFactorTable[static_cast<std::size_t>(code)];
    StoreValues(d);
    RefreshChannelRow();
    AfterApply(atOnce);
}

// Shared end of both Variable-mode applies. The caller fills d with GetValues first, so the mode
// and the zoom step are kept, and x goes into both position fields.
void CChSetWavePage::StoreVariable(ChDisplayValues& d, double R, double x, double U, double L, double z, bool atOnce)
{
    d.variableZoom = R;
    d.variablePosition = x;
    d.upper = U;
    d.lower = L;
    d.position = x;
    d.zoom = z;
    StoreValues(d);
    RefreshChannelRow();
    AfterApply(atOnce);
}

void CChSetWavePage::RefreshChannelRow()
{
    m_owner.UpdateChannelRow(m_kind, m_channel);
    m_owner.UpdateXyRowsOfChannel(m_kind, m_channel);
}

bool CChSetWavePage::TakesTypedNumbers(std::initializer_list<CNumSpinCtrl*> spins)
{
    for (CNumSpinCtrl* spin : spins) {
        if (spin->Model().HasTypedValue())
            continue;
        m_owner.ShowMessage(kNotNumeric);
        spin->setFocus(Qt::OtherFocusReason);
        spin->GetEdit()->selectAll();
        return false;
    }
    return true;
}

void CChSetWavePage::ApplyUpperLower(bool atOnce)
{
    ChDisplayValues d;
    ChannelScale scale;
    if (!m_modeVariable->isChecked() || !GetValues(d) || !GetScale(scale))
        return;
    if (!TakesTypedNumbers({m_upper, m_lower}))
        return;
    const double U = m_upper->GetValue();
    const double L = m_lower->GetValue();
    double z = 0, x = 0, R = 0, P = 0;
    // The typed limits are stored as they are; zoom, zero position and Range/DIV are worked out
    // from them. P is not stored, as ShowValues derives it again.
    LimitsToZoom(scale, U, L, z, x);
    ZoomToRange(scale, z, x, R, P);
    StoreVariable(d, R, x, U, L, z, atOnce);
}

void CChSetWavePage::ApplyRangePosition(bool atOnce)
{
    ChDisplayValues d;
    ChannelScale scale;
    if (!m_modeVariable->isChecked() || !GetValues(d) || !GetScale(scale))
        return;
    if (!TakesTypedNumbers({m_range, m_varPosition}))
        return;
    const double R = m_range->GetValue();
    const double P = m_varPosition->GetValue();
    double z = 0, x = 0, U = 0, L = 0;
    RangeToZoom(scale, R, P, z, x);
    // The limits need x as RangeToZoom gave it, so this comes before the 24-division rescaling.
    RangeToLimits(scale, R, x, U, L);
    // With 24 divisions the stored position is scaled by 20/24, so 0.6 is stored as 0.5.
    if (scale.div24)
        x = x * 20.0 / 24.0;
    StoreVariable(d, R, x, U, L, z, atOnce);
}

// The radio button must already show the new mode, because the apply methods check it and return
// if it doesn't match. Asking for the mode already stored does nothing.
void CChSetWavePage::SetMode(int variable)
{
    if (m_loading)
        return;
    ChDisplayValues d;
    if (!GetValues(d) || (d.variable != 0) == (variable != 0))
        return;
    d.variable = variable;
    StoreValues(d);
    // Fills the new mode's fields from the stored values first, because the apply that follows
    // reads its input from those fields.
    ShowValues();
    if (variable)
        ApplyUpperLower(true);
    else
        ApplyZoomPosition(true);
}

void CChSetWavePage::OnReset()
{
    ChannelScale scale;
    const CQuonDoc* doc = View() ? View()->GetDocument() : nullptr;
    if (!m_modeVariable->isChecked() || !doc || !GetScale(scale))
        return;
    double R = 0, unused = 0;
    // Finds the Range/DIV that matches zoom 1 with the zero position at 0; the percent it also
    // returns is not used.
    ZoomToRange(scale, 1.0, 0.0, R, unused);
    // Channels with their zero at the bottom start at 0 percent, others at 50. ApplyRangePosition
    // then reads both spins as if the user had typed them.
    m_varPosition->SetValue(IsBottomZeroChannel(doc->Header(0), m_kind, m_channel) ? 0.0 : 50.0, false);
    m_range->SetValue(R, false);
    ApplyRangePosition(true);
}

void CChSetWavePage::OnInvert()
{
    IWaveBaseView* view = View();
    CQuonDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc || m_kind != 0)
        return;
    const int invert = m_invert->isChecked() ? 1 : 0;
    // The flag goes into both the document's header record and the view; a channel without a
    // record updates only the view.
    if (AnalogChInfo* record = doc->Header(0).Analog(m_channel))
        record->Inverted = invert;
    view->SetChannelInvert(m_channel, invert);
    doc->OnChannelDisplayChanged();
    RefreshChannelRow();
    ShowValues();
    m_owner.RefreshWindowsAfterInvert();
}

void CChSetWavePage::OnSliderMoved(int position)
{
    // Set while ShowValues or Reload fills the controls, when a move is not the user's.
    if (m_loading)
        return;
    m_position->setText(QString::number(100 - position));
    ApplyZoomPosition(false);
}

void CChSetWavePage::OnPositionSpin(int delta)
{
    bool ok = false;
    // Only whole numbers can be stepped. Text such as "50.5" is left alone here, though
    // ApplyZoomPosition accepts it and cuts it to 50.
    const int P = m_position->text().trimmed().toInt(&ok);
    if (!ok)
        return;
    // The delta is subtracted: from 50, a delta of -1 gives 51.
    m_position->setText(QString::number(P - delta));
    ApplyZoomPosition(false);
}

QMenu* CChSetWavePage::BuildContextMenu()
{
    ChDisplayValues d;
    if (!GetValues(d) || !d.variable)
        return nullptr;
    auto* menu = new QMenu(this);
    // The menu frees itself when it closes, so a caller must not keep the pointer after that.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [this, menu](int id, const char* text, bool checked) {
        QAction* action = menu->addAction(QString::fromLatin1(text));
        action->setData(id);
        action->setCheckable(true);
        action->setChecked(checked);
        connect(action, &QAction::triggered, this, [this, id] { m_owner.OnNumberFormat(id); });
    };
    add(ID_CH_FORMAT_FIXED, "&Floating-point", m_owner.GetExp() == 0);
    add(ID_CH_FORMAT_EXPONENT, "&Exponential", m_owner.GetExp() != 0);
    return menu;
}

void CChSetWavePage::contextMenuEvent(QContextMenuEvent* event)
{
    // A menu opened from the keyboard has no useful mouse point, so it appears near the page's top
    // left corner.
    const QPoint global =
        event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(5, 5)) : event->globalPos();
    // popup() returns while the menu is still open, so the menu has to outlive this call.
    if (QMenu* menu = BuildContextMenu())
        menu->popup(global);
}

bool CChSetWavePage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the keypad.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_position) {
                ApplyZoomPosition(true);
                // Returning true ends the key press here, so it can't go on to the dialog and
                // press a default button.
                return true;
            }
            // The filter is installed on both the spin and its edit, so either may be the watched
            // object.
            const auto in = [watched](const CNumSpinCtrl* spin) { return watched == spin || watched == spin->GetEdit(); };
            if (in(m_upper) || in(m_lower)) {
                ApplyUpperLower(true);
                return true;
            }
            if (in(m_range) || in(m_varPosition)) {
                ApplyRangePosition(true);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quon
