#pragma once
// The commands of a document, reached through the active window when its frame and view did not take
// them: other windows on the recording, header edits written back, channel settings, view-settings
// files, the GPS position on a map and the synthetic project of a joined recording.
#include "app/app_parts.h"
#include "app/core/command_ids.h"

namespace quon {

class CQuonApp;

class CDocCommands final : public ICommandTarget {
public:
    CDocCommands(CQuonApp& app, IOpenDocument& document);

    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CmdUI& ui) override;

    // Another window of kind id - ID_VIEW_WAVE on the recording.
    void OnViewSwitch(int id);
    void OnOverwrite();
    // Writes the header edits of the slot's file in place; "Failed to save." with the path when it cannot.
    // Always true.
    bool OverwriteHeader(int slot);
    void OnChSettings();
    void OnLoadWaveSettingFile();
    void OnShowGpsPosition();
    void OnSaveProjectFile();

private:
    CQuonApp& m_app;
    IOpenDocument& m_document;
    CQuonDoc* m_doc;  // null for a test's document without a recording
};

}  // namespace quon
