#pragma once
// Runs that reach the same code for the same input, whenever and on whatever core they run: what the fuzz
// targets need, since the fuzzer is steered by the code each input reaches and CI must give one answer for
// one commit. Then work that would go to threads of its own runs on the calling thread (a build the caller
// does not wait for, when it is waited for, or not at all), a pass split by the cores takes one part, and
// what depends on time passing behaves as on a machine where no time passes (a poll that is due after a
// while, a picture shown while a plot grows). Set at the start, before any such work; the program never
// sets it.

namespace quon {

// Returns the setting it replaces.
bool SetRepeatableRuns(bool on);
bool RepeatableRuns();

}  // namespace quon
