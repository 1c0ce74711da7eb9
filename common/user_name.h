#pragma once
// The login name of a user, for what the user is told of another user's file.
#include <string>

#include <sys/types.h>

namespace quon {

// The name the system knows the user ID by; empty where it knows none.
std::string UserNameOf(uid_t uid);

}  // namespace quon
