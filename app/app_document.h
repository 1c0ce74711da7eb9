#pragma once
// A recording opened by the program, as its document windows and the application keep it.
#include "app/app_parts.h"

#include <memory>
#include <string>

namespace quon {

class CAppDocument final : public IOpenDocument {
public:
    // Opens `path`; null, after telling `messages` why, when it cannot be opened.
    static std::unique_ptr<CAppDocument> Open(const std::string& path, IMessageSink& messages);

    const std::string& GetPathName() const override { return m_path; }
    int GetLoadStatus() const override { return m_loadStatus; }

private:
    explicit CAppDocument(std::string path) : m_path(std::move(path)) {}

    std::string m_path;
    int m_loadStatus = 0;
};

// The check before a file from outside becomes a document: 1 when it may be opened.
int CheckFileToOpen(const std::string& path, IMessageSink& messages);

}  // namespace quon
