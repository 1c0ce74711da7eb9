#pragma once
// The text a zoom code is shown with in the zoom list and the channel rows.
#include <string>

namespace quon {

// "x%d" of the factor when it is 1 or more, else "x1/%d" of the code's divisor; empty for a code outside 0-11
// (a damaged header or settings file can hold any byte there).
std::string ZoomText(int code);

}  // namespace quon
