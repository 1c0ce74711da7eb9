#include "app/app_document.h"

#include "formats/load_archive.h"

#include <span>

namespace quon {

CAppDocument::CAppDocument(std::string path) : m_path(std::move(path)), m_file(QString::fromStdString(m_path)) {}

CAppDocument::~CAppDocument() = default;

std::unique_ptr<CAppDocument> CAppDocument::Open(const std::string& path, IMessageSink& messages)
{
    std::unique_ptr<CAppDocument> doc(new CAppDocument(path));
    if (!doc->m_file.open(QIODevice::ReadOnly) || doc->m_file.size() <= 0)
        return nullptr;
    const qint64 size = doc->m_file.size();
    const uchar* bytes = doc->m_file.map(0, size);
    if (!bytes)
        return nullptr;
    doc->m_head.Serialize(LoadArchive{std::span(bytes, static_cast<std::size_t>(size)), path, &messages});
    return doc;
}

int CheckFileToOpen(const std::string& path, IMessageSink& messages)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? 1 : 0;
}

}  // namespace quon
