#pragma once
// The cursor windows' fields hold texts with "\r\n" line ends, as the other windows and the clipboard take
// them; the edit controls show plain "\n".
#include <QString>

#include <string>

namespace quon {

inline QString FieldTextToDisplay(const std::string& text)
{
    QString s = QString::fromStdString(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

inline std::string FieldTextFromDisplay(const QString& shown)
{
    std::string text = shown.toStdString();
    for (std::size_t p = text.find('\n'); p != std::string::npos; p = text.find('\n', p + 2))
        text.replace(p, 1, "\r\n");
    return text;
}

}  // namespace quon
