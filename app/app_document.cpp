/*
 * Ties closing to a successful open: a document that failed to load is dropped without being
 * closed.
 */
#include "app/app_document.h"

namespace quon {

std::shared_ptr<CAppDocument> CAppDocument::Open(const std::string& path, IDocumentHost& host)
{
    std::shared_ptr<CAppDocument> doc(new CAppDocument(host));
    if (!doc->m_doc.OnOpenDocument(path))
        return nullptr;
    doc->m_open = true;
    return doc;
}

CAppDocument::~CAppDocument()
{
    if (m_open)
        m_doc.OnCloseDocument();
}

}  // namespace quon
