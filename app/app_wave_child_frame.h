#pragma once
// The time-axis window as the application opens it: the waveform frame over the shared document, found by
// the application's commands as a document window.
#include "app/app_parts.h"
#include "views/wave/wave_child_frame.h"

#include <memory>

namespace quon {

class CQuonApp;

class CAppWaveChildFrame final : public CWaveChildFrame, public IDocumentFrame {
    Q_OBJECT
public:
    // `document` must have its CQuonDoc.
    CAppWaveChildFrame(CQuonApp& app, std::shared_ptr<IOpenDocument> document);

    IOpenDocument& GetDocument() override { return *m_document; }
    IChildFrame& GetChildFrame() override { return *this; }

private:
    std::shared_ptr<IOpenDocument> m_document;
};

}  // namespace quon
