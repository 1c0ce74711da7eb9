#pragma once
// A recording opened by the program, as its document windows and the application keep it: the file
// mapped read-only and its header loaded from the mapping.
#include "app/app_parts.h"
#include "formats/wave_head_info.h"

#include <QFile>

#include <memory>
#include <string>

namespace quon {

class CAppDocument final : public IOpenDocument {
public:
    // Opens and maps `path` and loads its header (the loader reports through `messages`); null when the
    // file cannot be opened or mapped.
    static std::unique_ptr<CAppDocument> Open(const std::string& path, IMessageSink& messages);
    ~CAppDocument() override;

    const std::string& GetPathName() const override { return m_path; }
    int GetLoadStatus() const override { return m_head.LoadStatus; }
    const CWaveHeadInfo& Header() const { return m_head; }

private:
    explicit CAppDocument(std::string path);

    std::string m_path;
    QFile m_file;
    CWaveHeadInfo m_head;
};

// The check before a file from outside becomes a document: 1 when it may be opened.
int CheckFileToOpen(const std::string& path, IMessageSink& messages);

}  // namespace quon
