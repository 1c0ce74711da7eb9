#pragma once
// Splitting and rebuilding file paths, and small file checks. "/" is the only folder separator and "." the
// extension separator; every search takes the last occurrence. A dot inside a folder name never counts as
// the start of an extension.
#include <cstddef>
#include <string>
#include <string_view>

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

// True when the path names something that exists (a file or a folder).
bool FileExists(const std::string& path);
// True when the path or wildcard pattern ("*", "?", "[...]") matches at least one entry.
bool MatchingFileExists(const std::string& pattern);

// True when the text starts like a number: a digit, or a sign followed by a digit.
bool IsNumericText(std::string_view text);

// The folder of the running program with one "/" appended.
std::string GetProgramFolder();

}  // namespace quon
