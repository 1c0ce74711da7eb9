#pragma once
// The print engine's part for logging windows: the job that prints a logging window's value table on a
// printer, a PDF or a preview page, and the "Logging Print Settings" window with its buttons.
#include "print/core/logging_print_layout.h"
#include "print/core/print_settings.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <string>

class QPainter;
class QPrinter;
class QWidget;

namespace quon {

class CLogPrintSetDlg;
class CPrtGraphCore;

// The logging window that prints, as the settings window's buttons reach it.
class ILoggingPrintClient {
public:
    virtual ~ILoggingPrintClient() = default;
    virtual void FilePrint() = 0;
    virtual void FilePrintPreview() = 0;
};

class CLoggingPrint {
public:
    // `printer` gives the application's printer.
    CLoggingPrint(CPrtGraphCore& core, std::function<QPrinter&()> printer);
    ~CLoggingPrint();
    CLoggingPrint(const CLoggingPrint&) = delete;
    CLoggingPrint& operator=(const CLoggingPrint&) = delete;

    // ---- The settings window ----
    // Remembers `view` and opens the settings window over `mainWindow` with a copy of the settings.
    // False when the window cannot be made; true when it opened or was open already.
    bool ShowLoggingPrintSettings(ILoggingPrintClient* view, QWidget* mainWindow);
    // Closes the settings window when it is open.
    void CloseLoggingPrintSettings();
    // After a preview: the settings window, when it exists, shows the settings again and comes back.
    void RefreshLoggingPrintSettings();
    void SetLoggingPrintSettings(const LoggingPrintSettings& settings);
    const LoggingPrintSettings& GetLoggingPrintSettings() const;
    void DoLoggingPrinterSetup();
    void DoLoggingPrintPreview();
    void DoLoggingPrint();
    // The view is going: nothing may reach it any more.
    void ForgetLoggingView(const ILoggingPrintClient* view);
    CLogPrintSetDlg* SettingsWindow() const { return m_window.get(); }
    // Makes the settings window object; a null result means it cannot be made.
    std::function<std::unique_ptr<CLogPrintSetDlg>()> createSettingsWindow;
    // The application's printer set-up.
    std::function<void()> printerSetup;

    // ---- The job ----
    // The application's printer, which every logging job prints on.
    QPrinter& Printer() { return m_printer(); }
    // Turns the printer to the paper direction of the settings; before the first page.
    void PrepareLoggingDC(QPrinter& printer) const;
    // Lays the table out for `printer`'s page; false when the table font cannot be made.
    bool BeginLoggingPrinting(QPrinter& printer, const LoggingPrintView& view);
    // Draws page `page` with `painter`, whose device is the printer or a preview image of the printer's
    // page (then scaled to the printer's resolution); false with the error set when drawing failed.
    bool PrintLoggingPage(QPainter& painter, QPrinter& printer, int page, bool preview);
    void EndPrinting();
    int PageCount() const { return m_layout.PageCount(); }
    const CLoggingPrintLayout& Layout() const { return m_layout; }
    std::string GetErrorMessage() const;

private:
    CPrtGraphCore& m_core;
    std::function<QPrinter&()> m_printer;
    std::unique_ptr<CLogPrintSetDlg> m_window;
    ILoggingPrintClient* m_view = nullptr;
    CLoggingPrintLayout m_layout;
};

}  // namespace quon
