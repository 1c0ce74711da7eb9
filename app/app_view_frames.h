#pragma once
// The logging, XY and FFT windows as the application opens them: their frames over the shared document, found
// by the application's commands as document windows.
#include "app/app_parts.h"
#include "views/fft/fft_child_frame.h"
#include "views/logging/logging_child_frame.h"
#include "views/xy/xy_child_frame.h"

#include <memory>

namespace quon {

class CQuonApp;

// A command a frame's bar or menu posted: after the click is over it goes to the main frame's handler, or
// along the application's route when the main frame has none.
void PostFrameCommand(CQuonApp& app, int id);

class CAppLoggingChildFrame final : public CLoggingChildFrame, public IDocumentFrame {
    Q_OBJECT
public:
    // `document` must have its CQuonDoc.
    CAppLoggingChildFrame(CQuonApp& app, std::shared_ptr<IOpenDocument> document);

    IOpenDocument& GetDocument() override { return *m_document; }
    IChildFrame& GetChildFrame() override { return *this; }

private:
    std::shared_ptr<IOpenDocument> m_document;
};

class CAppXyChildFrame final : public CXyChildFrame, public IDocumentFrame {
    Q_OBJECT
public:
    // `document` must have its CQuonDoc.
    CAppXyChildFrame(CQuonApp& app, std::shared_ptr<IOpenDocument> document);

    IOpenDocument& GetDocument() override { return *m_document; }
    IChildFrame& GetChildFrame() override { return *this; }

private:
    std::shared_ptr<IOpenDocument> m_document;
};

class CAppFftChildFrame final : public CFftChildFrame, public IDocumentFrame {
    Q_OBJECT
public:
    explicit CAppFftChildFrame(std::shared_ptr<IOpenDocument> document);

    IOpenDocument& GetDocument() override { return *m_document; }
    IChildFrame& GetChildFrame() override { return *this; }

private:
    std::shared_ptr<IOpenDocument> m_document;
};

}  // namespace quon
