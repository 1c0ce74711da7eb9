#pragma once
// The user's profile in QSettings (native format), organisation "TAVIK Corporation". Each section is a
// group and each entry a key under it; binary values are byte arrays.
#include "common/profile.h"

#include <QSettings>
#include <QString>

#include <memory>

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
    bool Flush(std::string& where, int& error) override;
    QString FileName() const { return m_settings->fileName(); }

private:
    std::unique_ptr<QSettings> m_settings;
};

}  // namespace quon
