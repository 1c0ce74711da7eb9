/*
 * Compares the whole map request as one string: 138.5 is padded to 138.500000, and %7C stands for
 * an encoded "|".
 */
#include "app/core/gps_map_url.h"

#include <gtest/gtest.h>

namespace quon {
namespace {

TEST(GpsMapUrl, CentreAndMarkerWithSixDecimals)
{
    EXPECT_EQ(MakeGpsMapUrl(35.123456, 138.5),
              "https://maps.googleapis.com/maps/api/staticmap?center=35.123456,138.500000&zoom=17&size=512x512"
              "&maptype=roadmap&markers=color:yellow%7Clabel:T%7C35.123456,138.500000&sensor=false");
}

}  // namespace
}  // namespace quon
