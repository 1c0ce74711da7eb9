/*
 * Fills the program's Locale from Qt's regional settings. LocaleFromQt passes the short date
 * format on unchanged but sends the long time format through TimePictureFromQt, which reads it
 * twice: once to learn whether an AM/PM marker occurs, then to rewrite it run by run of equal
 * letters.
 */
#include "platform/qt_locale.h"

#include <QLocale>

namespace quon {
namespace {

bool IsMarker(char c)
{
    return c == 'A' || c == 'a';
}

}  // namespace

std::string TimePictureFromQt(const std::string& qtFormat)
{
    // The marker may follow the hour, as in "h:mm AP", so it must be known before an "h" is
    // rewritten. Quoted letters are literal text and do not count.
    bool hasMarker = false;
    for (std::size_t i = 0; i < qtFormat.size(); ++i) {
        if (qtFormat[i] == '\'') {
            const std::size_t close = qtFormat.find('\'', i + 1);
            if (close == std::string::npos)
                break;
            i = close;
        } else if (IsMarker(qtFormat[i])) {
            hasMarker = true;
        }
    }
    std::string out;
    for (std::size_t i = 0; i < qtFormat.size();) {
        const char c = qtFormat[i];
        std::size_t run = 1;
        while (i + run < qtFormat.size() && qtFormat[i + run] == c)
            ++run;
        if (c == '\'') {
            const std::size_t close = qtFormat.find('\'', i + 1);
            const std::size_t end = close == std::string::npos ? qtFormat.size() : close + 1;
            out.append(qtFormat, i, end - i);
            i = end;
            continue;
        }
        if (c == 'h' && !hasMarker)
            out.append(run, 'H');
        else if (IsMarker(c)) {
            out += "tt";
            // "P" ends the run of "A", so it is taken in here; otherwise "AP" would give "ttP".
            if (run == 1 && i + 1 < qtFormat.size() && (qtFormat[i + 1] == 'P' || qtFormat[i + 1] == 'p'))
                ++run;
        } else if (c == 't' || c == 'z') {
            // time zone, milliseconds: with the separator before them
            while (!out.empty() && (out.back() == ' ' || out.back() == '.' || out.back() == ','))
                out.pop_back();
        } else
            out.append(run, c);
        i += run;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

Locale LocaleFromQt(const QLocale& locale)
{
    const QString point = locale.decimalPoint();
    // The length test comes first, so an empty symbol is not indexed. A non-ASCII one such as
    // U+066B gives '.'.
    const char decimal = point.size() == 1 && point[0].unicode() < 0x80 ? static_cast<char>(point[0].unicode()) : '.';
    return MakeLocale(decimal, TimePictureFromQt(locale.timeFormat(QLocale::LongFormat).toStdString()),
                      locale.dateFormat(QLocale::ShortFormat).toStdString());
}

}  // namespace quon
