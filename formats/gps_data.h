#pragma once
// One fix of a recorder's GPS unit: the 32-byte big-endian record it stores among the samples, decoded,
// dated in UTC, and written as the NMEA 0183 sentences "$GPGGA", "$GPRMC" and "$GPVTG".
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/date_time.h"

namespace quon {

inline constexpr std::size_t kGpsRecordSize = 32;

class CGpsData {
public:
    // Decodes one record; false, and nothing changed, when fewer than 32 bytes are given.
    bool DecodeGpsRecord(std::span<const std::uint8_t> record);
    // The UTC fields from `base` plus `seconds` (with its fraction as the millisecond) plus `minutes`.
    void SetUtcTime(const DateTime& base, double seconds, int minutes);

    // The sentences with their checksums, '.' as the decimal point whatever the locale.
    std::string MakeNmeaGGA() const;
    std::string MakeNmeaRMC() const;
    std::string MakeNmeaVTG() const;

    double Latitude = 0.0;   // degrees, south negative
    double Longitude = 0.0;  // degrees, west negative
    double Altitude = 0.0;   // m
    double GeoidSeparation = 0.0;
    double AltitudeAndGeoid = 0.0;
    double Course = 0.0;     // degrees
    double SpeedKmh = 0.0;
    double SpeedKnots = 0.0;
    double Distance = 0.0;
    double Pdop = 0.0;
    double Hdop = 0.0;
    double Vdop = 0.0;
    int Tbit = 0;            // toggles with each new fix
    int Satellites = 0;
    int FixQuality = 0;
    int Mode = 0;
    int CourseSpeedValid = 0;
    int South = 0;
    int West = 0;
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
};

// The XOR of the characters between the leading '$' and the '*' (or the end); 0 for a text that does not
// begin with '$'.
std::uint8_t NmeaChecksum(std::string_view sentence);

}  // namespace quon
