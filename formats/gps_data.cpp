/*
 * Unpacks the 32-byte GPS record into a CGpsData and prints it as NMEA sentences. DecodeGpsRecord
 * fills the position, speed and quality fields already scaled to their units, while SetUtcTime
 * fills the date and time, which the decoding leaves alone. GGA and RMC therefore need both calls
 * first, VTG only the decoding. Each sentence is built by appending fixed-width fields to one
 * string up to its '*', and Finish then adds the checksum.
 */
#include "formats/gps_data.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "common/byte_order.h"
#include "common/number_text.h"

namespace quon {

namespace {

// (value - 0x80000000) as a signed number: the recorder's offset encoding of signed quantities.
double OffsetSigned(std::uint32_t value)
{
    // The unsigned subtraction wraps and the cast reads the result as two's complement: 0x80000001
    // gives 1, 0x7FFFFFFF gives -1.
    return static_cast<double>(static_cast<std::int32_t>(value - 0x80000000u));
}

unsigned Bits(std::uint32_t word, int shift, std::uint32_t mask)
{
    return (word >> shift) & mask;
}

// "%0*.*f" with '.' as the decimal point: zeros after the sign up to `width` characters.
void AppendPadded(std::string& out, double value, int width, int decimals)
{
    std::array<char, kNumberTextRoom> buffer{};
    const char* end = WriteFixed(buffer.data(), value, decimals, false, '.');
    std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) {
        out.push_back('-');
        text.remove_prefix(1);
    }
    // The sign counts towards the width: at width 7 with one decimal, 12.3 becomes "00012.3" and
    // -12.3 becomes "-0012.3". Longer text is not cut.
    const int pad = width - static_cast<int>(text.size()) - (negative ? 1 : 0);
    if (pad > 0)
        out.append(static_cast<std::size_t>(pad), '0');
    out.append(text);
}

void AppendUnsigned(std::string& out, unsigned value, int width)
{
    std::array<char, 16> buffer{};
    const int n = std::snprintf(buffer.data(), buffer.size(), "%0*u", width, value);
    // snprintf returns the length it wanted, or a negative number on failure; the clamp keeps the
    // append within what the buffer holds.
    out.append(buffer.data(), static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(buffer.size()) - 1)));
}

// Drops the fraction. Converting a double outside the range of unsigned is undefined, so negative
// values, values too large and NaN, which fails both comparisons, give 0.
unsigned Whole(double value)
{
    return value >= 0.0 && value < 4294967296.0 ? static_cast<unsigned>(value) : 0u;
}

// Degrees and decimal minutes of |value|: "ddmm.mmmm" (`degreeWidth` digits of degrees).
void AppendDegreesMinutes(std::string& out, double value, int degreeWidth)
{
    const double magnitude = std::fabs(value);
    const unsigned degrees = Whole(magnitude);
    AppendUnsigned(out, degrees, degreeWidth);
    // What is left of the degree times 60: 35.5 leaves 0.5, so 30 minutes, and the text is
    // "3530.0000". Width 7 counts the point and the four decimals.
    AppendPadded(out, (magnitude - degrees) * 60.0, 7, 4);
}

void AppendTime(std::string& out, const CGpsData& g)
{
    AppendUnsigned(out, static_cast<unsigned>(g.Hour), 2);
    AppendUnsigned(out, static_cast<unsigned>(g.Minute), 2);
    AppendUnsigned(out, static_cast<unsigned>(g.Second), 2);
    out.push_back('.');
    AppendUnsigned(out, static_cast<unsigned>(g.Millisecond), 3);
}

// The hemisphere letters come from the South and West flags, the digits from the magnitude alone.
// The text ends in a comma, so the caller appends the next field directly.
void AppendPosition(std::string& out, const CGpsData& g)
{
    AppendDegreesMinutes(out, g.Latitude, 2);
    out += g.South ? ",S," : ",N,";
    AppendDegreesMinutes(out, g.Longitude, 3);
    out += g.West ? ",W," : ",E,";
}

// The checksum after the closing '*'.
std::string Finish(std::string sentence)
{
    std::array<char, 4> hex{};
    std::snprintf(hex.data(), hex.size(), "%02X", static_cast<unsigned>(NmeaChecksum(sentence)));
    return sentence + hex.data();
}

}  // namespace

bool CGpsData::DecodeGpsRecord(std::span<const std::uint8_t> record)
{
    if (record.size() < kGpsRecordSize)
        return false;
    const auto word = [&](std::size_t offset) { return GetBigEndianDword(record.data() + offset); };
    Latitude = OffsetSigned(word(0)) / 1e6;
    Longitude = OffsetSigned(word(4)) / 1e6;
    Altitude = OffsetSigned(word(8)) / 10.0;
    // This word and the next two are plain signed hundredths, without the 0x80000000 offset of the
    // three before.
    Course = static_cast<std::int32_t>(word(12)) / 100.0;
    SpeedKmh = static_cast<std::int32_t>(word(16)) / 100.0;
    Distance = static_cast<std::int32_t>(word(20)) / 100.0;
    // Three 10-bit values in tenths share this word: 12 in bits 0 to 9 gives an Hdop of 1.2.
    const std::uint32_t dop = word(24);
    Vdop = Bits(dop, 20, 0x3FF) / 10.0;
    Pdop = Bits(dop, 10, 0x3FF) / 10.0;
    Hdop = Bits(dop, 0, 0x3FF) / 10.0;
    const std::uint32_t flags = word(28);
    Tbit = static_cast<int>(Bits(flags, 31, 1));
    Satellites = static_cast<int>(Bits(flags, 18, 0x3F));
    // An 18-bit value in tenths, offset by 131072: 131442 gives 37.0.
    GeoidSeparation = (static_cast<double>(Bits(flags, 0, 0x3FFFF)) - 131072.0) / 10.0;
    AltitudeAndGeoid = Altitude + GeoidSeparation;
    Mode = static_cast<int>(Bits(flags, 25, 3));
    FixQuality = static_cast<int>(Bits(flags, 27, 3));
    CourseSpeedValid = static_cast<int>(Bits(flags, 24, 1));
    South = static_cast<int>(Bits(flags, 30, 1));
    West = static_cast<int>(Bits(flags, 29, 1));
    SpeedKnots = SpeedKmh / 1.852;
    // Without a valid course and speed the fields get all-nines placeholders that just fill their
    // 6 and 7 characters in the sentences. This has to follow the knots conversion, which would
    // otherwise overwrite or convert a placeholder.
    if (CourseSpeedValid == 0) {
        Course = 999.99;
        SpeedKmh = 9999.99;
        SpeedKnots = 9999.99;
    }
    return true;
}

void CGpsData::SetUtcTime(const DateTime& base, double seconds, int minutes)
{
    if (!std::isfinite(seconds))
        seconds = 0.0;
    // Rounding down makes the fraction count forward from the earlier second: -0.25 splits into -1
    // and 0.75, so the millisecond becomes 750.
    const double whole = std::floor(seconds);
    double fraction = std::fmod(seconds, 1.0);
    if (seconds < 0.0 && std::fabs(fraction) >= 1e-12)
        fraction += 1.0;
    if (fraction < 1e-12)
        fraction = 0.0;
    // Whole seconds beyond the calendar leave the date invalid; its fields then read as the epoch's.
    const double shift = std::clamp(whole + 60.0 * minutes, -9.0e15, 9.0e15);
    // The limit of 9.0e15 lies below 2^53 and well inside int64, so the cast is defined and whole
    // seconds stay exact.
    const CivilTime t = base.AddSeconds(static_cast<std::int64_t>(shift)).Civil();
    Year = t.year;
    Month = t.month;
    Day = t.day;
    Hour = t.hour;
    Minute = t.minute;
    Second = t.second;
    // A fraction a hair below one second rounds to 1000, which the three-digit field cannot hold.
    Millisecond = std::min(999, static_cast<int>(fraction * 1000.0 + 0.5));
}

std::string CGpsData::MakeNmeaGGA() const
{
    std::string s = "$GPGGA,";
    AppendTime(s, *this);
    s.push_back(',');
    AppendPosition(s, *this);
    // Any nonzero FixQuality is written as 1.
    s += FixQuality != 0 ? "1," : "0,";
    AppendUnsigned(s, static_cast<unsigned>(Satellites), 2);
    s.push_back(',');
    AppendPadded(s, Hdop, 4, 1);
    s.push_back(',');
    AppendPadded(s, AltitudeAndGeoid, 7, 1);
    s += ",M,";
    AppendPadded(s, GeoidSeparation, 6, 1);
    s += ",M,000.0,0000*";
    return Finish(std::move(s));
}

std::string CGpsData::MakeNmeaRMC() const
{
    std::string s = "$GPRMC,";
    AppendTime(s, *this);
    // With V, the speed and course fields below carry the placeholders the decoding set.
    s += CourseSpeedValid ? ",A," : ",V,";
    AppendPosition(s, *this);
    AppendPadded(s, SpeedKnots, 7, 2);
    s.push_back(',');
    AppendPadded(s, Course, 6, 2);
    s.push_back(',');
    AppendUnsigned(s, static_cast<unsigned>(Day), 2);
    AppendUnsigned(s, static_cast<unsigned>(Month), 2);
    // % keeps the sign of a negative year, hence the added 100: -1 gives 99, 2024 gives 24.
    AppendUnsigned(s, static_cast<unsigned>(((Year % 100) + 100) % 100), 2);
    s += ",,*";
    return Finish(std::move(s));
}

std::string CGpsData::MakeNmeaVTG() const
{
    std::string s = "$GPVTG,";
    AppendPadded(s, Course, 6, 2);
    s += ",T,,M,";
    AppendPadded(s, SpeedKnots, 7, 2);
    s += ",N,";
    AppendPadded(s, SpeedKmh, 7, 2);
    s += ",K*";
    return Finish(std::move(s));
}

std::uint8_t NmeaChecksum(std::string_view sentence)
{
    if (sentence.empty() || sentence.front() != '$')
        return 0;
    std::uint8_t sum = 0;
    // Stopping at '*' lets Finish pass the sentence with its '*' already in place: "$AB*" gives
    // 0x41 ^ 0x42 = 0x03, appended as "03".
    for (std::size_t i = 1; i < sentence.size() && sentence[i] != '*'; ++i)
        sum ^= static_cast<std::uint8_t>(sentence[i]);
    return sum;
}

}  // namespace quon
