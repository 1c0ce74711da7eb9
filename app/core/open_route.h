#pragma once
// Which window a file opens in: the synthetic-project route, or one of the four window kinds.
#include <string>

namespace quon {

// The result of PickOpenKind for a synthetic project file.
inline constexpr int kOpenAsProject = -2;

// `frameType` is the preferred kind ("Main"/"FrameType"); `extension` the path's, without the dot;
// `function` and `mode` the file's recording-function and recording-mode texts, empty when it is not a
// recording that can be read. A file without a function text named "*.hpj" is a project; "FFT" opens the
// FFT window and "XYC" the XY window whatever is preferred; recordings that are not XY data ("REC", "RMS",
// a 6121 "RMS_REC", an envelope "REALTIME", or unreadable ones) never open in an XY or FFT window. Kinds
// other than 1 to 3 give the time-axis window 0.
int PickOpenKind(int frameType, const std::string& extension, const std::string& function, const std::string& mode);

}  // namespace quon
