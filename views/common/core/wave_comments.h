#pragma once
// The free comments a waveform view carries over its waveforms, the title and graph-name label geometry,
// and the comment buffer the comments are kept in inside the file header (and so in view-settings and
// template files). Texts stay in the recorder's single-byte code page; the widgets decode them.
#include "common/color.h"
#include "common/log_font.h"
#include "common/rect.h"
#include "views/common/core/wave_pens.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quon {

struct WaveViewSettings;

// Style bits of a comment; bits 16..23 hold its kind.
enum CommentStyleBit : std::uint32_t {
    kCommentTransparent = 0x02,
    kCommentBorder = 0x04,
    kCommentMultiLine = 0x08,
    kCommentGroupBound = 0x20,
};
enum CommentKind : int {
    kCommentKindBox = 0,
    kCommentKindArrow = 1,        // drawn only while its anchor is on screen
    kCommentKindPlaceholder = 2,  // never drawn
};
// The kind bits PlaceNewComment takes.
inline constexpr std::uint32_t kPlaceArrowComment = 0x10000;
inline constexpr std::uint32_t kPlacePlaceholder = 0x20000;

enum CommentFigure : int {
    kFigureNone = 0,
    kFigureEllipse = 1,
    kFigureRect = 2,
    kFigureArrow = 3,
    kFigureStar = 4,
    kFigureHexagon = 5,
    kFigureCross = 6,
};

// Text alignment flags of a comment's format, valued as the stored files have them.
enum CommentTextFormat : std::uint32_t {
    kDtCenter = 0x01,
    kDtRight = 0x02,
    kDtVCenter = 0x04,
    kDtBottom = 0x08,
    kDtSingleLine = 0x20,
    kDtExpandTabs = 0x40,
    kDtNoPrefix = 0x800,
};

struct CWaveComment {
    std::uint32_t style = 0;
    std::uint32_t format = 0;
    Rect rect;  // client pixels, kept normalised
    std::uint32_t figureParam = 0;
    int endX = 0;  // anchor end point of an arrow comment
    int endY = 0;
    int figureKind = kFigureNone;
    int figureWidth = 1;
    std::string text2;
    int group = -1;  // the waveform group while style bit 0x20 is set
    std::uint8_t anchor1 = 0;
    std::uint8_t anchor2 = 0;
    std::uint32_t sampleIndex = 0;
    std::string text;
    LogFont font;
    ColorRef textColor = 0;
    ColorRef bkgColor = 0;
    ColorRef borderColor1 = 0;
    ColorRef borderColor2 = 0;
    ColorRef figureColor = 0;
    // Not stored: the entry of the view's comment base this comment was read from, -1 for one placed since.
    int origin = -1;

    int Kind() const { return static_cast<int>((style >> 16) & 0xFF); }
    void SetKind(int kind) { style = (style & ~0xFF0000u) | ((static_cast<std::uint32_t>(kind) & 0xFF) << 16); }
    // The format drawing uses: single line unless the multi-line bit is set.
    std::uint32_t DrawFormat() const
    {
        return (style & kCommentMultiLine) ? (format & ~std::uint32_t{kDtSingleLine}) : (format | kDtSingleLine);
    }
};

using CommentList = std::vector<std::unique_ptr<CWaveComment>>;

// What every new comment starts from; updated from the last edited comment.
struct CommentDefaults {
    std::uint32_t style = 0x0C;
    std::uint32_t format = 0x825;
    ColorRef textColor = 0;
    ColorRef bkgColor = kWhite;
    ColorRef borderColor1 = 0;
    ColorRef borderColor2 = 0;
    LogFont font;
    int figureKind = kFigureEllipse;
    int figureWidth = 1;
    ColorRef figureColor = kWhite;
    int ellipseFill = 0;
    int rectFill = 0;
    int rectCorner = 0;
    int arrowDir = 0;
    int arrowSide = 0;
    int starVertex = 5;
    int starDeflate = 60;
    int hexRotate = 0;
    int crossDeflate = 50;

    static CommentDefaults FromSettings(const WaveViewSettings& settings);
    void StoreTo(WaveViewSettings& settings) const;
    // The figure parameter of `kind` built from these defaults; two settings go high << 16 | low.
    std::uint32_t FigureParam(int kind) const;
    // The parameter of `kind` taken back from a comment's packed value.
    void TakeFigureParam(int kind, std::uint32_t param);
};

// Two 16-bit halves of a figure parameter.
inline constexpr std::uint32_t PackFigureParam(int high, int low)
{
    return (static_cast<std::uint32_t>(high) << 16) | (static_cast<std::uint32_t>(low) & 0xFFFF);
}
inline constexpr int FigureParamLow(std::uint32_t param) { return static_cast<int>(param & 0xFFFF); }
inline constexpr int FigureParamHigh(std::uint32_t param) { return static_cast<int>(param >> 16); }

Rect NormalizeRect(const Rect& r);
Rect IntersectRect(const Rect& a, const Rect& b);

// A new comment from the defaults over the rectangle (normalised); bound to `currentGroup` when the
// default style says so.
CWaveComment MakeComment(const CommentDefaults& defaults, const Rect& rect, int currentGroup);

// Kind, visible area and group decide; an arrow comment's anchor is the view's business.
bool IsCommentVisible(const CWaveComment& comment, const Rect& visible, int currentGroup);

// What the comment property dialog shows and gives back. Alignment: horizontal 0 left, 1 centre, 2 right;
// vertical 0 top, 1 centre, 2 bottom. The figure settings of every kind are offered, the comment's own kind
// taken from the comment and the others from the defaults.
struct CommentProperties {
    std::string text;
    ColorRef textColor = 0;
    ColorRef bkgColor = 0;
    ColorRef borderColor1 = 0;
    ColorRef borderColor2 = 0;
    bool border = false;
    bool multiLine = false;
    bool transparent = false;
    LogFont font;
    int hAlign = 0;
    int vAlign = 0;
    int figureKind = kFigureNone;
    int figureWidth = 1;
    ColorRef figureColor = 0;
    CommentDefaults figure;  // only the nine figure settings are used

    static CommentProperties Of(const CWaveComment& comment, const CommentDefaults& defaults);
    // The comment takes every value back; it no longer belongs to one group.
    void ApplyTo(CWaveComment& comment) const;
};

// ---- The comment buffer: a 32-bit count, then one record per comment, little-endian.
// Record size for the comment's texts: 130 plus the two text lengths with their terminating zeros.
int CommentRecordSize(const CWaveComment& comment);
// The buffer's length, 0 for no comments; writes the bytes only when `buffer` is not null.
int BuildFileCommentBuffer(const CommentList& comments, std::uint8_t* buffer);
std::vector<std::uint8_t> BuildFileCommentBuffer(const CommentList& comments);
enum class CommentBufferResult {
    Read,     // every record appended (also: nothing to read)
    Damaged,  // a record runs past the buffer; nothing appended
};
// Appends the buffer's comments to `comments`. A size of 0, a non-zero flag or a count of 0 or less reads
// nothing. Every count and length is checked against `size` first: a buffer that does not hold all the
// records it announces adds no comment at all, rather than some and garbage.
CommentBufferResult ExtractFileCommentBuffer(const std::uint8_t* buffer, int size, int flags, CommentList& comments);
// ---- Comments of two windows of one kind.
// A comment as its stored record; two comments are the same when their records are.
using CommentRecord = std::vector<std::uint8_t>;
CommentRecord RecordOf(const CWaveComment& comment);
std::vector<CommentRecord> RecordsOf(const CommentList& comments);
// The list as its own base: each comment names its own entry.
std::vector<CommentRecord> RebaseComments(CommentList& comments);

// What a list changed against the base it was read from: a comment changed (`now` empty when deleted)
// and the comments added.
struct CommentChanges {
    struct Changed {
        CommentRecord was;
        CommentRecord now;
    };
    std::vector<Changed> changed;
    std::vector<CommentRecord> added;
    bool Empty() const { return changed.empty() && added.empty(); }
};
// Each comment's `origin` names its base entry; an entry no comment names was deleted. An empty base
// entry stands for none.
CommentChanges ChangesAgainstBase(const CommentList& comments, const std::vector<CommentRecord>& base);

// Applies another list's changes to comments that this list still has as in its base; where this list
// changed or deleted the comment itself, its own form stays. Added comments come at the end. With `asOwn`
// the changes become this list's own (the base stays); otherwise the base follows, so that they are not
// handed on again as this list's. Returns the comments to delete: the caller frees them.
std::vector<CWaveComment*> ApplyCommentChanges(CommentList& comments, std::vector<CommentRecord>& base,
                                               const CommentChanges& changes, bool asOwn);

// The recording's comment buffer after a window with `comments` read from `base` hands its changes to
// `stored`: the window's list itself while nothing else changed the buffer since.
std::vector<std::uint8_t> MergedCommentBuffer(const CommentList& comments, const std::vector<CommentRecord>& base,
                                              const std::uint8_t* stored, int storedSize);

// ---- Title and graph-name labels.
// "G1".."G16", the names a view starts with.
std::array<std::string, 16> DefaultGraphNames();

// How the title band and the graph names look; the time-axis view keeps them in its "Wave" settings.
struct TitleCommentLook {
    bool shown = true;
    bool border = true;
    bool transparent = true;
    bool addSub = false;
    ColorRef textColor = 0;
    ColorRef bkgColor = kWhite;
    ColorRef borderColor1 = kWhite;  // top-left edges
    ColorRef borderColor2 = 0;       // bottom-right edges
    LogFont font;

    // Over the waveform or the XY view settings, which name the title fields alike.
    template <class Settings>
    static TitleCommentLook FromSettings(const Settings& s)
    {
        TitleCommentLook t;
        t.shown = s.title;
        t.border = s.titleBorder;
        t.transparent = s.titleTransparent;
        t.addSub = s.titleAddSub;
        t.textColor = s.titleTextColor;
        t.bkgColor = s.titleBkgColor;
        t.borderColor1 = s.titleBorderColor1;
        t.borderColor2 = s.titleBorderColor2;
        t.font = s.titleFont;
        return t;
    }
    template <class Settings>
    void StoreTo(Settings& s) const
    {
        s.title = shown;
        s.titleBorder = border;
        s.titleTransparent = transparent;
        s.titleAddSub = addSub;
        s.titleTextColor = textColor;
        s.titleBkgColor = bkgColor;
        s.titleBorderColor1 = borderColor1;
        s.titleBorderColor2 = borderColor2;
        s.titleFont = font;
    }
};
struct GraphNameLook {
    bool shown = true;
    bool border = true;
    bool transparent = true;
    int position = 0;
    ColorRef textColor = kWhite;
    ColorRef bkgColor = kBlack;
    ColorRef borderColor1 = 0;
    ColorRef borderColor2 = 0;
    LogFont font;

    // Over the waveform or the XY view settings, which name the graph-name fields alike.
    template <class Settings>
    static GraphNameLook FromSettings(const Settings& s)
    {
        GraphNameLook g;
        g.shown = s.graphName;
        g.border = s.graphNameBorder;
        g.transparent = s.graphNameTransparent;
        g.position = s.graphNamePos;
        g.textColor = s.graphNameTextColor;
        g.bkgColor = s.graphNameBkgColor;
        g.borderColor1 = s.graphNameBorderColor1;
        g.borderColor2 = s.graphNameBorderColor2;
        g.font = s.graphNameFont;
        return g;
    }
    template <class Settings>
    void StoreTo(Settings& s) const
    {
        s.graphName = shown;
        s.graphNameBorder = border;
        s.graphNameTransparent = transparent;
        s.graphNamePos = position;
        s.graphNameTextColor = textColor;
        s.graphNameBkgColor = bkgColor;
        s.graphNameBorderColor1 = borderColor1;
        s.graphNameBorderColor2 = borderColor2;
        s.graphNameFont = font;
    }
};
struct LegendLook {
    ColorRef textColor = 0;
    LogFont font;
};

// The title band's label: the title, or with addSub "title - sub" (the sub alone for an empty title).
std::string TitleLabel(const std::string& title, const std::string& subTitle, bool addSub);
// Where a label of textWidth x textHeight starts in the band deflated by 1: centred while it fits, else at
// its left edge.
Rect TitleLabelRect(const Rect& band, int textWidth);
// Graph-name positions 0..5.
enum GraphNamePos : int {
    kNameLeftTop = 0,
    kNameLeftBottom = 1,
    kNameRightTop = 2,
    kNameRightBottom = 3,
    kNameUpperCenter = 4,
    kNameLowerCenter = 5,
};
// The label of a name with the given text extent inside `graph`, clipped to it (empty when it misses).
Rect GraphNameRect(const Rect& graph, int textWidth, int textHeight, int position);

}  // namespace quon
