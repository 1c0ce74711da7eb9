#include "platform/settings_profile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "common/file_path.h"
#include "common/replace_file.h"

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

// Whether `group` is the user's private group, which nobody else is in nor has as primary group (a user
// private group): its write permission lets in no other user.
bool PrivateGroup(gid_t group)
{
    const uid_t self = ::geteuid();
    std::vector<char> buffer(16384);
    struct passwd user {};
    struct passwd* foundUser = nullptr;
    if (::getpwuid_r(self, &user, buffer.data(), buffer.size(), &foundUser) != 0 || !foundUser || user.pw_gid != group)
        return false;
    const std::string name = user.pw_name ? user.pw_name : "";
    std::vector<char> groupBuffer(65536);
    struct group entry {};
    struct group* foundGroup = nullptr;
    if (::getgrgid_r(group, &entry, groupBuffer.data(), groupBuffer.size(), &foundGroup) != 0 || !foundGroup ||
        !entry.gr_name || name != entry.gr_name)
        return false;
    for (char** member = entry.gr_mem; member && *member; ++member)
        if (name != *member)
            return false;
    // Nor the primary group of another user, which the group's list of members never names. A user database
    // that cannot be read to its end counts as naming one.
    bool othersGroup = false;
    ::setpwent();
    struct passwd other {};
    struct passwd* found = nullptr;
    while (!othersGroup) {
        const int read = ::getpwent_r(&other, buffer.data(), buffer.size(), &found);
        if (read != 0 || !found) {
            othersGroup = read != 0 && read != ENOENT;
            break;
        }
        othersGroup = other.pw_gid == group && other.pw_uid != self;
    }
    ::endpwent();
    return !othersGroup;
}

// Whether another user than this one (and root) may change what `folder` holds: rename a folder in it, or,
// where `holdsFile`, put a link (or a folder of theirs) under the name the settings go by. A sticky folder lets nobody rename what is
// not theirs; the group may write where it is this user's private group and no access list lets others in.
bool OthersMayChange(const std::string& folder, bool holdsFile)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;  // nothing to write through; the write fails by itself
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return true;
    const bool sticky = (st.st_mode & S_ISVTX) != 0 && !holdsFile;
    if ((st.st_mode & S_IWOTH) != 0 && !sticky)
        return true;
    if ((st.st_mode & S_IWGRP) != 0 && !sticky) {
        const bool accessList = ::getxattr(folder.c_str(), "system.posix_acl_access", nullptr, 0) > 0;
        if (accessList || !PrivateGroup(st.st_gid))
            return true;
    }
    return false;
}

// The folders `path` goes through, from the one holding its last name up to the root.
std::vector<std::string> FoldersAbove(const std::string& path)
{
    std::vector<std::string> folders;
    for (std::string at = FolderHolding(path);; at = FolderHolding(at)) {
        folders.push_back(at);
        if (at == "/" || at == "." || at.empty())
            return folders;
    }
}

// The first folder on the way to the settings file `file` (as its path goes, and as its links lead) that
// another user may change; empty where none may. Folders not made yet are made by this user, in the nearest
// one that exists, which must then be as closed as the one holding the file: another user could make them
// first.
std::string FolderOthersMayChange(const std::string& file)
{
    std::string existing = FolderHolding(file);
    struct stat st {};
    while (::lstat(existing.c_str(), &st) != 0 && errno == ENOENT && existing != "/" && existing != ".")
        existing = FolderHolding(existing);
    std::vector<std::string> folders = FoldersAbove(existing + "/x");
    // A link on the way is followed only where this user or root made it, as any name the program writes.
    for (const std::string& folder : folders)
        if (::lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && st.st_uid != ::geteuid() && st.st_uid != 0)
            return folder;
    std::string realExisting = existing;
    if (char* real = ::realpath(existing.c_str(), nullptr)) {
        realExisting = real;
        std::free(real);
        const std::vector<std::string> leads = FoldersAbove(realExisting + "/x");
        folders.insert(folders.end(), leads.begin(), leads.end());
    }
    for (const std::string& folder : folders)
        if (OthersMayChange(folder, folder == existing || folder == realExisting))
            return folder;
    return {};
}

// Why the settings file `file` may not be written, as for any file the program writes: a folder another user
// may change on the way, or a link under its name (or further along its links) that neither this user nor
// root made, also in a folder now closed to others; a link of the user's own is judged by the folder it
// leads to. None where it may be written.
WriteError SettingsWriteRefusal(const std::string& file)
{
    if (std::string folder = FolderOthersMayChange(file); !folder.empty())
        return WriteError::OthersFolder(std::move(folder));
    std::string target;
    const WriteError name = ResolveReplaceTarget(file, target);
    if (name.IsOthersLink())
        return name;
    if (!name && !target.empty() && target != file)
        if (std::string folder = FolderOthersMayChange(target); !folder.empty())
            return WriteError::OthersFolder(std::move(folder));
    return {};
}

}  // namespace

SettingsProfile::SettingsProfile(const QString& application)
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QString::fromLatin1(kOrganisation), application))
{
    const QString file = m_settings->fileName();
    if (!file.isEmpty())
        m_refusal = SettingsWriteRefusal(QFile::encodeName(QFileInfo(file).absoluteFilePath()).toStdString());
}

QVariant SettingsProfile::Value(const QString& key) const
{
    if (const auto held = m_held.find(key); held != m_held.end())
        return held->second;
    return m_settings->value(key);
}

void SettingsProfile::Put(const QString& key, const QVariant& value)
{
    if (m_refusal)
        m_held[key] = value;
    else if (value.isValid())
        m_settings->setValue(key, value);
    else
        m_settings->remove(key);
}

bool SettingsProfile::HasEntry(const std::string& section, const std::string& entry) const
{
    return Value(Key(section, entry)).isValid();
}

int SettingsProfile::GetInt(const std::string& section, const std::string& entry, int def) const
{
    const QVariant v = Value(Key(section, entry));
    if (!v.isValid())
        return def;
    bool ok = false;
    const int i = v.toInt(&ok);
    return ok ? i : def;
}

void SettingsProfile::WriteInt(const std::string& section, const std::string& entry, int value)
{
    Put(Key(section, entry), value);
}

std::string SettingsProfile::GetString(const std::string& section, const std::string& entry,
                                       const std::string& def) const
{
    const QVariant v = Value(Key(section, entry));
    if (!v.isValid())
        return def;
    return v.toString().toStdString();
}

void SettingsProfile::WriteString(const std::string& section, const std::string& entry, const std::string& value)
{
    Put(Key(section, entry), QString::fromStdString(value));
}

std::optional<std::vector<std::uint8_t>> SettingsProfile::GetBinary(const std::string& section,
                                                                    const std::string& entry) const
{
    const QVariant v = Value(Key(section, entry));
    if (!v.isValid())
        return std::nullopt;
    const QByteArray b = v.toByteArray();
    return std::vector<std::uint8_t>(b.begin(), b.end());
}

void SettingsProfile::WriteBinary(const std::string& section, const std::string& entry,
                                  const std::vector<std::uint8_t>& value)
{
    Put(Key(section, entry),
        QByteArray(reinterpret_cast<const char*>(value.data()), static_cast<qsizetype>(value.size())));
}

void SettingsProfile::RemoveEntry(const std::string& section, const std::string& entry)
{
    Put(Key(section, entry), QVariant());
}

void SettingsProfile::RemoveSection(const std::string& section)
{
    const QString group = QString::fromStdString(section);
    if (!m_refusal) {
        m_settings->remove(group);
        return;
    }
    const QString prefix = group + '/';
    for (const QString& key : m_settings->allKeys())
        if (key.startsWith(prefix))
            m_held[key] = QVariant();
    for (auto& [key, value] : m_held)
        if (key.startsWith(prefix))
            value = QVariant();
}

bool SettingsProfile::Flush(std::string& where, WriteError& error)
{
    m_settings->sync();
    where = QDir::toNativeSeparators(m_settings->fileName()).toStdString();
    error = {};
    // Said once, at the end, and only where something was to be written.
    if (m_refusal) {
        if (m_held.empty())
            return true;
        error = m_refusal;
        return false;
    }
    // The status keeps the first failure: also a write the settings made on their own while the program ran.
    if (m_settings->status() != QSettings::AccessError)
        return true;
    error = WriteRefusal(m_settings->fileName());
    return false;
}

}  // namespace quon
