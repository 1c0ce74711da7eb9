/*
 * Joins the logging, XY and FFT windows to the shared document and to the application's commands.
 * Each frame keeps a shared pointer to its document, so the document lives at least as long as the
 * window. Commands from the logging and XY status bars are queued to the event loop instead of
 * running inside the click.
 */
#include "app/app_view_frames.h"

#include "app/main_frame.h"
#include "app/quon_app.h"
#include "common/file_path.h"
#include "print/prt_graph.h"
#include "views/logging/logging_list_ctrl.h"
#include "views/logging/logging_view.h"

#include <QCoreApplication>

namespace quon {

void PostFrameCommand(CQuonApp& app, int id)
{
    // The application object is the receiver, so the command still runs if the posting frame is
    // gone by then. The main frame is looked up at that later moment too.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&app, id] {
            auto* frame = dynamic_cast<CMainFrame*>(app.GetMainFrame());
            if (frame && frame->HasCommandHandler(id))
                frame->OnCommand(id);
            else
                app.RouteCommand(id);
        },
        Qt::QueuedConnection);
}

// The base is initialised before the member, so it still sees a filled pointer; the move into
// m_document comes last.
CAppLoggingChildFrame::CAppLoggingChildFrame(CQuonApp& app, std::shared_ptr<IOpenDocument> document)
    : CLoggingChildFrame(app, &app, *document->GetQuonDoc(), document, &app.Messages()), m_document(std::move(document))
{
    // The status bar's commands go the way of the menus' once the click is over.
    connect(this, &CLoggingChildFrame::commandPosted, this,
            [&app](int id) { QMetaObject::invokeMethod(QCoreApplication::instance(), [&app, id] { app.RouteCommand(id); }, Qt::QueuedConnection); });
    const CImageList& icons = app.GetImageList(0);
    View()->List()->SetIcons(icons.icons);
    if (auto* engine = dynamic_cast<CPrtGraph*>(&app.PrintEngine()))
        View()->SetLoggingPrint(&engine->LoggingPrint());
}

CAppXyChildFrame::CAppXyChildFrame(CQuonApp& app, std::shared_ptr<IOpenDocument> document)
    : CXyChildFrame(app, &app, *document->GetQuonDoc(), document, &app.Messages()), m_document(std::move(document))
{
    // The status bar's commands go the way of the menus' once the click is over.
    connect(this, &CXyChildFrame::commandPosted, this, [&app](int id) { PostFrameCommand(app, id); });
}

CAppFftChildFrame::CAppFftChildFrame(std::shared_ptr<IOpenDocument> document)
    : CFftChildFrame(document), m_document(std::move(document))
{
    // The parameter has been moved from by now, so the title has to use the member.
    setWindowTitle(QString::fromStdString(GetPathFileName(m_document->GetPathName())));
}

}  // namespace quon
