#pragma once
// The page-layout template of a print job: its text (a built-in constant or the text of a template file)
// and the queries the layout asks of it. There is no parse tree; every query scans the lines again, so
// the text is the only state besides the results of AnalyzeTemplate.
#include "common/message_sink.h"
#include "common/rect.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quon {

// Error codes of a print job step; the engine keeps the last one and shows its text.
enum PrintError : int {
    PrintErrorNone = 0,
    PrintErrorMemory = 1,      // "Memory exception"
    PrintErrorAborted = 2,     // "Print processing has been interrupted."
    PrintErrorFileAccess = 3,  // "File access error"
    PrintErrorTemplate = 4,    // invalid template or a block that cannot be laid out; silent
    PrintErrorMetaFile = 5,    // "Failed to create metafile device context."
};

// VTGRAPH blocks a usable template may hold: the layout keeps its gauge bands per block in tables of
// this size.
inline constexpr int kVtBlockMax = 64;

// Frames are in 1/100 mm, x right, y down; a frame with no width or no height is empty.
using TemplateRect = Rect;

class CPageTemplate {
public:
    // What ReadTemplateLine gives past the last line.
    static constexpr std::string_view kNoLine = "*NONE*";
    // Longest line kept; the rest of a longer line is cut off.
    static constexpr std::size_t kMaxLineLength = 256;
    // Largest template file read. Templates are a few kilobytes; anything near this is not one.
    static constexpr long long kMaxFileSize = 64 * 1024;

    CPageTemplate() = default;
    CPageTemplate(const CPageTemplate&) = delete;
    CPageTemplate& operator=(const CPageTemplate&) = delete;

    // Uses a text that outlives the template (a built-in constant). The text ends at its first NUL.
    void SetText(const char* text);
    // Uses a copy of `text`, cut at its first NUL.
    void SetOwnedText(std::string_view text);
    // Forgets the text and the analysis (end of a job).
    void Clear();
    bool HasText() const { return hasText_; }
    std::string_view Text() const { return text_; }

    // Reads `path` whole. On failure the text is cleared and `error` says why: 0 after a message naming
    // the file was shown through `messages` (cannot open, cannot read), 3 when the file's size cannot be
    // had or is beyond kMaxFileSize, 1 when there is no memory for it.
    bool LoadTemplateFile(const std::string& path, IMessageSink& messages, int& error);

    // Line `line` (from 0) with its line end cut at the first CR and blanks and tabs trimmed, or kNoLine
    // past the last line; the counter moves on by one.
    std::string ReadTemplateLine(int& line) const;
    int LineCount() const { return static_cast<int>(lineStarts_.size()); }

    // Line number of the first body line of block `n` (from 0) of kind `name`, or -1 when there is no such
    // block or it lacks a well-formed BEGIN..END. `bodyLength` (optional) gets the number of body lines.
    int FindBlock(std::string_view name, int n, int* bodyLength = nullptr) const;
    // Value of the first body line of the block that starts with `keyword`, trimmed; empty when none.
    std::string GetBlockValue(std::string_view name, int n, std::string_view keyword) const;

    // The block's FRAME with references to other blocks of its kind resolved; empty when it has none or a
    // reference cannot be resolved (bad number, a cycle).
    TemplateRect GetBlockFrame(std::string_view name, int n) const;
    // Number of the VTGRAPH block whose FRAME is absolute, reached from block n; -1 on a bad reference or
    // a cycle. Needs AnalyzeTemplate's counts.
    int GetVtFrameRoot(int n) const;
    // Number of the XYGRAPH block that owns the left/right (axis 1) or top/bottom (axis 0) extent of
    // block n; -1 on a bad reference or a cycle. Needs AnalyzeTemplate's counts.
    int GetXyFrameRoot(int n, int axis) const;
    // COMBINE value -> VTGRAPH block number, or -1. Needs AnalyzeTemplate's counts.
    int ParseVtGraphRef(std::string_view text) const;

    // Reads orientation and block counts and checks that the template can be used. False for an invalid
    // template (the job then fails with PrintErrorTemplate and no message).
    bool AnalyzeTemplate();

    bool IsPortraitTemplate() const { return m_bPortraitTemplate; }
    bool HasHeader() const { return m_bHasHeader; }
    int VtBlockCount() const { return m_nVtBlocks; }
    int XyBlockCount() const { return m_nXyBlocks; }
    int DummyBlockCount() const { return m_nDummyBlocks; }
    // Union of the frames of the first HEADER and of every VTGRAPH, XYGRAPH and DUMMY block.
    const TemplateRect& UnionRect() const { return m_rcUnion; }

private:
    struct FrameResolver;

    void IndexLines();
    // The line without the trimming and sentinel of ReadTemplateLine; `line` must exist.
    std::string LineAt(int line) const;
    int CountLines(std::string_view equalTo) const;
    bool ReadOrientation() const;

    std::string owned_;
    std::string_view text_;
    bool hasText_ = false;
    std::vector<std::size_t> lineStarts_;

    bool m_bPortraitTemplate = false;
    bool m_bHasHeader = false;
    int m_nVtBlocks = 0;
    int m_nXyBlocks = 0;
    int m_nDummyBlocks = 0;
    TemplateRect m_rcUnion;
};

}  // namespace quon
