#pragma once
// A document template of the program: opens a file into a new document and shows it in a new window of its
// kind inside the main window.
#include "app/app_parts.h"

#include <functional>
#include <memory>
#include <string>

class QObject;

namespace quon {

class CQuonApp;

// The property of a document window that holds its IOpenDocument (as void*).
inline constexpr const char* kDocumentProperty = "quonDocument";

// The document a window of the MDI area shows; null for other windows.
IOpenDocument* DocumentOfWindow(QObject* window);

class CDocTemplate final : public IDocTemplate {
public:
    // Makes a document of `path`; null when it cannot be opened (it has shown why).
    using OpenDocument = std::function<std::shared_ptr<IOpenDocument>(const std::string& path)>;

    CDocTemplate(CQuonApp& app, int kind, int resourceId, OpenDocument openDocument);

    int GetFrameKind() const override { return m_kind; }
    int GetResourceId() const { return m_resourceId; }
    IOpenDocument* OpenDocumentFile(const std::string& path) override;
    IChildFrame* CreateNewFrame(IOpenDocument& document) override;

private:
    CQuonApp& m_app;
    int m_kind;
    int m_resourceId;
    OpenDocument m_openDocument;
};

// The four templates, resources 91 to 94, all opening documents through `openDocument`.
DocTemplates MakeDocTemplates(CQuonApp& app, const CDocTemplate::OpenDocument& openDocument);

}  // namespace quon
