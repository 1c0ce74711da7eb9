/*
 * Passes the settings to and from a profile; loading also fills the cursor value mirror, which
 * saving leaves out.
 */
#include "print/core/prt_graph_settings.h"

namespace quon {

void PrtGraphSettings::LoadSettings(const Profile& profile)
{
    LoadPrintSettings(profile, m_settings, m_logSettings, m_mirror);
}

void PrtGraphSettings::SaveSettings(Profile& profile) const
{
    SavePrintSettings(profile, m_settings, m_logSettings);
}

}  // namespace quon
