#pragma once
// Connects synthesis and the slide function to the main frame: the slide bar and its keys, files dropped
// for synthesis, and the slide list's registration of every recording the program opens.
namespace quon {

class CQuonApp;
class CMainFrame;

// The connection lives as long as the frame.
void WireComposeSlide(CQuonApp& app, CMainFrame& frame);

}  // namespace quon
