#pragma once
// The one place where the program's single-byte texts (recorder headers, phrase files) meet the screen. They
// are Windows-1252, the code page the recorders and the phrase files are written in; the core keeps them as
// bytes and the widgets decode them here.
#include <string>
#include <string_view>

#include <QString>

namespace quon {

// Every byte gives one character; the five bytes the code page leaves open give U+FFFD.
QString DecodeText(std::string_view bytes);
// Characters the code page cannot hold become "?".
std::string EncodeText(const QString& text);

}  // namespace quon
