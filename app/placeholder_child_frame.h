#pragma once
// A document window that shows which recording is open until the real view of its kind exists. It shares
// its document with the document's other windows.
#include "app/app_parts.h"
#include "ports/child_frame.h"

#include <QMdiSubWindow>

#include <memory>

namespace quon {

class CPlaceholderChildFrame final : public QMdiSubWindow, public IChildFrame, public IDocumentFrame {
    Q_OBJECT
public:
    CPlaceholderChildFrame(IFrameHost& host, int kind, std::shared_ptr<IOpenDocument> document);
    ~CPlaceholderChildFrame() override;

    int GetFrameKind() const override { return m_kind; }
    void SaveFramePlacement() override {}
    void Close() override { close(); }
    // Until its real view exists the window offers no document a waveform window could be joined with.
    CQuonDoc* GetFrameDocument() const override { return nullptr; }
    IOpenDocument& Document() { return *m_document; }
    IOpenDocument& GetDocument() override { return *m_document; }
    IChildFrame& GetChildFrame() override { return *this; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    IFrameHost& m_host;
    int m_kind;
    std::shared_ptr<IOpenDocument> m_document;
};

}  // namespace quon
