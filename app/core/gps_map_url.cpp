#include "app/core/gps_map_url.h"

#include <cstdio>

namespace quon {

std::string MakeGpsMapUrl(double latitude, double longitude)
{
    char query[256];
    std::snprintf(query, sizeof query,
                  "center=%.6f,%.6f&zoom=17&size=512x512&maptype=roadmap&markers=color:yellow%%7Clabel:T%%7C%.6f,%.6f"
                  "&sensor=false",
                  latitude, longitude, latitude, longitude);
    return std::string("https://maps.googleapis.com/maps/api/staticmap?") + query;
}

}  // namespace quon
