/*
 * Looks up texts by number and fills their placeholders. LoadString copies the constant array into
 * a sorted static vector on its first call and from then on answers by binary search in it. The
 * FormatString overloads here fetch the pattern that way and pass it to Fill, along with a small
 * callable that supplies the text for each placeholder, so Fill knows nothing of argument types or
 * counts. An unknown id gives an empty pattern and so an empty result, with no error raised. The
 * shared state is the static table, which is not changed once built.
 */
#include "resources/string_table.h"

#include <algorithm>
#include <vector>
#include <utility>

namespace quon {
namespace {

// One row of the table. Ids must be unique: with two rows of the same id, the unstable sort leaves
// open which one the lookup finds. The text points to a string literal, so a row owns nothing.
struct Entry {
    int id;
    const char* text;
};

// Sorted by id. Add each text where its number belongs.
constexpr Entry kStrings[] = {
    {91, "\nQuonview\nQuonview\n\n\nQUON.Document\nQuonview Document"},
    {92, "\nQuonview\nQuonview\n\n\nQUON.Document\nQuonview Document"},
    {93, "\nQuonview\nQuonview\n\n\nQUON.Document\nQuonview Document"},
    {94, "\nQuonview\nQuonview\n\n\nQUON.Document\nQuonview Document"},
    {5000, "Quonview for 6121 Version 1.04"},
    {5001, "Copyright (C) TAVIK Corporation"},
    {5004, "Quonview for 6121 English"},
    {15049, "CH"},
    {15055, "Zero Position"},
    {15065, "Upper"},
    {15066, "Lower"},
    {15068, "Graph"},
    {15072, "---"},
    {15073, "x%d"},
    {15074, "x1/%d"},
    {15126, "Failed to load calculation settings file."},
    {15134, "%s:%s"},
    {15138, "%s[%s]:%s"},
    {15161, "%d/%d/%d\r\n%d:%d:%s"},
    {15170, "XY No."},
    {15219, "XY%d[X AXIS]"},
    {15220, "XY%d[Y AXIS]"},
    {15222, "Posn%d"},
    {15225, "Zoom"},
    {15228, "Range/DIV"},
    {15249, "%d%%"},
    {15250, "%04d/%02d/%02d\r\n%02d:%02d:%s"},
    {15251, "%04d/%02d/%02d %02d:%02d:%s"},
    {20020, "61xx"},
    {20021, "1s/S"},
    {20022, "10:00"},
    {20023, "FUNC"},
    {20024, "00-01-01 00:00:00"},
    {20025, "10%"},
    {20026, "---"},
    {20027, "Progress"},
    {20028, "Judge"},
    {20030, "00-01-01"},
    {20031, "00:00:00"},
    {20040, "Tool%d "},
    {20041, "Working"},
    {20042, "Command line"},
    {20043, "Programs(.exe)|*.exe|All files|*.*||"},
    {20044, "Enhanced-Format Metafiles(.EMF)|*.emf||"},
    {20045, "Template files(.hpt)|*.hpt|All  files|*.*||"},
    {20046, "Windows Bitmap files(.BMP)|*.bmp||"},
    {20047, "Template files(.hpt)|*.hpt||"},
    {20048, "Waveform Setting files(.hps)|*.hps|All files|*.*||"},
    {20058, "Synthetic Project files(.hpj)|*.hpj|All files|*.*||"},
    {20059, "Synthetic Project files(.hpj)|*.hpj||"},
    {20060, "Waveform Screen <%s%s>"},
    {20100, "Failed to open the file."},
    {20101, "This file is not a waveform file.\n\n%s"},
    {20102, "This model is unsupported.\n\n%s"},
    {20103, "Unsupported function\n\n%s"},
    {20104, "Failed to load the file."},
    {20106, "Failed to create a main frame."},
    {20107, "Arguments are incorrect."},
    {20108, "Enter a numeric value from %d to %d."},
    {20110, "Unable to execute."},
    {20111, "Enter any value from 1 to 10000 for thinout count."},
    {20112, "Unable to convert any files."},
    {20113, "A file with the same name exists."},
    {20114, "Memory is insufficient."},
    {20118, "The disk is full."},
    {20119, "There is insufficient memory space to map the waveform file."},
    {20120, "Failed to save."},
    {20122, "Unable to load this file.\nData length is 0."},
    {20123, "Unable to display the 2 timebase waveform."},
    {20126, "Cannot find the help file."},
    {20127, "Cannot find the temporary folder."},
    {20128, "Cannot find the specified temporary folder."},
    {20129, "Cannot find an effective temporary file."},
    {20130, "Cannot find the synthetic project file."},
    {20131, "Cannot open the synthetic project file."},
    {20132, "This file is not a synthetic project file."},
    {20133, "It reached the number that was able to be maximum synthesized.\nThe following waveform files are not synthesized."},
    {20134, "The same waveform file cannot be synthesized."},
    {20135, "Cannot find the waveform file.\n\n%s"},
    {20136, "This file is not a waveform file.\n\n%s"},
    {20137, "Cannot create a temporary file."},
    {20138, "Failed to map the waveform file."},
    {20139, "Waveform file with a different model cannot be synthesized."},
    {20140, "Waveform file with a different timebase cannot be synthesized."},
    {20141, "Waveform file with a different function cannot be synthesized."},
    {20142, "Waveform file with a continuous measurement cannot be synthesized."},
    {20143, "The number of data after synthesized became 0."},
    {20144, "The number that can be maximum synthesized is exceeded.\n\nIt is possible to synthesize it up to eight files or less. "},
    {20145, "The waveform synthesis by the slide function cannot be done any further."},
    {20147, "Waveform file in RMS Record mode cannot be synthesized."},
    {20150, "Interrupt processing?"},
    {20151, "Quit Quonview for 6121?"},
    {20152, "Overwrite this file?\n\nSave contents\n  Title comment\n  CH comment\n  Scaling setting"},
    {20154, "%s already exists.\nDo you want to replace it?"},
    {20200, "Convert all"},
    {20201, "Convert between cursors"},
    {20205, "Specify a File Number"},
    {20206, "Please select the folder that retrieves a waveform file of the slide function. "},
    {20210, "Batch conversion"},
    {20211, "Convert..."},
    {20212, "Please select the output folder."},
    {20220, "Open Synthetic Project File"},
    {20221, "Synthesize Waveform Files"},
    {20223, "Save Synthetic Project File"},
    {20400, "Waveform files(.mem; ,rec; ,rms ,pow)|*.mem;*.rec;*.rms;*.pow|All files(*.*)|*.*||"},
    {20402, "CSV(Comma separated)|*.csv|Text(Space separated)|*.txt|Text(TAB separated)|*.txt||"},
    {20403, "CSV(Comma separated)|*.csv|Text(Space separated)|*.txt|Text(TAB separated)|*.txt|Binary|*.$_$;*.mem;*.rec;*.rms;*.pow||"},
    {20530, "Second"},
    {20531, "Date"},
    {20532, "Trigger time"},
    {20533, "Point"},
    {20550, "Saved data num. : %d "},
    {20560, "CSV(Comma separated)"},
    {20561, "Text(Space separated)"},
    {20562, "Text(TAB separated)"},
    {20600, "Analog"},
    {20602, "Logic"},
    {21200, "%s/DIV"},
    {25000, "Volt"},
    {25001, "TC"},
    {25002, "RTD"},
    {25003, "Humid"},
    {25004, "Strain"},
    {25006, "Count"},
    {25007, "Revolve"},
    {25010, "10mV"},
    {25011, "100mV"},
    {25012, "1V"},
    {25013, "10V"},
    {25014, "100V"},
    {25015, "1-5V"},
    {25016, "???"},
    {25020, "100C"},
    {25021, "500C"},
    {25022, "2000C"},
    {25025, "100C"},
    {25026, "500C"},
    {25027, "2000C"},
    {25030, "100%"},
    {25035, "1ue"},
    {25036, "1ue"},
    {25037, "1ue"},
    {25038, "1ue"},
    {25039, "1ue"},
    {25040, "50000c"},
    {25041, "500000c"},
    {25042, "5Mc"},
    {25043, "100Mc"},
    {25044, "2500Mc"},
    {25045, "%dr/s"},
    {25080, "K"},
    {25081, "J"},
    {25082, "E"},
    {25083, "T"},
    {25084, "N"},
    {25085, "R"},
    {25086, "S"},
    {25087, "B"},
    {25088, "W"},
    {25089, "?"},
    {25090, "Pt100"},
    {25091, "jPt100"},
    {25200, "100ms"},
    {25201, "200ms"},
    {25202, "500ms"},
    {25203, "1s"},
    {25204, "2s"},
    {25205, "5s"},
    {25206, "10s"},
    {25207, "20s"},
    {25208, "30s"},
    {25209, "1min"},
    {25210, "2min"},
    {25211, "5min"},
    {25212, "10min"},
    {25213, "20min"},
    {25214, "30min"},
    {25215, "1h"},
    {25240, "OFF"},
    {25241, "Average"},
    {25242, "Hard Filter"},
    {25300, "OFF"},
    {25301, "ON(SCI)"},
    {25302, "ON(ENG)"},
    {25303, "OFF"},
    {25304, "SCI"},
    {25305, "ENG"},
    {25306, "OFF"},
    {25307, "ON(NUM)"},
    {25308, "ON(SCI)"},
    {25309, "OFF"},
    {25310, "NUM"},
    {25311, "SCI"},
    {25312, "OFF"},
    {25313, "ON(DEC)"},
    {25314, "ON(EXP)"},
    {25315, "OFF"},
    {25316, "DEC"},
    {25317, "ENG"},
    {25503, "Graph &%d"},
    {25504, "Posn &%d"},
    {25505, "G%d"},
    {26000, "No."},
    {26001, "File name"},
    {26002, "Contents"},
    {26010, "6109 Memory function data"},
    {26011, "6112-01 Memory function data"},
    {26012, "6114 Recorder function data"},
    {26013, "6118 The data for XY Composition"},
    {26014, "6111 32CH Memory function data"},
    {26015, "6118 Large size data"},
    {27000, "Please wait..."},
    {27002, "Converting..."},
    {28020, "Failed to create a dialog."},
    {28074, "Not registered."},
    {28075, "(Empty)"},
    {28076, "Overwrite the file?"},
    {28077, "Enter the name of working status you want to register."},
    {28078, "Name of working status"},
    {28079, "Working status%d"},
    {28080, "Registered : %s"},
    {29000, "&History"},
    {29001, "&Fix"},
    {29002, "Group%d"},
    {29010, "voltage"},
    {29011, "current"},
    {29012, "power"},
    {29013, "temperature"},
    {29014, "humidity"},
    {29015, "velocity"},
    {29016, "acceleration"},
    {29017, "revolution"},
    {29018, "frequency"},
    {29019, "flow"},
    {29020, "input"},
    {29021, "output"},
    {29022, "signal"},
    {29023, "control"},
    {29024, "contact"},
    {29025, "operation"},
    {29026, "information"},
    {29027, "observation"},
    {29028, "instrument"},
    {29029, "equipment"},
    {29040, "mV"},
    {29041, "V"},
    {29042, "kV"},
    {29043, "mA"},
    {29044, "A"},
    {29045, "kA"},
    {29046, "mW"},
    {29047, "W"},
    {29048, "kW"},
    {29049, "Wh"},
    {29050, "Nm"},
    {29051, "VA"},
    {29052, "ps"},
    {29053, "m/s"},
    {29054, "Hz"},
    {29055, "rpm"},
    {29056, "r/min"},
    {29057, "Pa"},
    {29058, "kPa"},
    {29059, "MPa"},
    {33539, "etc..."},
};

// Copies the pattern from left to right and calls next() once for each "%s" or "%d", in order of
// appearance. The two are treated alike, because next() already delivers finished text; the letter
// does not check or convert anything. The pattern alone is scanned, not what was inserted, so a
// file name such as "a%d.mem" passed as an argument keeps its "%d".
std::string Fill(const std::string& pattern, auto&& next)
{
    std::string out;
    out.reserve(pattern.size() + 32);
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // The second test keeps pattern[i + 1] inside the text. A percent sign at the very end
        // therefore counts as plain text: "10%" (20025) comes out as "10%".
        if (c == '%' && i + 1 < pattern.size()) {
            char f = pattern[i + 1];
            // A doubled sign becomes one and takes no argument. "%d%%" (15249) with 50 gives
            // "50%": the first pair calls next(), the second adds the sign.
            if (f == '%') {
                out += '%';
                ++i;
                continue;
            }
            // Only the bare two-character forms are placeholders. Widths and flags are not parsed,
            // so the "%04d" and "%02d" of 15250 fall through to the plain copy and stay in the
            // result as written.
            if (f == 's' || f == 'd') {
                out += next();
                // Steps over one more character than the loop does; otherwise the "s" or "d" would
                // follow the argument.
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

}  // namespace

// Returns a reference into static storage, so callers may hold on to it without a copy while the
// program runs. The sorted vector is built in the initializer of a static local, which C++ runs
// once even when several threads call at the same time; later calls only read.
const std::string& LoadString(int id)
{
    static const std::string empty;
    static const auto table = [] {
        std::vector<std::pair<int, std::string>> t;
        for (const auto& e : kStrings)
            t.emplace_back(e.id, e.text);
        // The binary search depends on ascending ids. Sorting here keeps the lookup right even
        // when a row was added to the array out of place.
        std::sort(t.begin(), t.end(), [](auto& a, auto& b) { return a.first < b.first; });
        return t;
    }();
    // Finds the first row whose id is not below the one asked for, which may be a higher one. For
    // 20105 it stops at 20106, and for an id above the last, 33539, it is end().
    auto it = std::lower_bound(table.begin(), table.end(), id,
                               [](const auto& e, int v) { return e.first < v; });
    // end() is tested before the row is read; the id comparison then turns away a neighbour, so
    // 20105 gives the empty text.
    return (it != table.end() && it->first == id) ? it->second : empty;
}

// Every placeholder gets the same text, since the callable returns arg each time it is asked. "%s
// already exists." in 20154 has just one; "%s:%s" (15134) with "CH" would give "CH:CH".
std::string FormatString(int id, const std::string& arg)
{
    return Fill(LoadString(id), [&] { return arg; });
}

// The first placeholder gets arg1 and the second, as well as any after it, arg2.
// FormatString(20108, 1, 100) gives "Enter a numeric value from 1 to 100."; a text with one
// placeholder, such as "x%d" (15073), uses arg1 and ignores arg2.
std::string FormatString(int id, long long arg1, long long arg2)
{
    int n = 0;
    // n++ yields the old value, so only the first call sees 0. The captures by reference hold
    // because Fill is done with the callable before this function returns.
    return Fill(LoadString(id), [&] { return std::to_string(n++ == 0 ? arg1 : arg2); });
}

}  // namespace quon
