#pragma once
// The address of a static road map centred on a GPS position, with a marker labelled T there.
#include <string>

namespace quon {

std::string MakeGpsMapUrl(double latitude, double longitude);

}  // namespace quon
