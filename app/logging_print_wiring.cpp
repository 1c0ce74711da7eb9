/*
 * Puts the logging print commands into the main window's command table, where each one is passed
 * on to the logging view that is active when it runs.
 */
#include "app/logging_print_wiring.h"

#include "app/main_frame.h"
#include "app/quon_app.h"
#include "print/logging_print.h"
#include "print/prt_graph.h"
#include "views/logging/logging_view.h"

namespace quon {

void ConnectLoggingPrintCommands(CQuonApp& app, CMainFrame& frame)
{
    // The settings window's "P&rinter..." is the application's printer set-up.
    if (auto* engine = dynamic_cast<CPrtGraph*>(&app.PrintEngine()))
        engine->LoggingPrint().printerSetup = [&app] { app.RouteCommand(ID_PRINTER_SETUP); };
    // Looked up anew on every call, since the active window changes; null without an active
    // logging view.
    const auto activeView = [&frame] { return dynamic_cast<CLoggingView*>(frame.GetActiveLoggingView()); };
    for (const int id : {ID_LOGGING_PRINT, ID_LOGGING_PRINT_PREVIEW, ID_LOGGING_PRINT_SETTINGS})
        frame.SetCommandHandler(
            id,
            [activeView, id] {
                if (CLoggingView* view = activeView())
                    view->OnCommand(id);
            },
            [activeView, id] {
                // Without such a view the command is disabled.
                const CLoggingView* view = activeView();
                return view && view->IsCommandEnabled(id);
            });
}

}  // namespace quon
