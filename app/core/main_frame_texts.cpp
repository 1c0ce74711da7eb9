/*
 * Builds and reads the working-status slot texts, and makes the clock pane texts and tool menu
 * labels. BuildDlgStateText and ParseDlgStatePosition must agree on the "#index:left,top" group.
 * The first '#' ends the name, so a name must hold none to read back whole.
 */
#include "app/core/main_frame_texts.h"

#include "common/file_path.h"

#include <cstdio>
#include <cstdlib>

namespace quon {

std::string BuildDlgStateText(const std::string& name, const std::array<std::optional<ToolDlgPosition>, 8>& windows)
{
    std::string text = name;
    for (int i = 0; i < 8; ++i) {
        if (!windows[i])
            continue;
        // The longest group has a one-digit index and two 11-character numbers, 26 characters in
        // all, so it fits.
        char group[48];
        std::snprintf(group, sizeof group, "#%d:%d,%d", i, windows[i]->left, windows[i]->top);
        text += group;
    }
    return text;
}

std::optional<ToolDlgPosition> ParseDlgStatePosition(const std::string& text, int index)
{
    const std::string key = "#" + std::to_string(index) + ":";
    const std::size_t at = text.find(key);
    if (at == std::string::npos)
        return std::nullopt;
    std::string rest = text.substr(at + key.size());
    // Blanking both separators lets one sscanf read the pair: "10,20#3:5,6" becomes "10 20 3:5 6",
    // of which only 10 and 20 are taken.
    for (char& c : rest)
        if (c == ',' || c == '#')
            c = ' ';
    int left = 0;
    int top = 0;
    if (std::sscanf(rest.c_str(), "%d %d", &left, &top) != 2)
        return std::nullopt;
    return ToolDlgPosition{left, top};
}

std::string DlgStateName(const std::string& text)
{
    return text.substr(0, text.find('#'));
}

std::string PictureWithoutSeconds(const std::string& picture)
{
    std::string out;
    for (std::size_t i = 0; i < picture.size();) {
        if (picture[i] == '\'') {  // quoted text stays as it is
            const std::size_t end = picture.find('\'', i + 1);
            // An unclosed quote runs to the end of the picture, so the loop still moves on.
            const std::size_t stop = end == std::string::npos ? picture.size() : end + 1;
            out.append(picture, i, stop - i);
            i = stop;
            continue;
        }
        if (picture[i] == 's') {
            // The seconds go with the separator before them.
            while (i < picture.size() && picture[i] == 's')
                ++i;
            // For "HH:mm:ss" the output so far is "HH:mm:" and loses its last colon; a blank or an
            // hour or minute letter stays.
            if (!out.empty() && out.back() != 'm' && out.back() != 'H' && out.back() != 'h' && out.back() != ' ')
                out.pop_back();
            continue;
        }
        out += picture[i++];
    }
    return out;
}

std::string StatusDateText(const CivilTime& now, const std::string& datePicture)
{
    return " " + FormatPicture(now, datePicture) + " ";
}

std::string StatusTimeText(const CivilTime& now, const std::string& timePicture)
{
    return " " + FormatPicture(now, PictureWithoutSeconds(timePicture)) + " ";
}

std::string ExternalToolLabel(int slot, const std::string& name, const std::string& path)
{
    // The '&' makes the digit the menu's access key; slot 0 is shown as 1.
    return "&" + std::to_string(slot + 1) + ". " + (name.empty() ? GetPathFileTitle(path) : name);
}

}  // namespace quon
