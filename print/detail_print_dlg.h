#pragma once
// The print dialog of a detail print: the desktop's print dialog on the application printer with an extra
// "Selection" tab (which part of the recording, and for a section its start and end) and "&Meta files...",
// which saves one metafile per page instead of printing. OK hands the choice to the print engine.
#include "print/core/detail_print_selection.h"

#include <QPrintDialog>

#include <functional>
#include <string>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace quon {

class CPrtGraph;
class IMessageSink;

class CDetailPrintDlg : public QPrintDialog {
    Q_OBJECT
public:
    // `messages` hears why a PDF file's name was refused (a message box when null).
    CDetailPrintDlg(QPrinter* printer, CPrtGraph& engine, const SelectionCursors& cursors, QWidget* parent = nullptr,
                    IMessageSink* messages = nullptr);

    // The XY window turns metafiles off for more than 1,000,000 shown pairs x samples.
    void SetMetaFilesAllowed(bool allowed);
    // Asks for the metafiles' base name proposing `proposed`; empty when cancelled.
    void SetAskMetaFileName(std::function<std::string(const std::string& proposed)> ask) { m_ask = std::move(ask); }
    // The proposed name: the printed document's file name without folder and extension.
    void SetProposedName(const std::string& name) { m_proposed = name; }

    // The lists from the engine's settings, and the chosen items back into them.
    void LoadSelection();
    void StoreSelection();
    void OnMetaFiles();

    QComboBox* SectionList() const { return m_section; }
    QComboBox* StartList() const { return m_start; }
    QComboBox* EndList() const { return m_end; }
    QGroupBox* SelectionGroup() const { return m_group; }
    QPushButton* MetaFilesButton() const { return m_meta; }

    void accept() override;

private:
    void ShowSelection();

    CPrtGraph& m_engine;
    SelectionCursors m_cursors;
    PrintSettings m_settings;
    CDetailPrintSelection m_selection;
    std::function<std::string(const std::string&)> m_ask;
    std::string m_proposed;
    bool m_updating = false;
    QGroupBox* m_group;
    QComboBox* m_section;
    QComboBox* m_start;
    QComboBox* m_end;
    QLabel* m_fromLabel;
    QLabel* m_toLabel;
    QPushButton* m_meta;
};

}  // namespace quon
