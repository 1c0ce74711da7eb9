#pragma once
// "Logging Print Settings": the modeless window in which the user sets how a logging window prints —
// paper direction, table font and margins — with buttons for the printer set-up, the preview and the
// print. It disables the main window while it is open.
#include "print/core/print_settings.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class QFontDialog;
class QRadioButton;
class QSpinBox;

namespace quon {

class CLoggingPrint;

class CLogPrintSetDlg : public QDialog {
    Q_OBJECT
public:
    CLogPrintSetDlg();
    ~CLogPrintSetDlg() override;

    // False when the window is already open; otherwise disables the owner's window (when it was enabled)
    // and shows this one with the controls taken from the settings copy.
    bool Create(QWidget* owner);
    bool IsOpen() const { return m_open; }
    // Enables the owner again when this window disabled it, and closes the window.
    void DestroyWindow();
    // After a preview: disables the owner again and shows the window; the controls keep their values.
    void Reactivate();
    void SetPrtGraph(CLoggingPrint* engine) { m_engine = engine; }
    void SetSettings(const LoggingPrintSettings& settings) { m_settings = settings; }
    // The settings as the controls show them.
    LoggingPrintSettings ControlsToCopy();
    const LogFont& WorkingFont() const { return m_font; }
    int WorkingFontSize() const { return m_fontSize; }

    QRadioButton* PortraitButton() const { return m_portrait; }
    QRadioButton* LandscapeButton() const { return m_landscape; }
    QSpinBox* MarginBox(int side) const { return m_margins[side]; }

    // The font dialog runs through here; tests answer it. Null: exec.
    std::function<bool(QFontDialog&)> runFontDialog;

    static constexpr int kIdPrinter = 1208;
    static constexpr int kIdPreview = 1209;
    static constexpr int kIdPrint = 1210;
    static constexpr int kIdFont = 1903;

public slots:
    void OnFont();
    void OnPrinter();
    void OnPreview();
    void OnPrint();

protected:
    void accept() override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ReEnableOwner();
    void DisableOwner();

    CLoggingPrint* m_engine = nullptr;
    LoggingPrintSettings m_settings;
    LogFont m_font;
    int m_fontSize = 60;
    QPointer<QWidget> m_owner;
    bool m_ownerDisabled = false;
    bool m_open = false;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
    QSpinBox* m_margins[4];
};

}  // namespace quon
