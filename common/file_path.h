#pragma once
// Splitting and rebuilding file paths, and small file checks. "/" is the only folder separator and "." the
// extension separator; every search takes the last occurrence. A dot inside a folder name never counts as
// the start of an extension.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quon {

// The text before the last "/", without it; empty when there is none.
std::string GetPathFolder(std::string_view path);
// The text after the last "/"; empty when there is none (a bare name gives the empty text).
std::string GetPathFileName(std::string_view path);
// The name (after the last "/", or the whole path) without its extension.
std::string GetPathFileTitle(std::string_view path);
// The text after the last dot of the name, without the dot; empty when the name has no dot.
std::string GetPathExtension(std::string_view path);
// The path with its extension replaced by `extension` (given without its dot), or appended when it has none.
std::string ChangePathExtension(std::string_view path, std::string_view extension);
// `text` inserted before the dot of the extension: "a/REC01.MEM" + "_1" gives "a/REC01_1.MEM".
std::string InsertBeforeExtension(std::string_view path, std::string_view text);

// The folder that holds `path` as the system names it: "/" for a name in the root, "." for a bare name.
std::string FolderHolding(std::string_view path);
// The longest file name, in bytes, that `folder` (empty: the current folder) allows.
std::size_t LongestFileName(const std::string& folder);
// The first `room` bytes of `name` at most, never ending inside a UTF-8 character.
std::string CutFileName(std::string_view name, std::size_t room);
// The paths a file of the program's own beside another may take (a journal, view settings), to try in this
// order: `path` itself when its name fits the longest name its folder states; otherwise the name cut short,
// with "~" and the hash of the name before its last `keep` bytes (a suffix or an extension, kept whole) put
// before them, so that two long names that begin alike stay apart. A folder that takes fewer bytes than it
// states (vfat and exFAT state 1530 and take 255 characters) refuses the first with ENAMETOOLONG: the
// second, where it differs, is cut to NAME_MAX bytes. Where a name cannot be made, a lookup may also
// answer only that it is missing, so a reader looks at every one.
std::vector<std::string> NamesThatFit(const std::string& path, std::size_t keep);
// For tests: every folder states `bytes` as its longest name (0: each its own again), as a vfat folder
// does; the setting it replaces.
std::size_t SetStatedNameLimitForTests(std::size_t bytes);

// True when the path names something that exists (a file or a folder).
bool FileExists(const std::string& path);
// True when anything lies under the name, a link too (also one that leads nowhere): no free name for a file
// of the program's own.
bool NameTaken(const std::string& path);
// True when the path or wildcard pattern ("*", "?", "[...]") matches at least one entry.
bool MatchingFileExists(const std::string& pattern);

// True when the text starts like a number: a digit, or a sign followed by a digit.
bool IsNumericText(std::string_view text);

// The folder of the running program with one "/" appended.
std::string GetProgramFolder();

}  // namespace quon
