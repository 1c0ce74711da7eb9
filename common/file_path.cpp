#include "common/file_path.h"

#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

namespace quon {
namespace {

constexpr char kSeparator = '/';

// Position of the extension's dot, or npos when the name has none. A dot before the last separator
// belongs to a folder.
std::size_t ExtensionDot(std::string_view path)
{
    const auto dot = path.rfind('.');
    const auto sep = path.rfind(kSeparator);
    if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep))
        return std::string_view::npos;
    return dot;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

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
    const long longest = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : std::size_t{NAME_MAX};
}

std::string CutFileName(std::string_view name, std::size_t room)
{
    std::size_t keep = std::min(room, name.size());
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return std::string(name.substr(0, keep));
}

bool FileExists(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool MatchingFileExists(const std::string& pattern)
{
    if (pattern.empty())
        return false;
    glob_t g{};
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
    return GetPathFolder(std::string_view(buf, static_cast<std::size_t>(n))) + kSeparator;
}

}  // namespace quon
