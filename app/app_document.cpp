#include "app/app_document.h"

#include <fstream>

namespace quon {

std::unique_ptr<CAppDocument> CAppDocument::Open(const std::string& path, IMessageSink& messages)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return nullptr;
    return std::unique_ptr<CAppDocument>(new CAppDocument(path));
}

int CheckFileToOpen(const std::string& path, IMessageSink& messages)
{
    std::ifstream file(path, std::ios::binary);
    return file ? 1 : 0;
}

}  // namespace quon
