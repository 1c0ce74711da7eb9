#pragma once
// The program's string table: message and label texts by their numeric ids.
#include <string>

namespace quon {

// The text of string `id`, or an empty text when the table has none.
const std::string& LoadString(int id);

// printf-style filling of a table text ("%s", "%d" and "%%" are what the texts use).
std::string FormatString(int id, const std::string& arg);
std::string FormatString(int id, const std::string& arg1, const std::string& arg2);
std::string FormatString(int id, long long arg1, long long arg2);

}  // namespace quon
