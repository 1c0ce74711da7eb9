// The time-axis view's capture command.
#include "views/wave/wave_view_p.h"

#include "document/quon_doc.h"

#include <filesystem>

namespace quon {

bool CWaveView::CaptureInColorMode(const QString& path, int colourMode)
{
    // DrawToDC draws with the pens as they stand, so they are rebuilt for the capture's mode and back.
    const auto rebuild = [this](int mode) {
        SetColorMode(mode);
        DeleteChannelPens(GetWaveGroup());
        CreateChannelPens(GetWaveGroup());
        ApplySettings();
    };
    rebuild(colourMode);
    const bool result = CaptureToMetaFile(path);
    rebuild(kColorModeColor);
    return result;
}

void CWaveView::OnCapture(ICaptureHost& host)
{
    const CaptureSettings settings = host.GetCaptureSettings();
    const bool metafile = settings.method == 0;
    std::string path;
    if (settings.device != 0) {
        const std::string title = std::filesystem::path(DocumentPath()).stem().string();
        path = metafile ? host.AskEmfFileName(title) : host.AskBitmapFileName(title);
        if (path.empty())
            return;
    }
    const QString target = QString::fromStdString(path);
    const bool done = metafile ? CaptureInColorMode(target, settings.metaColor) : CaptureToBitmap(target);
    // A recording lost under the capture was told of already.
    const CQuonDoc* doc = GetDocument();
    if (!done && !(doc && doc->RecordingLostFlag()) && d_->messages_)
        d_->messages_->Show(kCaptureFailedText);
}

}  // namespace quon
