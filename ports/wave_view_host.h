#pragma once
// What a time-axis view asks of the application beyond its frame: the template file dialogs, the template
// and calculation-settings files to load when a document opens, and whether the header's gauges are taken.
#include "common/rect.h"
#include "platform/command_ids.h"

#include <string>

class QPrinter;

namespace quon {

class IDetailPrintJob;

// The application's screen-print settings: "Margin" (millimetres), "ColorType" (0 colour, 1 grey,
// 2 monochrome) and "PrintCenter".
struct ScreenPrintSettings {
    Rect margin;
    int colorType = 1;
    bool center = false;
};

class IWaveViewHost {
public:
    virtual ~IWaveViewHost() = default;
    // The template dialogs proposing `defaultName`; the chosen path, or empty when cancelled.
    virtual std::string AskTemplateLoadFileName(const std::string& defaultName) = 0;
    virtual std::string AskTemplateSaveFileName(const std::string& defaultName) = 0;
    // "AutoLoadCalcSetting" and "AutoLoadCalcFile"; a file that cannot be loaded is forgotten.
    virtual bool GetAutoLoadCalcSetting() const = 0;
    virtual std::string GetAutoLoadCalcFileName() const = 0;
    virtual void ClearAutoLoadCalcFile() = 0;
    // "AutoLoadWaveTemplateFile" and "WaveTemplateFile"; a template that cannot be read is forgotten.
    virtual bool GetAutoLoadWaveTemplate() const = 0;
    virtual void SetAutoLoadWaveTemplate(bool on) = 0;
    virtual std::string GetWaveTemplateFile() const = 0;
    virtual void SetWaveTemplateFile(const std::string& path) = 0;
    // "RestoreWaveGageSetting": a header's gauge block replaces the view's gauges.
    virtual bool GetRestoreWaveGageSetting() const = 0;
    // Shift held now; at a document's opening it keeps the template from loading.
    virtual bool IsShiftKeyDown() const = 0;
    virtual ScreenPrintSettings GetScreenPrintSettings() const = 0;
    // The print engine's detail-print job; null while there is none.
    virtual IDetailPrintJob* GetDetailPrintJob() = 0;
    // The application's printer, which every print uses; null: the view prints on a printer of its own.
    virtual QPrinter* GetAppPrinter() = 0;
    // The main window's Waveform Control window, opened on a channel (row kind: ChSetRowKind).
    virtual void ShowChSetDlg(int rowKind, int channel) = 0;
};

}  // namespace quon
