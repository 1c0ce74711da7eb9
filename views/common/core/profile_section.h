#pragma once
// Typed reads and writes of one profile section, as the views' settings use them: booleans, colours and
// fonts through the profile value helpers; a missing font is the default bold font of its point size.
#include "common/color.h"
#include "common/color_font.h"
#include "common/log_font.h"
#include "common/profile.h"
#include "common/profile_values.h"

namespace quon {

class ProfileSectionReader {
public:
    ProfileSectionReader(const Profile& profile, const char* section) : p_(profile), section_(section) {}
    int Int(const char* key, int def) const { return p_.GetInt(section_, key, def); }
    bool Bool(const char* key, bool def) const { return GetProfileBool(p_, section_, key, def); }
    ColorRef Color(const char* key, ColorRef def) const { return GetProfileColor(p_, section_, key, def); }
    LogFont Font(const char* key, int points, int dpi) const
    {
        constexpr int kFontWeightBold = 700;
        LogFont f;
        if (!GetProfileLogFont(p_, section_, key, f))
            InitLogFont(f, PointsToLogicalHeight(points, dpi), kFontWeightBold);
        return f;
    }

private:
    const Profile& p_;
    const char* section_;
};

class ProfileSectionWriter {
public:
    ProfileSectionWriter(Profile& profile, const char* section) : p_(profile), section_(section) {}
    void Int(const char* key, int v) { p_.WriteInt(section_, key, v); }
    void Bool(const char* key, bool v) { WriteProfileBool(p_, section_, key, v); }
    void Color(const char* key, ColorRef v) { WriteProfileColor(p_, section_, key, v); }
    void Font(const char* key, const LogFont& v) { WriteProfileLogFont(p_, section_, key, v); }

private:
    Profile& p_;
    const char* section_;
};

}  // namespace quon
