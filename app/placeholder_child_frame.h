#pragma once
// A document window that shows which recording is open until the real view of its kind exists. It owns
// its document: one window per document for now.
#include "app/app_parts.h"
#include "views/core/child_frame.h"

#include <QMdiSubWindow>

#include <memory>

namespace quon {

class CPlaceholderChildFrame final : public QMdiSubWindow, public IChildFrame {
    Q_OBJECT
public:
    CPlaceholderChildFrame(IFrameHost& host, int kind, std::unique_ptr<IOpenDocument> document);
    ~CPlaceholderChildFrame() override;

    int GetFrameKind() const override { return m_kind; }
    void SaveFramePlacement() override {}
    void Close() override { close(); }
    IOpenDocument& Document() { return *m_document; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    IFrameHost& m_host;
    int m_kind;
    std::unique_ptr<IOpenDocument> m_document;
};

}  // namespace quon
