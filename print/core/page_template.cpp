/*
 * Holds a page template as plain text plus an index of line starts, and answers layout questions
 * by searching it for named blocks, each a name line followed by a body between BEGIN and END.
 * Text comes from a constant, a copy or a file, and each of these first clears the old text and
 * analysis. Block lookup feeds value lookup, which in turn feeds the resolving of FRAME references
 * between blocks of one kind. AnalyzeTemplate must run after the text is set, because the
 * frame-root and VTGRAPH reference queries check block numbers against its counts.
 */
#include "print/core/page_template.h"

#include "print/core/template_values.h"
#include "resources/string_table.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <new>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quon {
namespace {

// These names are compared with whole trimmed lines and are case-sensitive, so "VTGRAPH 1" does
// not open a block.
constexpr std::string_view kHeader = "HEADER";
constexpr std::string_view kVtGraph = "VTGRAPH";
constexpr std::string_view kXyGraph = "XYGRAPH";
constexpr std::string_view kDummy = "DUMMY";
constexpr std::string_view kBegin = "BEGIN";
constexpr std::string_view kEnd = "END";

// References deeper than this are refused, so that a long hand-written chain cannot exhaust the stack.
constexpr int kMaxFrameDepth = 1000;

// Lets commas and blanks both separate the numbers of a FRAME: "10,20,110,80" is read as "10 20
// 110 80".
std::string CommasToBlanks(std::string_view text)
{
    std::string s(text);
    std::replace(s.begin(), s.end(), ',', ' ');
    return s;
}

TemplateRect Unite(const TemplateRect& a, const TemplateRect& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Closes the descriptor on every way out of the load, including the early error returns.
struct FdCloser {
    int fd = -1;
    ~FdCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

std::string FileMessage(int id, const std::string& path, int error)
{
    std::string text = LoadString(id) + "\n\n" + path;
    if (error != 0)
        text += "\n" + std::string(std::strerror(error));
    return text;
}

}  // namespace

// A null text leaves the template cleared with HasText false, whereas an empty string counts as a
// text of one empty line.
void CPageTemplate::SetText(const char* text)
{
    Clear();
    if (!text)
        return;
    text_ = std::string_view(text);
    hasText_ = true;
    IndexLines();
}

// `text` must not be a view of this template's own text, because Clear empties that storage before
// the copy is made.
void CPageTemplate::SetOwnedText(std::string_view text)
{
    Clear();
    owned_.assign(text.substr(0, text.find('\0')));
    // The view points into owned_, so it is set only after the assignment and has to be reset
    // whenever owned_ changes.
    text_ = owned_;
    hasText_ = true;
    IndexLines();
}

void CPageTemplate::Clear()
{
    owned_.clear();
    owned_.shrink_to_fit();
    text_ = {};
    hasText_ = false;
    lineStarts_.clear();
    m_bPortraitTemplate = false;
    m_bHasHeader = false;
    m_nVtBlocks = 0;
    m_nXyBlocks = 0;
    m_nDummyBlocks = 0;
    m_rcUnion = {};
}

void CPageTemplate::IndexLines()
{
    // Where each line starts, so that reading line n does not walk n line feeds every time.
    lineStarts_.clear();
    lineStarts_.push_back(0);
    for (std::size_t i = 0; i < text_.size(); ++i)
        if (text_[i] == '\n')
            lineStarts_.push_back(i + 1);
}

// Clearing first means that every failure return leaves no text behind. An empty file loads
// successfully as one empty line, and it is AnalyzeTemplate that then rejects it for having no
// graph block.
bool CPageTemplate::LoadTemplateFile(const std::string& path, IMessageSink& messages, int& error)
{
    Clear();
    error = PrintErrorNone;
    // Non-blocking so that a path naming a pipe cannot hang the print job waiting for a writer.
    FdCloser in{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (in.fd < 0) {
        messages.Show(FileMessage(20100, path, errno), MsgIcon::Error, MsgButtons::Ok);
        return false;
    }
    struct stat st {};
    // The size is checked before the buffer is allocated, so an oversized file costs no memory.
    if (::fstat(in.fd, &st) != 0 || st.st_size < 0 || st.st_size > kMaxFileSize) {
        error = PrintErrorFileAccess;
        return false;
    }
    const auto length = static_cast<std::size_t>(st.st_size);
    std::string buffer;
    try {
        buffer.assign(length, '\0');
    } catch (const std::bad_alloc&) {
        error = PrintErrorMemory;
        return false;
    }
    std::size_t got = 0;
    while (got < length) {
        ssize_t n = ::read(in.fd, buffer.data() + got, length - got);
        if (n < 0 && errno == EINTR)
            continue;
        // A non-blocking descriptor without data ready ends the read here, and whatever has
        // arrived so far becomes the text.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n < 0) {
            messages.Show(FileMessage(20104, path, errno), MsgIcon::Error, MsgButtons::Ok);
            return false;
        }
        if (n == 0)
            break;  // the file shrank meanwhile: what was there is the text
        got += static_cast<std::size_t>(n);
    }
    buffer.resize(got);
    SetOwnedText(buffer);
    return true;
}

// Requires 0 <= line < LineCount(), as the index is not checked here. The length limit applies
// before trimming, so leading blanks use up part of the 256 characters.
std::string CPageTemplate::LineAt(int line) const
{
    const std::size_t start = lineStarts_[static_cast<std::size_t>(line)];
    std::size_t end = text_.find('\n', start);
    if (end == std::string_view::npos)
        end = text_.size();
    std::string_view s = text_.substr(start, std::min(end - start, kMaxLineLength));
    s = s.substr(0, s.find('\r'));
    return std::string(TrimBlanksTabs(s));
}

std::string CPageTemplate::ReadTemplateLine(int& line) const
{
    // The counter advances even when the number is out of range, so a caller's loop has to stop on
    // kNoLine.
    const int n = line++;
    if (n < 0 || n >= LineCount())
        return std::string(kNoLine);
    return LineAt(n);
}

// Uses the same whole-line comparison as FindBlock, so a count of 3 means that FindBlock's numbers
// 0 to 2 each have a name line.
int CPageTemplate::CountLines(std::string_view equalTo) const
{
    int count = 0;
    for (int i = 0; i < LineCount(); ++i)
        if (LineAt(i) == equalTo)
            ++count;
    return count;
}

// Works in three scans that share `i`: to the n-th name line, on to its BEGIN, then on to its END.
// Running out of lines in any of them gives -1, with bodyLength left at 0.
int CPageTemplate::FindBlock(std::string_view name, int n, int* bodyLength) const
{
    if (bodyLength)
        *bodyLength = 0;
    if (n < 0)
        return -1;
    const int lines = LineCount();
    int i = 0;
    for (int seen = -1; seen < n; ++i) {
        if (i >= lines)
            return -1;
        if (LineAt(i) == name)
            ++seen;
    }
    // Other lines may stand between the name and BEGIN, but a graph name or END there means this
    // block has no body of its own.
    for (;; ++i) {
        if (i >= lines)
            return -1;
        const std::string s = LineAt(i);
        if (s == kVtGraph || s == kXyGraph || s == kEnd)
            return -1;
        if (s == kBegin)
            break;
    }
    const int first = ++i;
    for (;; ++i) {
        if (i >= lines)
            return -1;
        const std::string s = LineAt(i);
        if (s == kVtGraph || s == kXyGraph || s == kBegin)
            return -1;
        if (s == kEnd)
            break;
    }
    if (bodyLength)
        *bodyLength = i - first;
    return first;
}

// Matches by prefix and takes the first hit. A missing block, an empty body, an absent keyword and
// a keyword without a value all give the same empty string, so callers cannot tell them apart.
std::string CPageTemplate::GetBlockValue(std::string_view name, int n, std::string_view keyword) const
{
    int length = 0;
    const int first = FindBlock(name, n, &length);
    if (first < 0 || length == 0)
        return {};
    for (int i = first; i < first + length; ++i) {
        const std::string s = LineAt(i);
        if (std::string_view(s).starts_with(keyword))
            return std::string(TrimBlanksTabs(std::string_view(s).substr(keyword.size())));
    }
    return {};
}

// Resolves the FRAME references of one block kind. Frames already resolved are remembered, so that a
// template whose blocks refer to the same blocks many times is not walked again and again, and the
// blocks on the path being followed are marked, so that a cycle gives an empty frame instead of
// recursing for ever.
struct CPageTemplate::FrameResolver {
    const CPageTemplate& tpl;
    std::string_view name;
    // Empty results are remembered too, so a reference that failed once is not followed again.
    std::map<int, TemplateRect> done;
    std::set<int> onPath;

    TemplateRect Resolve(int n)
    {
        if (auto it = done.find(n); it != done.end())
            return it->second;
        if (onPath.count(n) || static_cast<int>(onPath.size()) >= kMaxFrameDepth)
            return {};
        // The mark must be set before Read, which calls back into Resolve for references. It is
        // removed afterwards so that two blocks referring to the same third one are not taken for
        // a cycle.
        onPath.insert(n);
        const TemplateRect r = Read(n);
        onPath.erase(n);
        done[n] = r;
        return r;
    }

    // Accepts three forms: four numbers; two references, as in "VTGRAPH 0 VTGRAPH 2"; or one
    // reference with an axis word and two numbers, as in "VTGRAPH 0 X 90 150". An empty referenced
    // frame makes the result empty as well.
    TemplateRect Read(int n)
    {
        const std::string value = CommasToBlanks(tpl.GetBlockValue(name, n, "FRAME"));
        std::string_view v = value;
        TemplateRect r;
        if (!v.starts_with(name)) {
            template_scan::FieldReader in(v);
            if (in.Int(r.left) && in.Int(r.top) && in.Int(r.right) && in.Int(r.bottom))
                return r;
            return {};
        }
        std::string rest(v.substr(name.size()));
        if (std::size_t second = rest.find(name); second != std::string::npos) {
            // Blanking the second name leaves just the two block numbers to read: " 0 VTGRAPH 2"
            // becomes 0 and 2 with blanks between.
            rest.replace(second, name.size(), name.size(), ' ');
            template_scan::FieldReader in(rest);
            int a = 0;
            int b = 0;
            if (!in.Int(a) || !in.Int(b))
                return {};
            const TemplateRect ra = Resolve(a);
            if (ra.IsEmpty())
                return ra;
            const TemplateRect rb = Resolve(b);
            if (rb.IsEmpty())
                return rb;
            // The first block gives left and right, the second top and bottom: {0,0,100,50} and
            // {200,60,300,90} give {0,60,100,90}.
            return {ra.left, rb.top, ra.right, rb.bottom};
        }
        template_scan::FieldReader in(rest);
        int k = 0;
        std::string word;
        int first = 0;
        int second = 0;
        if (!in.Int(k) || !in.Word(word) || !in.Int(first) || !in.Int(second))
            return {};
        const TemplateRect rk = Resolve(k);
        if (rk.IsEmpty())
            return rk;
        // X keeps the referenced block's horizontal extent and takes the numbers as top and
        // bottom: {10,20,110,80} with "X 90 150" gives {10,90,110,150}. Any other word keeps the
        // vertical extent and gives {90,20,150,80}.
        if (word == "X")
            return {rk.left, first, rk.right, second};
        return {first, rk.top, second, rk.bottom};
    }
};

TemplateRect CPageTemplate::GetBlockFrame(std::string_view name, int n) const
{
    // The resolver's memory lasts for this one call, so it can never hold frames of an earlier
    // text.
    FrameResolver resolver{*this, name, {}, {}};
    return resolver.Resolve(n);
}

// Follows the number after the VTGRAPH prefix from block to block. A block without a FRAME counts
// as its own root, since only the prefix is tested.
int CPageTemplate::GetVtFrameRoot(int n) const
{
    // A chain longer than the number of blocks has come round to a block already passed.
    for (int steps = 0; steps <= m_nVtBlocks; ++steps) {
        if (n < 0 || n >= m_nVtBlocks)
            return -1;
        const std::string value = GetBlockValue(kVtGraph, n, "FRAME");
        if (!std::string_view(value).starts_with(kVtGraph))
            return n;
        n = template_scan::LeadingInt(std::string_view(value).substr(kVtGraph.size()));
    }
    return -1;
}

// Follows one axis at a time, because a block may take its horizontal extent from one block and
// its vertical extent from another. The choices must agree with those in FrameResolver::Read.
int CPageTemplate::GetXyFrameRoot(int n, int axis) const
{
    for (int steps = 0; steps <= m_nXyBlocks; ++steps) {
        if (n < 0 || n >= m_nXyBlocks)
            return -1;
        const std::string value = GetBlockValue(kXyGraph, n, "FRAME");
        if (!std::string_view(value).starts_with(kXyGraph))
            return n;
        std::string rest = value.substr(kXyGraph.size());
        if (std::size_t second = rest.find(kXyGraph); second != std::string::npos) {
            rest.replace(second, kXyGraph.size(), kXyGraph.size(), ' ');
            std::replace(rest.begin(), rest.end(), ',', ' ');
            template_scan::FieldReader in(rest);
            int a = 0;
            int b = 0;
            if (!in.Int(a) || !in.Int(b))
                return -1;
            n = axis == 1 ? a : b;
        } else if (rest.find(axis == 1 ? 'X' : 'Y') != std::string::npos) {
            // The kind's name is already cut off, so its own X and Y cannot match here. For
            // "XYGRAPH 0 X 90 150", axis 1 moves on to block 0, while axis 0 stops at this block,
            // which sets its own top and bottom.
            n = template_scan::LeadingInt(rest);
        } else {
            return n;
        }
    }
    return -1;
}

int CPageTemplate::ParseVtGraphRef(std::string_view text) const
{
    // The qualifier is needed because the member's name hides the free function of the same name.
    return quon::ParseVtGraphRef(text, m_nVtBlocks);
}

// The first line starting with the keyword decides, wherever it stands; any value but exactly
// PORTRAIT, or no such line, gives false.
bool CPageTemplate::ReadOrientation() const
{
    constexpr std::string_view kOrientation = "ORIENTATION";
    for (int i = 0; i < LineCount(); ++i) {
        const std::string s = LineAt(i);
        if (std::string_view(s).starts_with(kOrientation))
            return TrimBlanksTabs(std::string_view(s).substr(kOrientation.size())) == "PORTRAIT";
    }
    return false;
}

bool CPageTemplate::AnalyzeTemplate()
{
    m_bPortraitTemplate = ReadOrientation();
    m_bHasHeader = CountLines(kHeader) > 0;
    m_nVtBlocks = CountLines(kVtGraph);
    m_nXyBlocks = CountLines(kXyGraph);
    m_nDummyBlocks = CountLines(kDummy);
    m_rcUnion = {};

    // At least one graph block is required; the upper limit applies to VTGRAPH blocks alone.
    if (m_nVtBlocks + m_nXyBlocks == 0 || m_nVtBlocks > kVtBlockMax)
        return false;
    for (int i = 0; i < m_nVtBlocks; ++i)
        if (FindBlock(kVtGraph, i) < 0)
            return false;
    for (int i = 0; i < m_nXyBlocks; ++i)
        if (FindBlock(kXyGraph, i) < 0)
            return false;

    TemplateRect united;
    const auto add = [&](std::string_view name, int n) {
        const TemplateRect r = GetBlockFrame(name, n);
        if (r.IsEmpty())
            return false;
        // The first frame is taken as it is, since uniting it with the empty start value could
        // stretch the union to coordinates no block has.
        united = united.IsEmpty() ? r : Unite(united, r);
        return true;
    };
    // HEADER and DUMMY blocks have no separate FindBlock check: one that cannot be found yields an
    // empty frame, which `add` refuses.
    if (m_bHasHeader && !add(kHeader, 0))
        return false;
    for (int i = 0; i < m_nVtBlocks; ++i)
        if (!add(kVtGraph, i))
            return false;
    for (int i = 0; i < m_nXyBlocks; ++i)
        if (!add(kXyGraph, i))
            return false;
    for (int i = 0; i < m_nDummyBlocks; ++i)
        if (!add(kDummy, i))
            return false;
    // Stored only once every frame has passed, so UnionRect stays empty after a failed analysis,
    // although the counts are already set.
    m_rcUnion = united;
    return true;
}

}  // namespace quon
