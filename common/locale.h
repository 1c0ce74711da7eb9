#pragma once
// The user's regional settings that number and time texts follow. The program fills one value at start-up
// (InitLocaleSettings or SetCurrentLocale) before any worker thread starts; afterwards it is only read.
// Nothing here touches or reads the C library's global locale, so number texts never depend on it.
#include <string>

namespace quon {

struct Locale {
    char decimalChar = '.';
    char listSeparator = ',';
    // Time and date as picture texts: H/HH 24-hour, h/hh 12-hour, mm minutes, ss seconds, t/tt AM/PM
    // marker; d/dd day, ddd/dddd day name, M/MM month, MMM/MMMM month name, yy/yyyy year; text in
    // single quotes is copied as it stands.
    std::string timeFormat = "HH:mm:ss";
    std::string dateFormat = "yyyy/MM/dd";
    // Whether the time format ends with seconds, so that a fraction of the second may follow the time.
    bool timeFormatHasSeconds = true;

    friend bool operator==(const Locale&, const Locale&) = default;
};

// The list separator that goes with a decimal symbol: ";" when the decimal symbol is ",", otherwise ",".
char ListSeparatorFor(char decimalChar);

// A locale value with the given decimal symbol and time format, the matching list separator and seconds
// flag (an empty time format keeps the default time format and flag).
Locale MakeLocale(char decimalChar, const std::string& timeFormat = "HH:mm:ss",
                  const std::string& dateFormat = "yyyy/MM/dd");

// The settings of the user's environment (LC_ALL / LC_NUMERIC / LC_TIME), read without changing the
// process's global locale. Items that cannot be read keep their defaults.
Locale ReadUserLocale();

const Locale& CurrentLocale();
void SetCurrentLocale(const Locale& locale);
// Fills the program-wide value from the user's environment; called once at start-up.
void InitLocaleSettings();

// Accessors of the program-wide value.
char LocaleDecimalChar();
char LocaleListSeparator();
const std::string& LocaleTimeFormat();
const std::string& LocaleDateFormat();
bool TimeFormatHasSeconds();

// Items of the user's environment, read afresh.
enum class LocaleItem { DecimalSymbol, ListSeparator, TimeFormat, ShortDateFormat };
// The first character of the item, or `fallback` when the item is empty or cannot be read.
char GetLocaleChar(LocaleItem item, char fallback);
// The item as text, empty when it cannot be read.
std::string GetLocaleString(LocaleItem item);
// The user's decimal symbol and list separator as the program runs with them.
char GetLocaleDecimalChar();
char GetLocaleListSeparator();

// Replaces the program-wide value for the lifetime of the object (tests).
class ScopedLocale {
public:
    explicit ScopedLocale(const Locale& locale);
    explicit ScopedLocale(char decimalChar);
    ~ScopedLocale();
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    Locale saved_;
};

}  // namespace quon
