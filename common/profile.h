#pragma once
// The user's settings store: integers, texts and binary values under a section and an entry name. The
// program keeps it in QSettings (platform/settings_profile.h); tests use MemoryProfile.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "common/write_error.h"

namespace quon {

class Profile {
public:
    virtual ~Profile() = default;

    virtual bool HasEntry(const std::string& section, const std::string& entry) const = 0;
    // `def` when the entry is missing or does not hold an integer.
    virtual int GetInt(const std::string& section, const std::string& entry, int def) const = 0;
    virtual void WriteInt(const std::string& section, const std::string& entry, int value) = 0;
    // `def` when the entry is missing.
    virtual std::string GetString(const std::string& section, const std::string& entry,
                                  const std::string& def) const = 0;
    virtual void WriteString(const std::string& section, const std::string& entry,
                             const std::string& value) = 0;
    // Nothing when the entry is missing.
    virtual std::optional<std::vector<std::uint8_t>> GetBinary(const std::string& section,
                                                               const std::string& entry) const = 0;
    virtual void WriteBinary(const std::string& section, const std::string& entry,
                             const std::vector<std::uint8_t>& value) = 0;
    virtual void RemoveEntry(const std::string& section, const std::string& entry) = 0;
    virtual void RemoveSection(const std::string& section) = 0;

    // Writes what is pending where the profile is kept. False when some of it could not be written, since
    // the profile was opened: `where` names the store and `error` gives the reason (none for no reason).
    virtual bool Flush(std::string& where, WriteError& error)
    {
        where.clear();
        error = {};
        return true;
    }
};

// A profile held in memory, for tests and for runs that must not touch the user's settings.
class MemoryProfile final : public Profile {
public:
    using Value = std::variant<int, std::string, std::vector<std::uint8_t>>;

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

    // The stored value as it lies, for tests that check the encoding.
    const Value* Find(const std::string& section, const std::string& entry) const;

private:
    std::map<std::pair<std::string, std::string>, Value> m_values;
};

}  // namespace quon
