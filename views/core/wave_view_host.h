#pragma once
// What a time-axis view asks of the application beyond its frame: the template file dialogs and the
// calculation-settings file to load when a document opens.
#include "common/rect.h"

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

inline constexpr int kCmdTemplateLoad = 33704;
inline constexpr int kCmdTemplateSave = 33705;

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
    virtual ScreenPrintSettings GetScreenPrintSettings() const = 0;
    // The print engine's detail-print job; null while there is none.
    virtual IDetailPrintJob* GetDetailPrintJob() = 0;
    // The application's printer, which every print uses; null: the view prints on a printer of its own.
    virtual QPrinter* GetAppPrinter() { return nullptr; }
};

}  // namespace quon
