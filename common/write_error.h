#pragma once
// Why a file could not be written: the system's errno, or a refusal of the program's own together with
// what it refused, so that the message names it however many other writes failed meanwhile.
#include <cerrno>
#include <string>
#include <utility>

#include <sys/types.h>

namespace quon {

struct WriteError {
    enum class Refusal {
        None,
        // A symbolic link under the name that neither the user nor root made (Path, Owner).
        OthersLink,
        // A folder that another user may change (Path), through which nothing is written.
        OthersFolder,
    };

    // The errno; EPERM for a refusal.
    int Number = 0;
    Refusal Kind = Refusal::None;
    std::string Path;
    uid_t Owner = 0;

    WriteError() = default;
    // An errno is a write error as it stands.
    WriteError(int number) : Number(number) {}  // NOLINT(google-explicit-constructor)

    static WriteError OthersLink(std::string link, uid_t owner)
    {
        WriteError error(EPERM);
        error.Kind = Refusal::OthersLink;
        error.Path = std::move(link);
        error.Owner = owner;
        return error;
    }
    static WriteError OthersFolder(std::string folder)
    {
        WriteError error(EPERM);
        error.Kind = Refusal::OthersFolder;
        error.Path = std::move(folder);
        return error;
    }

    bool IsOthersLink() const { return Kind == Refusal::OthersLink; }
    explicit operator bool() const { return Number != 0; }
};

}  // namespace quon
