#pragma once
// The user's profile in QSettings (native format), organisation "TAVIK Corporation". Each section is a
// group and each entry a key under it; binary values are byte arrays. Where another user may change the
// folder that holds the settings file, or a folder above it (a configuration folder open to others' writes,
// a folder of another user's on the way), or where a link of another user's lies under its name (left from
// a time the folder was open to others), the file is read but never written: that user's link could lead the
// settings over any file of this user's. What changes in such a run is kept for the run only, and Flush says
// why at the end.
#include "common/profile.h"

#include <QSettings>
#include <QString>

#include <map>
#include <memory>
#include <string>

namespace quon {

class SettingsProfile final : public Profile {
public:
    static constexpr const char* kOrganisation = "TAVIK Corporation";

    explicit SettingsProfile(const QString& application);

    bool HasEntry(const std::string& section, const std::string& entry) const override;
    int GetInt(const std::string& section, const std::string& entry, int def) const override;
    void WriteInt(const std::string& section, const std::string& entry, int value) override;
    std::string GetString(const std::string& section, const std::string& entry,
                          const std::string& def) const override;
    void WriteString(const std::string& section, const std::string& entry, const std::string& value) override;
    std::optional<std::vector<std::uint8_t>> GetBinary(const std::string& section,
                                                       const std::string& entry) const override;
    void WriteBinary(const std::string& section, const std::string& entry,
                     const std::vector<std::uint8_t>& value) override;
    void RemoveEntry(const std::string& section, const std::string& entry) override;
    void RemoveSection(const std::string& section) override;

    // Writes what is pending to the settings file.
    void Sync() { m_settings->sync(); }
    // Sync, and whether every write since the profile was opened reached the file.
    bool Flush(std::string& where, WriteError& error) override;
    QString FileName() const { return m_settings->fileName(); }

private:
    QVariant Value(const QString& key) const;
    void Put(const QString& key, const QVariant& value);

    std::unique_ptr<QSettings> m_settings;
    // Why the file is never written (a folder another user may change, another user's link under its
    // name); none where it is written.
    WriteError m_refusal;
    // The changes of a run that does not write the file; an invalid value for an entry removed.
    std::map<QString, QVariant> m_held;
};

}  // namespace quon
