#pragma once
// The guard over the program's file mappings. A mapped file that shrinks under the program (a shorter file
// copied over it) or can no longer be read (its card pulled out) makes any read of the lost part raise
// SIGBUS, on whichever thread reads it. The readers read the mapped words in place, many at a time and on
// many threads, so rather than checking each read, one process-wide handler catches the fault: for an
// address inside a registered mapping it maps zero pages over the lost part, marks that mapping cut and
// lets the reader go on over zeros. A cut is no loss yet: a copy of the same bytes over the file cuts it
// for a moment too. The mapping's owner has the file judged and, when its bytes are the same again, maps
// them back over the zeros (ClearCut first); otherwise it marks the mapping lost. A job that read over a
// cut discards what it made. A fault anywhere else goes to the handler that was there before (or the default action), so it
// still ends the program as it always did.
//
// The handler keeps to async-signal-safe work: atomics on a fixed table, the mmap and write system calls.
#include <cstddef>
#include <cstdint>

namespace quon::mapping_guard {

// Registers the mapping of `length` bytes from `begin` (the handler is installed with the first one); a
// ticket for the calls below, or -1 when the table is full (that mapping is then unguarded).
int Register(const void* begin, std::size_t length);
// Forgets the mapping before it is unmapped: waits for a handler at work on it to finish, so that the
// handler never maps over an address the system may have handed out anew.
void Unregister(int ticket);
// Whether part of the ticket's mapping was lost (false for -1).
bool IsLost(int ticket);
// Whether a read met the part of the ticket's mapping past its file's end (or unreadable) since the last
// ClearCut: zero pages stand there. And how many such reads faulted since the mapping was registered.
bool IsCut(int ticket);
std::uint64_t Cuts(int ticket);
// The offset in the mapping of the first page a fault met since the last ClearCut; ~0 for none.
std::size_t CutAt(int ticket);
// Before the file's pages are mapped back over the zeros: a read that faults after this marks it cut anew.
void ClearCut(int ticket);
// Marks the mapping lost without a fault (its file was found changed: shorter, written over, another file)
// and, when it was not marked yet, wakes the interface thread through the pipe below as a fault does.
void MarkLost(int ticket);

// The read end of a pipe that gets a byte each time the handler marks a mapping cut (or one is marked lost), so that the
// interface thread can look at its documents at once (the guard is installed with the first call); -1
// when no pipe could be had. Nonblocking.
int LostNoticeFd();
// Empties the pipe.
void DrainLostNotices();

}  // namespace quon::mapping_guard
