/*
 * Picks the window kind by rules applied in order: the project extension, then the preferred kind
 * as corrected by the recording function, and last a range check that turns other values into 0.
 */
#include "app/core/open_route.h"

#include <algorithm>
#include <cctype>

namespace quon {
namespace {

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

}  // namespace

int PickOpenKind(int frameType, const std::string& extension, const std::string& function, const std::string& mode)
{
    std::string f = Upper(function);
    if (f.empty() && Upper(extension) == "HPJ")
        return kOpenAsProject;
    // The 6121 writes its RMS recordings as "RMS_REC"; they are RMS data all the same.
    if (f == "RMS_REC")
        f = "RMS";
    int kind = frameType;
    if (f == "FFT")
        kind = 3;
    // Only kinds 2 and 3 are taken back: "REC" with a preferred 1 stays 1, with 2 it becomes 0.
    const bool notXyData = f.empty() || f == "REC" || f == "RMS" || (f == "REALTIME" && Upper(mode) == "ENVELOPE");
    if (notXyData && (kind == 2 || kind == 3))
        kind = 0;
    if (f == "XYC")
        kind = 2;
    return kind >= 1 && kind <= 3 ? kind : 0;
}

}  // namespace quon
