// Profile values as the program reads them at start-up: every integer, text and binary value asked for is
// taken from the input in turn, so any value of any key can be damaged, empty or missing.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/core/app_settings.h"
#include "app/core/recent_file_list.h"
#include "common/profile.h"
#include "common/profile_values.h"
#include "print/core/print_settings.h"
#include "print/core/prt_graph_settings.h"
#include "settings/core/comment_manager.h"
#include "settings/core/phrase_menu.h"
#include "tools/core/srch_settings.h"
#include "views/common/core/wave_view_settings.h"
#include "views/xy/core/xy_layout.h"
#include "fuzz_support.h"

namespace {

using namespace quon;

// Answers each read from the input: one byte says whether the entry exists, the next its length, then
// its bytes. Writes are kept and read back as written.
class InputProfile final : public Profile {
public:
    explicit InputProfile(std::span<const std::uint8_t> input) : input_(input) {}

    bool HasEntry(const std::string& section, const std::string& entry) const override
    {
        return written_.HasEntry(section, entry) || (Take(1).value_or(0) & 1);
    }
    int GetInt(const std::string& section, const std::string& entry, int def) const override
    {
        if (written_.HasEntry(section, entry))
            return written_.GetInt(section, entry, def);
        const auto value = Value();
        if (!value)
            return def;
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < std::min<std::size_t>(value->size(), 4); ++i)
            v |= std::uint32_t{(*value)[i]} << (8 * i);
        return static_cast<int>(v);
    }
    std::string GetString(const std::string& section, const std::string& entry, const std::string& def) const override
    {
        if (written_.HasEntry(section, entry))
            return written_.GetString(section, entry, def);
        const auto value = Value();
        return value ? std::string(value->begin(), value->end()) : def;
    }
    std::optional<std::vector<std::uint8_t>> GetBinary(const std::string& section, const std::string& entry) const override
    {
        if (written_.HasEntry(section, entry))
            return written_.GetBinary(section, entry);
        return Value();
    }
    void WriteInt(const std::string& s, const std::string& e, int v) override { written_.WriteInt(s, e, v); }
    void WriteString(const std::string& s, const std::string& e, const std::string& v) override { written_.WriteString(s, e, v); }
    void WriteBinary(const std::string& s, const std::string& e, const std::vector<std::uint8_t>& v) override
    {
        written_.WriteBinary(s, e, v);
    }
    void RemoveEntry(const std::string& s, const std::string& e) override { written_.RemoveEntry(s, e); }
    void RemoveSection(const std::string& s) override { written_.RemoveSection(s); }

private:
    std::optional<std::uint8_t> Take(std::size_t) const
    {
        if (at_ >= input_.size())
            return std::nullopt;
        return input_[at_++];
    }
    // Missing when the input is used up or its flag byte says so; an empty value is a real answer.
    std::optional<std::vector<std::uint8_t>> Value() const
    {
        const auto flag = Take(1);
        if (!flag || (*flag & 1) == 0)
            return std::nullopt;
        const std::size_t n = std::min<std::size_t>(Take(1).value_or(0), input_.size() - at_);
        std::vector<std::uint8_t> value(input_.begin() + static_cast<std::ptrdiff_t>(at_),
                                        input_.begin() + static_cast<std::ptrdiff_t>(at_ + n));
        at_ += n;
        return value;
    }

    std::span<const std::uint8_t> input_;
    mutable std::size_t at_ = 0;
    MemoryProfile written_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    InputProfile profile(std::span(data, size));
    LogFont font;
    GetProfileLogFont(profile, "Wave", "TitleFont", font);
    GetProfileColor(profile, "Wave", "BkColor", 0);
    Rect rect;
    GetProfileRect(profile, "Main", "Placement", rect);
    GetProfileVisibleRect(profile, "CsrDlg", "Placement", rect, Rect{0, 0, 1279, 1023});
    int widths[12];
    GetProfileColumnWidths(profile, "CalcDlg", "ColWidth", widths, 60);
    GetProfileBool(profile, "Main", "AutoLoadSetting", true);
    AppSettings app;
    ReadAppSettings(profile, app);
    CRecentFileList recent("Recent File List", "File%d", 4, 40);
    recent.ReadList(profile);
    SrchLevelConditions conditions;
    LoadSrchConditions(profile, conditions);
    LoadSrchDlgSettings(profile);
    PrintSettings print;
    LoggingPrintSettings logging;
    CursorValueMirror mirror;
    LoadPrintSettings(profile, print, logging, mirror);
    PrtGraphSettings graph;
    graph.LoadSettings(profile);
    WaveViewSettings wave;
    wave.Load(profile, SystemColors{}, 96);
    wave.Save(profile);
    // The comment history of the channel settings dialog (read by Init), built into its menu.
    CCommentManager comments(profile);
    comments.Init(CommentModeComments, "History", "Comment", "/nonexistent/", "Comment.txt");
    BuildPhraseMenu(&comments.History(), &comments.GroupNames(), &comments.Phrases());
    // The XY view's section, and a layout of its largest grid from what it read.
    XyViewSettings xy;
    xy.Load(profile, SystemColors{}, 96);
    XyLayoutInput in;
    in.rows = in.columns = 4;
    in.imageWidth = in.clientWidth = 3840;
    in.imageHeight = in.clientHeight = 2160;
    in.titleHeight = xy.titleHeight;
    in.remarkWidth = xy.remarkRegionWidth;
    in.gauges = ComputeXyGaugeSizes(xy);
    const XyLayout layout = CalcXyLayout(in);
    QUON_FUZZ_CHECK(layout.pixelsPerDiv >= 1 && layout.graphs[15].graph.Width() == layout.pixelsPerDiv * 10 + 1);
    xy.Save(profile);
    return 0;
}
