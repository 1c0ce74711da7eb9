#pragma once
// The logging print commands in the main window's command table: "Logging &Print..." (Alt+P), "Logging
// Print Pre&view" (Alt+V) and "Logging Print &Settings..." of the active logging window.
namespace quon {

class CMainFrame;
class CQuonApp;

void ConnectLoggingPrintCommands(CQuonApp& app, CMainFrame& frame);

}  // namespace quon
