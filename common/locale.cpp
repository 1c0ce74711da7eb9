/*
 * Reads number and time settings from the user's environment and keeps them as one value for the
 * whole program. A private C library locale object supplies the raw items, ReadItem turns them
 * into the program's forms, and MakeLocale assembles the value that SetCurrentLocale stores. The
 * accessors read that value with no lock, so storing a new one must not overlap with use on other
 * threads. GetLocaleString and GetLocaleChar go round it and ask the environment anew.
 */
#include "common/locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>

namespace quon {
namespace {

// Built on first use, so that initialisers of other statics can call it too. References handed out
// by the accessors point into this object and see later changes.
Locale& Current()
{
    static Locale value;
    return value;
}

// "hh:mm:ss tt" gives false: a fraction added at its end would follow the marker, not the seconds.
bool HasSecondsAtEnd(const std::string& timeFormat)
{
    return !timeFormat.empty() && timeFormat.back() == 's';
}

// A bare letter would be read as a picture code, so it is quoted: "%Hh" becomes "HH'h'".
void AppendLiteral(std::string& out, char c)
{
    if (c == '\'') {
        out += "''";
    } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
        out += '\'';
        out += c;
        out += '\'';
    } else {
        out += c;
    }
}

// Turns a C library time or date format ("%H:%M:%S") into the picture form the program uses ("HH:mm:ss").
std::string PictureFromStrftime(const char* format)
{
    std::string out;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            AppendLiteral(out, *p);
            continue;
        }
        ++p;
        // Padding flags and the E and O modifiers are dropped, so "%-d" reads as "%d".
        while (*p == 'E' || *p == 'O' || *p == '-' || *p == '_' || *p == '0' || *p == '^' || *p == '#')
            ++p;
        switch (*p) {
        // A lone % at the end stops here; the loop's own step would run past the terminator.
        case '\0': return out;
        case 'H': out += "HH"; break;
        case 'k': out += "H"; break;
        case 'I': out += "hh"; break;
        case 'l': out += "h"; break;
        case 'M': out += "mm"; break;
        case 'S': out += "ss"; break;
        case 'p':
        case 'P': out += "tt"; break;
        case 'T': out += "HH:mm:ss"; break;
        case 'R': out += "HH:mm"; break;
        case 'r': out += "hh:mm:ss tt"; break;
        case 'd': out += "dd"; break;
        case 'e': out += "d"; break;
        case 'm': out += "MM"; break;
        case 'y': out += "yy"; break;
        case 'Y': out += "yyyy"; break;
        case 'b':
        case 'h': out += "MMM"; break;
        case 'B': out += "MMMM"; break;
        case 'a': out += "ddd"; break;
        case 'A': out += "dddd"; break;
        case 'D': out += "MM/dd/yy"; break;
        case 'F': out += "yyyy-MM-dd"; break;
        case 'n':
        case 't': out += ' '; break;
        case '%': out += '%'; break;
        default: break;  // time zone, week numbers and the like have no place in these texts
        }
    }
    return out;
}

class UserLocaleHandle {
public:
    UserLocaleHandle()
    {
        handle_ = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
        if (!handle_)  // one bad category spoils LC_ALL; try the two we use on their own
            handle_ = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
        if (handle_) {
            // On success newlocale takes over the old handle, on failure it leaves it as it was,
            // so handle_ is replaced only when a new one was had.
            locale_t withTime = newlocale(LC_TIME_MASK, "", handle_);
            if (withTime)
                handle_ = withTime;
        }
    }
    ~UserLocaleHandle()
    {
        if (handle_)
            freelocale(handle_);
    }
    UserLocaleHandle(const UserLocaleHandle&) = delete;
    UserLocaleHandle& operator=(const UserLocaleHandle&) = delete;

    std::string Item(nl_item item) const
    {
        if (!handle_)
            return {};
        const char* text = nl_langinfo_l(item, handle_);
        // Copied at once, as the C library may overwrite the text on a later call.
        return text ? std::string(text) : std::string();
    }

private:
    locale_t handle_ = nullptr;
};

std::string ReadItem(const UserLocaleHandle& user, LocaleItem item)
{
    switch (item) {
    case LocaleItem::DecimalSymbol: {
        std::string radix = user.Item(RADIXCHAR);
        // A symbol of several bytes cannot stand in a one-byte text column.
        return radix.size() == 1 ? radix : std::string();
    }
    case LocaleItem::ListSeparator: {
        // The C library has no list separator item, so it follows from the decimal symbol: ","
        // gives ";".
        std::string radix = ReadItem(user, LocaleItem::DecimalSymbol);
        return std::string(1, ListSeparatorFor(radix.empty() ? '.' : radix[0]));
    }
    case LocaleItem::TimeFormat: {
        std::string format = user.Item(T_FMT);
        if (format.empty())
            format = user.Item(T_FMT_AMPM);
        return PictureFromStrftime(format.c_str());
    }
    case LocaleItem::ShortDateFormat: return PictureFromStrftime(user.Item(D_FMT).c_str());
    }
    return {};
}

}  // namespace

char ListSeparatorFor(char decimalChar)
{
    return decimalChar == ',' ? ';' : ',';
}

Locale MakeLocale(char decimalChar, const std::string& timeFormat, const std::string& dateFormat)
{
    Locale l;
    l.decimalChar = decimalChar;
    l.listSeparator = ListSeparatorFor(decimalChar);
    if (!timeFormat.empty()) {
        l.timeFormat = timeFormat;
        l.timeFormatHasSeconds = HasSecondsAtEnd(timeFormat);
    }
    if (!dateFormat.empty())
        l.dateFormat = dateFormat;
    return l;
}

// A missing or multi-byte decimal symbol becomes '.', and the list separator then follows as ','.
Locale ReadUserLocale()
{
    UserLocaleHandle user;
    std::string decimal = ReadItem(user, LocaleItem::DecimalSymbol);
    return MakeLocale(decimal.empty() ? '.' : decimal[0], ReadItem(user, LocaleItem::TimeFormat),
                      ReadItem(user, LocaleItem::ShortDateFormat));
}

const Locale& CurrentLocale()
{
    return Current();
}

void SetCurrentLocale(const Locale& locale)
{
    Current() = locale;
}

void InitLocaleSettings()
{
    SetCurrentLocale(ReadUserLocale());
}

char LocaleDecimalChar()
{
    return Current().decimalChar;
}

char LocaleListSeparator()
{
    return Current().listSeparator;
}

const std::string& LocaleTimeFormat()
{
    return Current().timeFormat;
}

const std::string& LocaleDateFormat()
{
    return Current().dateFormat;
}

bool TimeFormatHasSeconds()
{
    return Current().timeFormatHasSeconds;
}

char GetLocaleChar(LocaleItem item, char fallback)
{
    std::string text = GetLocaleString(item);
    return text.empty() ? fallback : text[0];
}

// Under a ScopedLocale this still answers from the environment, unlike GetLocaleDecimalChar.
std::string GetLocaleString(LocaleItem item)
{
    UserLocaleHandle user;
    return ReadItem(user, item);
}

// The environment cannot change while the program runs, so the value read at start-up is the user's.
char GetLocaleDecimalChar()
{
    return Current().decimalChar;
}

char GetLocaleListSeparator()
{
    return Current().listSeparator;
}

// saved_ takes the old value before the body overwrites it. Nested objects must end in reverse
// order, or a stale value stays in force.
ScopedLocale::ScopedLocale(const Locale& locale) : saved_(Current())
{
    Current() = locale;
}

// The time and date formats go to MakeLocale's defaults too, not only the decimal symbol.
ScopedLocale::ScopedLocale(char decimalChar) : ScopedLocale(MakeLocale(decimalChar)) {}

ScopedLocale::~ScopedLocale()
{
    Current() = saved_;
}

}  // namespace quon
