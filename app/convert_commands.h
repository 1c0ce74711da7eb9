#pragma once
// The conversion commands of the application: Convert All (Ctrl+S), Convert Between Cursors (Ctrl+Shift+S,
// which can also extract a binary stretch) and Batch Conversion (Ctrl+B). They fill a conversion request
// from the active window, run the dialogs, store the choices in the application's settings and let the
// documents convert on a worker thread behind the progress window.
#include "document/csv_convert_info.h"

#include <functional>
#include <string>

class QFileDialog;
class QWidget;

namespace quon {

class CMainFrame;
class CQuonApp;
class CQuonDoc;
class IOpenDocument;

class CConvertCommands final {
public:
    CConvertCommands(CQuonApp& app, CMainFrame& frame);

    // The three commands with their enable states, into the main frame's command table.
    void Register();
    bool IsEnabled(int id) const;
    // ID_SAVE_CSV_ALL and ID_SAVE_CSV_CURSORS.
    void OnSaveCsvFile(int id);
    // ID_BATCH_CONVERT.
    void OnBatchConvert();

    // What the commands ask of the world; tests replace these.
    // Runs a file dialog; QDialog::Accepted on OK. Null: its own exec.
    std::function<int(QFileDialog&)> runFileDialog;
    // Opens a converted file with the desktop's handler; false when that fails. Null: the desktop.
    std::function<bool(const std::string& path)> openExternal;
    // The batch dialog's folder picker. Null: Qt's.
    std::function<std::string(QWidget*, const std::string&, const std::string&)> browseForFolder;
    // The document of the active window. Null: the one the active document window shows.
    std::function<IOpenDocument*()> activeDocument;

private:
    IOpenDocument* ActiveDocument() const;
    // The request of the active window; false when the command has nothing to convert.
    bool FillRequest(CQuonDoc& doc, bool betweenCursors, CsvConvertInfo& info) const;
    // A conversion or extract of `doc` on the worker thread.
    bool RunJob(const std::function<bool()>& job);
    int RunDialog(QFileDialog& dialog);
    QWidget* MainWidget() const;

    CQuonApp& m_app;
    CMainFrame& m_frame;
};

}  // namespace quon
