#pragma once
// A recording opened by the program as its windows and the application share it: the document maps the
// file read-only, loads its header and closes (saving its view settings) when the last window goes.
#include "app/app_parts.h"
#include "document/quon_doc.h"

#include <memory>
#include <string>

namespace quon {

class CAppDocument final : public IOpenDocument {
public:
    // Checks, maps and loads `path`; null when it cannot be opened (the document has shown why).
    static std::shared_ptr<CAppDocument> Open(const std::string& path, IDocumentHost& host);
    ~CAppDocument() override;
    CAppDocument(const CAppDocument&) = delete;
    CAppDocument& operator=(const CAppDocument&) = delete;

    const std::string& GetPathName() const override { return m_doc.GetPathName(); }
    int GetLoadStatus() const override { return m_doc.Header(0).LoadStatus; }
    CQuonDoc* GetQuonDoc() override { return &m_doc; }

private:
    explicit CAppDocument(IDocumentHost& host) : m_doc(host) {}

    CQuonDoc m_doc;
    bool m_open = false;
};

}  // namespace quon
