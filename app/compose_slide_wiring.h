#pragma once
// Connects synthesis and the slide function to the application and the main frame: the synthesize and
// synthetic-project commands with the recent project list, synthetic projects met by the open route,
// joining and removing sources for the views, the slide bar with its keys and its context menus, files
// dropped for synthesis, and the slide list's registration of every recording the program opens.
namespace quon {

class CQuonApp;
class CMainFrame;

// The connection lives as long as the frame; made once the frame's menus and bars exist.
void WireComposeSlide(CQuonApp& app, CMainFrame& frame);

}  // namespace quon
