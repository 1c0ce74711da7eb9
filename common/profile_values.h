#pragma once
// Typed values in the profile: colours, rectangles and integer lists as texts of decimal numbers, fonts as
// 60-byte binary values, flags as integers 1 and 0. Callers give the section and entry names.
#include "common/color.h"
#include "common/log_font.h"
#include "common/profile.h"
#include "common/rect.h"

#include <span>
#include <string>

namespace quon {

// "R G B"; a missing entry, or one with fewer than three numbers, gives `def`. Each number counts by its
// low byte.
ColorRef GetProfileColor(const Profile& profile, const std::string& section, const std::string& entry,
                         ColorRef def);
void WriteProfileColor(Profile& profile, const std::string& section, const std::string& entry, ColorRef color);

// "left top right bottom"; false, with `rect` untouched, when the entry is missing or holds fewer than four
// numbers.
bool GetProfileRect(const Profile& profile, const std::string& section, const std::string& entry, Rect& rect);
void WriteProfileRect(Profile& profile, const std::string& section, const std::string& entry, const Rect& rect);
// GetProfileRect, and true only when the rectangle overlaps `screen` shrunk by 15 pixels on every side, so
// that a window stored off screen falls back to its default place. `screen` is (0, 0, width - 1, height - 1)
// for a single screen.
bool GetProfileVisibleRect(const Profile& profile, const std::string& section, const std::string& entry,
                           Rect& rect, const Rect& screen);

// "v0 v1 ... " (each number followed by one blank). Reading cuts the text at single blanks: value i is the
// number of token i, 0 for a missing or empty token. A missing or empty entry sets every value to `def` and
// gives false.
bool GetProfileIntArray(const Profile& profile, const std::string& section, const std::string& entry,
                        std::span<int> values, int def);
void WriteProfileIntArray(Profile& profile, const std::string& section, const std::string& entry,
                          std::span<const int> values);
// Column widths of a list are stored as an integer list.
inline bool GetProfileColumnWidths(const Profile& profile, const std::string& section, const std::string& entry,
                                   std::span<int> widths, int def)
{
    return GetProfileIntArray(profile, section, entry, widths, def);
}

// The 60-byte font record. Reading copies at most 60 bytes; a shorter value leaves the remaining fields as
// they were; false, with `font` untouched, when the entry is missing.
bool GetProfileLogFont(const Profile& profile, const std::string& section, const std::string& entry,
                       LogFont& font);
void WriteProfileLogFont(Profile& profile, const std::string& section, const std::string& entry,
                         const LogFont& font);

bool GetProfileBool(const Profile& profile, const std::string& section, const std::string& entry, bool def);
void WriteProfileBool(Profile& profile, const std::string& section, const std::string& entry, bool value);

}  // namespace quon
