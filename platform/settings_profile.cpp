#include "platform/settings_profile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <unistd.h>

namespace quon {
namespace {

QString Key(const std::string& section, const std::string& entry)
{
    return QString::fromStdString(section) + '/' + QString::fromStdString(entry);
}

// Why the settings file cannot be written: QSettings says only that it could not. The file, or else the
// nearest folder above it that exists, is asked.
int WriteRefusal(const QString& fileName)
{
    QFileInfo at(fileName);
    if (!at.exists()) {
        at = QFileInfo(at.absolutePath());
        while (!at.exists() && !at.isRoot() && at.absoluteFilePath() != at.absolutePath())
            at = QFileInfo(at.absolutePath());
        if (at.exists() && !at.isDir())
            return ENOTDIR;
    }
    const QByteArray path = QFile::encodeName(at.absoluteFilePath());
    if (::access(path.constData(), at.isDir() ? W_OK | X_OK : W_OK) != 0)
        return errno;
    return 0;
}

}  // namespace

SettingsProfile::SettingsProfile(const QString& application)
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QString::fromLatin1(kOrganisation), application))
{
}

bool SettingsProfile::HasEntry(const std::string& section, const std::string& entry) const
{
    return m_settings->contains(Key(section, entry));
}

int SettingsProfile::GetInt(const std::string& section, const std::string& entry, int def) const
{
    const QVariant v = m_settings->value(Key(section, entry));
    if (!v.isValid())
        return def;
    bool ok = false;
    const int i = v.toInt(&ok);
    return ok ? i : def;
}

void SettingsProfile::WriteInt(const std::string& section, const std::string& entry, int value)
{
    m_settings->setValue(Key(section, entry), value);
}

std::string SettingsProfile::GetString(const std::string& section, const std::string& entry,
                                       const std::string& def) const
{
    const QVariant v = m_settings->value(Key(section, entry));
    if (!v.isValid())
        return def;
    return v.toString().toStdString();
}

void SettingsProfile::WriteString(const std::string& section, const std::string& entry, const std::string& value)
{
    m_settings->setValue(Key(section, entry), QString::fromStdString(value));
}

std::optional<std::vector<std::uint8_t>> SettingsProfile::GetBinary(const std::string& section,
                                                                    const std::string& entry) const
{
    const QVariant v = m_settings->value(Key(section, entry));
    if (!v.isValid())
        return std::nullopt;
    const QByteArray b = v.toByteArray();
    return std::vector<std::uint8_t>(b.begin(), b.end());
}

void SettingsProfile::WriteBinary(const std::string& section, const std::string& entry,
                                  const std::vector<std::uint8_t>& value)
{
    m_settings->setValue(Key(section, entry),
                         QByteArray(reinterpret_cast<const char*>(value.data()), static_cast<qsizetype>(value.size())));
}

void SettingsProfile::RemoveEntry(const std::string& section, const std::string& entry)
{
    m_settings->remove(Key(section, entry));
}

void SettingsProfile::RemoveSection(const std::string& section)
{
    m_settings->remove(QString::fromStdString(section));
}

bool SettingsProfile::Flush(std::string& where, int& error)
{
    m_settings->sync();
    where = QDir::toNativeSeparators(m_settings->fileName()).toStdString();
    error = 0;
    // The status keeps the first failure: also a write the settings made on their own while the program ran.
    if (m_settings->status() != QSettings::AccessError)
        return true;
    error = WriteRefusal(m_settings->fileName());
    return false;
}

}  // namespace quon
