#pragma once
// Gives the main frame's command table the application's and the documents' commands, and keeps the
// recent-file items of its menus filled from the application's list.
namespace quon {

class CMainFrame;
class CQuonApp;

void ConnectAppCommands(CQuonApp& app, CMainFrame& frame);

}  // namespace quon
