#pragma once
// What a view's capture command asks of the application: the capture settings the user chose in
// "Capture Settings" and the save dialogs for a capture file.
#include "platform/command_ids.h"

#include <string>

namespace quon {
inline constexpr const char* kCaptureFailedText = "Failed to produce a hard copy.";

struct CaptureSettings {
    int device = 0;     // 0 the clipboard, otherwise a file
    int method = 0;     // 0 an enhanced metafile, otherwise a bitmap
    int metaColor = 0;  // colour mode of a metafile: 0 colour, 1 grey, 2 black and white
};

class ICaptureHost {
public:
    virtual ~ICaptureHost() = default;
    virtual CaptureSettings GetCaptureSettings() const = 0;
    // Save dialogs proposing `fileTitle`; the chosen path, or empty when cancelled.
    virtual std::string AskEmfFileName(const std::string& fileTitle) = 0;
    virtual std::string AskBitmapFileName(const std::string& fileTitle) = 0;
};

}  // namespace quon
