/*
 * Converts between single-byte text and QString one character at a time through the code page
 * functions, so both directions keep the length: n bytes give n UTF-16 units and the reverse,
 * zeros included.
 */
#include "platform/text_codec.h"

#include "common/code_page_1252.h"

namespace quon {

QString DecodeText(std::string_view bytes)
{
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char c : bytes)
        text.append(QChar(Windows1252Char(static_cast<unsigned char>(c))));
    return text;
}

std::string EncodeText(const QString& text)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar ch : text)
        bytes.push_back(Windows1252Byte(ch.unicode()));
    return bytes;
}

}  // namespace quon
