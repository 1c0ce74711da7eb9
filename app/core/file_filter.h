#pragma once
// File-dialog filters as the string table writes them ("text|patterns|text|patterns||", patterns split by
// ';') turned into the name filters of the dialog ("text (pattern pattern)"), the texts kept as written.
#include <string>
#include <vector>

namespace quon {

std::vector<std::string> MakeNameFilters(const std::string& filter);

// The 1-based filter index the profile keeps, as a position in `count` filters (0 to count - 1); an index
// outside them gives the first.
int FilterPosition(int filterIndex, int count);

}  // namespace quon
