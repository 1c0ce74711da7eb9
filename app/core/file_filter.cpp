/*
 * Splits a '|'-separated filter string into text and pattern pairs for the dialog, and maps a
 * stored 1-based filter index to a position among them.
 */
#include "app/core/file_filter.h"

namespace quon {

std::vector<std::string> MakeNameFilters(const std::string& filter)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : filter) {
        if (c == '|') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    std::vector<std::string> filters;
    // A text without patterns at the end is dropped: "A|*.a|B" splits into three parts and gives
    // only "A (*.a)".
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty())
            break;  // the "||" that ends the list
        std::string patterns = parts[i + 1];
        for (char& c : patterns)
            if (c == ';')
                c = ' ';
        filters.push_back(parts[i] + " (" + patterns + ")");
    }
    return filters;
}

int FilterPosition(int filterIndex, int count)
{
    return filterIndex >= 1 && filterIndex <= count ? filterIndex - 1 : 0;
}

}  // namespace quon
