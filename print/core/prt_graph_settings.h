#pragma once
// The settings part of the print engine: what it loads at start-up, hands to its dialogs and renderer,
// and saves at exit. Kept apart from the engine so that it needs no window system.
#include "print/core/print_settings.h"

namespace quon {

class Profile;

class PrtGraphSettings {
public:
    // From section "Print", and the printed value settings from the cursor window's section.
    void LoadSettings(const Profile& profile);
    // To section "Print" only; the cursor window writes its own section.
    void SaveSettings(Profile& profile) const;

    void SetPrintSettings(const PrintSettings& settings) { m_settings = settings; }
    PrintSettings* GetPrintSettings() { return &m_settings; }
    const PrintSettings* GetPrintSettings() const { return &m_settings; }
    LoggingPrintSettings& LoggingSettings() { return m_logSettings; }
    const LoggingPrintSettings& LoggingSettings() const { return m_logSettings; }

    void SetValFormat(int format) { m_mirror.valFormat = format; }
    void SetRecState(int state) { m_mirror.recState = state; }
    void SetShowUnit(int show) { m_mirror.showUnit = show != 0; }
    const CursorValueMirror& CursorValues() const { return m_mirror; }

private:
    PrintSettings m_settings;
    LoggingPrintSettings m_logSettings;
    CursorValueMirror m_mirror;
};

}  // namespace quon
