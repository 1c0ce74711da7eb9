#include "app/app_wave_child_frame.h"

#include "app/app_view_frames.h"
#include "app/quon_app.h"

#include <QCoreApplication>

namespace quon {

CAppWaveChildFrame::CAppWaveChildFrame(CQuonApp& app, std::shared_ptr<IOpenDocument> document)
    : CWaveChildFrame(app, *document->GetQuonDoc(), document, &app.Messages()), m_document(std::move(document))
{
    // The status bar's and the context menus' commands go the way of the menus' once the click is over.
    connect(this, &CWaveChildFrame::commandPosted, this, [&app](int id) { PostFrameCommand(app, id); });
}

}  // namespace quon
