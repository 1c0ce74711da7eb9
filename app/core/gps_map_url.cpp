#include "app/core/gps_map_url.h"

#include <array>

#include "common/number_text.h"

namespace quon {

namespace {

// "%.6f" with '.' whatever the user's locale: the address is read by a web service.
std::string Degrees(double value)
{
    std::array<char, kNumberTextRoom> buffer{};
    return std::string(buffer.data(), WriteFixed(buffer.data(), value, 6, false, '.'));
}

}  // namespace

std::string MakeGpsMapUrl(double latitude, double longitude)
{
    const std::string position = Degrees(latitude) + "," + Degrees(longitude);
    return "https://maps.googleapis.com/maps/api/staticmap?center=" + position +
           "&zoom=17&size=512x512&maptype=roadmap&markers=color:yellow%7Clabel:T%7C" + position + "&sensor=false";
}

}  // namespace quon
