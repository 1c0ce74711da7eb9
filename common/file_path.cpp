/*
 * Splits and rebuilds path text at its last slash and last dot, and asks the system a few things
 * about names. The functions that deal with extensions share ExtensionDot, so they agree on where
 * one starts. NamesThatFit joins the other helpers: FolderHolding gives the folder,
 * LongestFileName its limit, and FitName shortens the name with CutFileName. The limit set for
 * tests is the only state kept between calls, held in an atomic.
 */
#include "common/file_path.h"

#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/fnv_hash.h"

namespace quon {
namespace {

constexpr char kSeparator = '/';

// Position of the extension's dot, or npos when the name has none. A dot before the last separator
// belongs to a folder.
std::size_t ExtensionDot(std::string_view path)
{
    const auto dot = path.rfind('.');
    const auto sep = path.rfind(kSeparator);
    // In "a.b/c" the dot at 1 lies before the slash at 3, so there is no extension; ".conf" has
    // its dot at 0 and is all extension.
    if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep))
        return std::string_view::npos;
    return dot;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::atomic<std::size_t> g_statedNameLimit{0};

// `name` cut to `longest` bytes with its hash before the kept tail, or whole when it fits.
std::string FitName(std::string_view name, std::size_t keep, std::size_t longest)
{
    if (name.size() <= longest)
        return std::string(name);
    keep = std::min(keep, name.size());
    const std::string_view stem = name.substr(0, name.size() - keep);
    char hash[24];
    std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(Fnv1a64(stem)));
    const std::size_t tail = std::strlen(hash) + keep;
    // With `longest` 255 and `keep` 4 the tail is 17 + 4 = 21 bytes, which leaves 234 for the
    // stem. The comparison keeps the unsigned subtraction from wrapping.
    return CutFileName(stem, longest > tail ? longest - tail : 0) + hash + std::string(name.substr(stem.size()));
}

}  // namespace

// For "/name" this gives the empty text, where FolderHolding gives "/".
std::string GetPathFolder(std::string_view path)
{
    const auto sep = path.rfind(kSeparator);
    return sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep));
}

std::string GetPathFileName(std::string_view path)
{
    const auto sep = path.rfind(kSeparator);
    return sep == std::string_view::npos ? std::string() : std::string(path.substr(sep + 1));
}

std::string GetPathFileTitle(std::string_view path)
{
    const auto sep = path.rfind(kSeparator);
    const auto nameStart = sep == std::string_view::npos ? 0 : sep + 1;
    const auto dot = ExtensionDot(path);
    const auto nameEnd = dot == std::string_view::npos ? path.size() : dot;
    return std::string(path.substr(nameStart, nameEnd - nameStart));
}

std::string GetPathExtension(std::string_view path)
{
    const auto dot = ExtensionDot(path);
    return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot + 1));
}

std::string ChangePathExtension(std::string_view path, std::string_view extension)
{
    const auto dot = ExtensionDot(path);
    std::string out(path.substr(0, dot == std::string_view::npos ? path.size() : dot));
    out += '.';
    out += extension;
    return out;
}

std::string InsertBeforeExtension(std::string_view path, std::string_view text)
{
    const auto dot = ExtensionDot(path);
    if (dot == std::string_view::npos)
        return std::string(path) + std::string(text);
    std::string out(path.substr(0, dot));
    out += text;
    out += path.substr(dot);
    return out;
}

std::string FolderHolding(std::string_view path)
{
    const auto sep = path.rfind(kSeparator);
    if (sep == std::string_view::npos)
        return ".";
    return sep == 0 ? std::string(1, kSeparator) : std::string(path.substr(0, sep));
}

std::size_t LongestFileName(const std::string& folder)
{
    if (const std::size_t stated = g_statedNameLimit.load(std::memory_order_relaxed))
        return stated;
    const long longest = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    // pathconf gives -1 both for an error and for no limit; either way NAME_MAX is used.
    return longest > 0 ? static_cast<std::size_t>(longest) : std::size_t{NAME_MAX};
}

std::string CutFileName(std::string_view name, std::size_t room)
{
    std::size_t keep = std::min(room, name.size());
    // A byte of the form 10xxxxxx continues a character, so a cut before it would split one. For
    // the bytes 61 C3 A9 and room 2, the byte at 2 is A9, so the cut moves back to 1 and leaves
    // "a".
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return std::string(name.substr(0, keep));
}

std::vector<std::string> NamesThatFit(const std::string& path, std::size_t keep)
{
    const std::size_t slash = path.rfind(kSeparator);
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::string_view name = std::string_view(path).substr(start);
    // Keeps the slash, so a name can be appended directly; a bare name gets the empty text.
    const std::string folder = path.substr(0, start);
    const std::size_t longest = LongestFileName(FolderHolding(path));
    std::vector<std::string> names{folder + FitName(name, keep, longest)};
    if (longest > NAME_MAX) {
        // A 300-byte name in a folder that states 1530 is listed whole, then cut to 255 bytes; a
        // 200-byte name comes out the same both times and is listed once.
        std::string cut = folder + FitName(name, keep, NAME_MAX);
        if (cut != names.front())
            names.push_back(std::move(cut));
    }
    return names;
}

std::size_t SetStatedNameLimitForTests(std::size_t bytes)
{
    return g_statedNameLimit.exchange(bytes, std::memory_order_relaxed);
}

bool FileExists(const std::string& path)
{
    struct stat st;
    // stat follows links, so a link that leads nowhere is missing here but taken for NameTaken.
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool NameTaken(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

bool MatchingFileExists(const std::string& pattern)
{
    if (pattern.empty())
        return false;
    glob_t g{};
    // Only whether something matches counts, so the sorting is skipped.
    const int rc = ::glob(pattern.c_str(), GLOB_NOSORT, nullptr, &g);
    const bool found = rc == 0 && g.gl_pathc > 0;
    ::globfree(&g);
    return found;
}

bool IsNumericText(std::string_view text)
{
    if (text.empty())
        return false;
    if (IsDigit(text[0]))
        return true;
    return (text[0] == '+' || text[0] == '-') && text.size() >= 2 && IsDigit(text[1]);
}

std::string GetProgramFolder()
{
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return "/";
    // readlink writes no terminating zero, so `n` bounds the text. A program at "/prog" has the
    // empty folder and gives "/".
    return GetPathFolder(std::string_view(buf, static_cast<std::size_t>(n))) + kSeparator;
}

}  // namespace quon
