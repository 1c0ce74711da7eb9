/*
 * Builds and runs the window in which the user edits a private copy of the logging print settings.
 * Create loads the controls from that copy and disables the main window. ControlsToCopy gathers
 * the controls back, and OK, Preview and Print hand the result to the engine. Closing runs through
 * DestroyWindow, which gives the main window back and hides this one, so the same object can be
 * opened again. A preview hides the window but leaves it marked open until the engine calls
 * Reactivate.
 */
#include "print/log_print_set_dlg.h"

#include "platform/system_helpers.h"
#include "print/logging_print.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWindow>

namespace quon {
namespace {

QPushButton* Button(const char* text, int id, QWidget* parent)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::number(id));
    // In a dialog, push buttons are auto-default unless told otherwise; switched off, Enter does
    // not press one of these by accident.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

CLogPrintSetDlg::CLogPrintSetDlg() : QDialog(nullptr, Qt::Dialog)
{
    setWindowTitle(QStringLiteral("Logging Print Settings"));
    setObjectName(QStringLiteral("LogPrintSetDlg"));
    auto* layout = new QVBoxLayout(this);

    auto* direction = new QGroupBox(QStringLiteral("Paper direction"), this);
    auto* directionRow = new QHBoxLayout(direction);
    m_portrait = new QRadioButton(QStringLiteral("Portrait"), direction);
    m_portrait->setObjectName(QStringLiteral("1291"));
    m_landscape = new QRadioButton(QStringLiteral("Landscape"), direction);
    m_landscape->setObjectName(QStringLiteral("1292"));
    directionRow->addWidget(m_portrait);
    directionRow->addWidget(m_landscape);
    auto* top = new QHBoxLayout;
    top->addWidget(direction);
    QPushButton* font = Button("Font...", kIdFont, this);
    top->addWidget(font, 0, Qt::AlignVCenter);
    layout->addLayout(top);

    auto* margins = new QGroupBox(QStringLiteral("Margins( mm )"), this);
    margins->setObjectName(QStringLiteral("1236"));
    auto* grid = new QGridLayout(margins);
    constexpr const char* kSides[4] = {"Left :", "Top :", "Right :", "Bottom :"};
    constexpr int kIds[4] = {1081, 1082, 1084, 1085};
    // The order left, top, right, bottom is shared with Create and ControlsToCopy, which index
    // m_margins the same way. Two sides go on a row, each as label and box: i = 2 (right) gives
    // row 1, label in column 0 and box in column 1.
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = new QSpinBox(margins);
        m_margins[i]->setRange(0, 100);
        m_margins[i]->setObjectName(QString::number(kIds[i]));
        auto* label = new QLabel(QString::fromLatin1(kSides[i]), margins);
        label->setBuddy(m_margins[i]);
        grid->addWidget(label, i / 2, (i % 2) * 2);
        grid->addWidget(m_margins[i], i / 2, (i % 2) * 2 + 1);
    }
    layout->addWidget(margins);

    auto* actions = new QHBoxLayout;
    QPushButton* printer = Button("P&rinter...", kIdPrinter, this);
    QPushButton* preview = Button("Pre&view", kIdPreview, this);
    QPushButton* print = Button("&Print...", kIdPrint, this);
    actions->addWidget(printer);
    actions->addWidget(preview);
    actions->addWidget(print);
    layout->addLayout(actions);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(box);

    connect(font, &QPushButton::clicked, this, &CLogPrintSetDlg::OnFont);
    connect(printer, &QPushButton::clicked, this, &CLogPrintSetDlg::OnPrinter);
    connect(preview, &QPushButton::clicked, this, &CLogPrintSetDlg::OnPreview);
    connect(print, &QPushButton::clicked, this, &CLogPrintSetDlg::OnPrint);
    connect(box, &QDialogButtonBox::accepted, this, &CLogPrintSetDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CLogPrintSetDlg::reject);
}

CLogPrintSetDlg::~CLogPrintSetDlg()
{
    // Without this, destroying an open window would leave the main window disabled.
    if (m_open)
        DestroyWindow();
}

void CLogPrintSetDlg::DisableOwner()
{
    // The flag is set only when this call did the disabling, so an owner that something else had
    // disabled is not enabled by ReEnableOwner.
    if (m_owner && m_owner->isEnabled()) {
        m_owner->setEnabled(false);
        m_ownerDisabled = true;
    }
}

void CLogPrintSetDlg::ReEnableOwner()
{
    // m_owner is a QPointer and turns null when the owner is deleted first; the flag is cleared in
    // either case.
    if (m_ownerDisabled && m_owner)
        m_owner->setEnabled(true);
    m_ownerDisabled = false;
}

bool CLogPrintSetDlg::Create(QWidget* owner)
{
    if (m_open)
        return false;
    // The owner is not the Qt parent: disabling it would disable this window too.
    m_owner = owner ? owner->window() : nullptr;
    DisableOwner();
    (m_settings.loggingPortrait ? m_portrait : m_landscape)->setChecked(true);
    const Rect& m = m_settings.loggingMargin;
    const int values[4] = {m.left, m.top, m.right, m.bottom};
    // The spin boxes clamp to 0..100: a stored margin of 120 shows as 100, and 100 is what
    // ControlsToCopy then returns.
    for (int i = 0; i < 4; ++i)
        m_margins[i]->setValue(values[i]);
    // The font has no control of its own, so its working copy lives in members until
    // ControlsToCopy takes it over.
    m_font = m_settings.loggingLogFont;
    m_fontSize = m_settings.loggingFontSize;
    // Forces the native window into being, since windowHandle() may be null before that. The
    // transient parent set next keeps this window above the owner without making it a Qt child.
    winId();
    if (m_owner && m_owner->windowHandle() && windowHandle())
        windowHandle()->setTransientParent(m_owner->windowHandle());
    show();
    m_open = true;
    return true;
}

void CLogPrintSetDlg::DestroyWindow()
{
    // The owner is enabled before this window hides, because a disabled window cannot take the
    // activation that is passed on.
    ReEnableOwner();
    m_open = false;
    hide();
}

void CLogPrintSetDlg::Reactivate()
{
    DisableOwner();
    setEnabled(true);
    show();
    raise();
}

// Besides returning the settings, this overwrites the window's own copy, including the working
// font and size.
LoggingPrintSettings CLogPrintSetDlg::ControlsToCopy()
{
    m_settings.loggingPortrait = m_portrait->isChecked();
    m_settings.loggingLogFont = m_font;
    m_settings.loggingFontSize = m_fontSize;
    m_settings.loggingMargin = {m_margins[0]->value(), m_margins[1]->value(), m_margins[2]->value(),
                                m_margins[3]->value()};
    return m_settings;
}

// Only the working font and size are passed here; Cancel drops a change to them, as the next
// Create reloads both from the settings copy.
void CLogPrintSetDlg::OnFont() { PickFont(m_font, this, &m_fontSize, runFontDialog); }

void CLogPrintSetDlg::OnPrinter()
{
    if (m_engine)
        m_engine->DoLoggingPrinterSetup();
}

void CLogPrintSetDlg::OnPreview()
{
    const LoggingPrintSettings settings = ControlsToCopy();
    // The settings must be stored before the preview starts, because the print job reads them from
    // the engine. A later Cancel does not take them back.
    if (m_engine)
        m_engine->SetLoggingPrintSettings(settings);
    // The main window works again during the preview; the engine brings this window back after it.
    ReEnableOwner();
    // m_open stays true, so RefreshLoggingPrintSettings still finds the window open afterwards and
    // brings it back.
    hide();
    if (m_engine)
        m_engine->DoLoggingPrintPreview();
}

void CLogPrintSetDlg::OnPrint()
{
    const LoggingPrintSettings settings = ControlsToCopy();
    CLoggingPrint* engine = m_engine;
    if (engine)
        engine->SetLoggingPrintSettings(settings);
    // The window is closed and the owner enabled before the print starts, so the print does not
    // run against a disabled main window.
    DestroyWindow();
    if (engine)
        engine->DoLoggingPrint();
}

void CLogPrintSetDlg::accept()
{
    const LoggingPrintSettings settings = ControlsToCopy();
    if (m_engine)
        m_engine->SetLoggingPrintSettings(settings);
    DestroyWindow();
}

// The settings copy and the engine are left as they are; edits in the controls are lost at the
// next Create.
void CLogPrintSetDlg::reject() { DestroyWindow(); }

void CLogPrintSetDlg::closeEvent(QCloseEvent* event)
{
    DestroyWindow();
    event->accept();
}

}  // namespace quon
