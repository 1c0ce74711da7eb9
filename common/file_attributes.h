#pragma once
// What a file carries besides its content, owner and permission bits: its access control list and its
// extended attributes (a user's tags, security labels). A file that takes another's place by a rename gets
// them, so that a replace keeps what the file was; the list goes as the raw attribute the system stores it
// in (system.posix_acl_access), which needs no library.
namespace quon {

// Gives the file open as `to` the access control list and extended attributes of the file open as `from`
// (read through that descriptor, so that they are that very file's): each attribute `from` has (those this process may read), set on `to` where its
// value differs, and the list and user attributes `to` has that `from` lacks removed. Security labels `to`
// has that `from` lacks stay (the system gives them). 0, or the errno of an attribute that could not be read
// or set; nothing to copy on a file system without attributes.
int CopyFileAttributes(int from, int to);

}  // namespace quon
