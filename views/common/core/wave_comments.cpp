/*
 * Turns waveform comments into byte records and back, merges the edits that several windows made
 * to one comment list, and places the title and graph-name labels. CommentDefaults seeds a new
 * comment from the view settings; CommentProperties carries a comment's values out for editing and
 * puts them back. A comment's stored record also serves as its identity: lists are compared record
 * by record, never field by field. For merging, `origin` ties each comment to an entry of the base
 * list it was read from, so RebaseComments has to run before ChangesAgainstBase or
 * ApplyCommentChanges can tell edits from additions.
 */
#include "views/common/core/wave_comments.h"

#include "common/byte_order.h"
#include "views/common/core/wave_view_settings.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace quon {

// ---------------------------------------------------------------------------------------------------------
// Defaults

CommentDefaults CommentDefaults::FromSettings(const WaveViewSettings& s)
{
    // StoreTo is the mirror of this list: a setting added to one has to be added to the other, or
    // it is lost on the way through the settings.
    CommentDefaults d;
    d.style = static_cast<std::uint32_t>(s.commentStyle);
    d.format = static_cast<std::uint32_t>(s.commentFormat);
    d.textColor = s.commentTextColor;
    d.bkgColor = s.commentBkgColor;
    d.borderColor1 = s.commentBorderColor1;
    d.borderColor2 = s.commentBorderColor2;
    d.font = s.commentFont;
    d.figureKind = s.commentDrawKind;
    d.figureWidth = s.commentDrawLineWidth;
    d.figureColor = s.commentDrawColor;
    d.ellipseFill = s.commentEllipseFill;
    d.rectFill = s.commentRectFill;
    d.rectCorner = s.commentRectCorner;
    d.arrowDir = s.commentArrowDir;
    d.arrowSide = s.commentArrowSide;
    d.starVertex = s.commentStarVertex;
    d.starDeflate = s.commentStarDeflate;
    d.hexRotate = s.commentHexRotate;
    d.crossDeflate = s.commentCrossDeflate;
    return d;
}

void CommentDefaults::StoreTo(WaveViewSettings& s) const
{
    s.commentStyle = static_cast<int>(style);
    s.commentFormat = static_cast<int>(format);
    s.commentTextColor = textColor;
    s.commentBkgColor = bkgColor;
    s.commentBorderColor1 = borderColor1;
    s.commentBorderColor2 = borderColor2;
    s.commentFont = font;
    s.commentDrawKind = figureKind;
    s.commentDrawLineWidth = figureWidth;
    s.commentDrawColor = figureColor;
    s.commentEllipseFill = ellipseFill;
    s.commentRectFill = rectFill;
    s.commentRectCorner = rectCorner;
    s.commentArrowDir = arrowDir;
    s.commentArrowSide = arrowSide;
    s.commentStarVertex = starVertex;
    s.commentStarDeflate = starDeflate;
    s.commentHexRotate = hexRotate;
    s.commentCrossDeflate = crossDeflate;
}

// Packs only the settings that `kind` uses. Rectangle, arrow and star share the value between two
// settings, one per 16-bit half, while ellipse, hexagon and cross use it whole. The default star,
// deflate 60 and 5 vertices, gives 60 << 16 | 5 = 0x003C0005. Kinds without settings give 0.
std::uint32_t CommentDefaults::FigureParam(int kind) const
{
    switch (kind) {
    case kFigureEllipse: return static_cast<std::uint32_t>(ellipseFill);
    case kFigureRect: return PackFigureParam(rectCorner, rectFill);
    case kFigureArrow: return PackFigureParam(arrowSide, arrowDir);
    case kFigureStar: return PackFigureParam(starDeflate, starVertex);
    case kFigureHexagon: return static_cast<std::uint32_t>(hexRotate);
    case kFigureCross: return static_cast<std::uint32_t>(crossDeflate);
    default: return 0;
    }
}

// Inverse of FigureParam, so the halves must be taken in the order they were packed there.
// Settings of the other kinds keep their values, which lets CommentProperties::Of lay one
// comment's parameter over a full set of defaults. The halves come back unsigned, as 0..65535.
void CommentDefaults::TakeFigureParam(int kind, std::uint32_t param)
{
    switch (kind) {
    case kFigureEllipse: ellipseFill = static_cast<int>(param); break;
    case kFigureRect:
        rectFill = FigureParamLow(param);
        rectCorner = FigureParamHigh(param);
        break;
    case kFigureArrow:
        arrowDir = FigureParamLow(param);
        arrowSide = FigureParamHigh(param);
        break;
    case kFigureStar:
        starVertex = FigureParamLow(param);
        starDeflate = FigureParamHigh(param);
        break;
    case kFigureHexagon: hexRotate = static_cast<int>(param); break;
    case kFigureCross: crossDeflate = static_cast<int>(param); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Comments

Rect NormalizeRect(const Rect& r)
{
    // Each axis is sorted on its own, so a rectangle dragged from any corner comes out with left
    // <= right and top <= bottom.
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

Rect IntersectRect(const Rect& a, const Rect& b)
{
    const Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    // Rectangles that do not meet would give crossed edges here; callers get a default Rect
    // instead of an inverted one.
    return r.IsEmpty() ? Rect{} : r;
}

CWaveComment MakeComment(const CommentDefaults& d, const Rect& rect, int currentGroup)
{
    CWaveComment c;
    c.style = d.style;
    c.format = d.format;
    c.textColor = d.textColor;
    c.bkgColor = d.bkgColor;
    c.borderColor1 = d.borderColor1;
    c.borderColor2 = d.borderColor2;
    c.font = d.font;
    c.figureKind = d.figureKind;
    c.figureWidth = d.figureWidth;
    c.figureColor = d.figureColor;
    // Group and style bit go together: -1 marks a comment that belongs to no group. The text stays
    // empty and `origin` stays -1, so a later comparison with the base counts this comment as
    // added.
    c.group = (d.style & kCommentGroupBound) ? currentGroup : -1;
    // The parameter has to be packed for the same kind that figureKind names, since the value
    // alone does not say which kind it belongs to.
    c.figureParam = d.FigureParam(d.figureKind);
    c.rect = NormalizeRect(rect);
    return c;
}

bool IsCommentVisible(const CWaveComment& c, const Rect& visible, int currentGroup)
{
    if (c.Kind() == kCommentKindPlaceholder)
        return false;
    if (!c.rect.Intersects(visible))
        return false;
    // `group` counts only while the style bit is set; an unbound comment shows in every group
    // whatever its `group` holds.
    return !(c.style & kCommentGroupBound) || c.group == currentGroup;
}

CommentProperties CommentProperties::Of(const CWaveComment& c, const CommentDefaults& defaults)
{
    CommentProperties p;
    p.text = c.text;
    p.textColor = c.textColor;
    p.bkgColor = c.bkgColor;
    p.borderColor1 = c.borderColor1;
    p.borderColor2 = c.borderColor2;
    p.border = (c.style & kCommentBorder) != 0;
    p.multiLine = (c.style & kCommentMultiLine) != 0;
    p.transparent = (c.style & kCommentTransparent) != 0;
    p.font = c.font;
    // Centre is tested first, so a format with both the centre and the right or bottom bit reads
    // as centred. Left and top have no bit of their own and are what remains.
    p.hAlign = (c.format & kDtCenter) ? 1 : (c.format & kDtRight) ? 2 : 0;
    p.vAlign = (c.format & kDtVCenter) ? 1 : (c.format & kDtBottom) ? 2 : 0;
    p.figureKind = c.figureKind;
    p.figureWidth = c.figureWidth;
    p.figureColor = c.figureColor;
    // Starts from the defaults so that the other figure kinds have values to offer, then
    // overwrites the settings of the comment's own kind. A comment without a figure leaves the
    // defaults as they are.
    p.figure = defaults;
    p.figure.TakeFigureParam(c.figureKind, c.figureParam);
    return p;
}

void CommentProperties::ApplyTo(CWaveComment& c) const
{
    c.text = text;
    c.textColor = textColor;
    c.bkgColor = bkgColor;
    c.borderColor1 = borderColor1;
    c.borderColor2 = borderColor2;
    // Changes one style bit at a time, so the comment kind in bits 16..23 and other bits not named
    // here survive the edit.
    const auto setBit = [&c](std::uint32_t bit, bool on) { c.style = on ? (c.style | bit) : (c.style & ~bit); };
    setBit(kCommentBorder, border);
    setBit(kCommentMultiLine, multiLine);
    setBit(kCommentTransparent, transparent);
    // The bit has to go along with the group: it is stored in the record, and ReadRecord would
    // otherwise put the comment back into group 0.
    setBit(kCommentGroupBound, false);
    c.group = -1;
    const std::uint32_t h = hAlign == 1 ? kDtCenter : hAlign == 2 ? kDtRight : 0u;
    const std::uint32_t v = vAlign == 1 ? kDtVCenter : vAlign == 2 ? kDtBottom : 0u;
    // Only the four alignment bits are replaced; single-line, tab and prefix flags stay. Format
    // 0x825 set to right and top becomes 0x820 | 0x02 = 0x822.
    c.format = (c.format & ~0xFu) | h | v;
    c.font = font;
    c.figureKind = figureKind;
    c.figureWidth = figureWidth;
    c.figureColor = figureColor;
    // Packed for the kind just chosen, so switching from a star to a cross picks up the cross
    // setting instead of reinterpreting the star's value.
    c.figureParam = figure.FigureParam(figureKind);
}

// ---------------------------------------------------------------------------------------------------------
// Comment buffer

namespace {

// Made up of 34 bytes up to and including the first text's length, the font, eight 32-bit values
// and the second text's length: 34 + 60 + 32 + 4. CommentRecordSize sizes buffers from this, so it
// must change with WriteRecord.
constexpr int kRecordFixed = 130;  // every field of a record but the two texts
// Bytes before the first text's characters: six 32-bit values, two anchor bytes, the sample index
// and the text length, 24 + 2 + 4 + 4. ReadRecord checks them in one go.
constexpr int kTextAt = 34;

// Counts the terminating zero, as the stored length does; an empty text takes 1 byte.
int TextLength(const std::string& text) { return static_cast<int>(text.size()) + 1; }

// Writes a record at `p`; returns the bytes written.
int WriteRecord(const CWaveComment& c, std::uint8_t* p)
{
    const auto put = [&p](std::uint32_t v) {
        StoreLittleEndian(p, v);
        p += 4;
    };
    const auto putText = [&p, &put](const std::string& text) {
        put(static_cast<std::uint32_t>(TextLength(text)));
        std::memcpy(p, text.data(), text.size());
        p[text.size()] = 0;
        p += text.size() + 1;
    };
    std::uint8_t* const start = p;
    // The order of these writes is the record layout, and ReadRecord must follow it step by step.
    // No bounds are checked: the caller provides CommentRecordSize(c) bytes at `p`. `group`,
    // `origin` and the arrow end point are not written, so two comments that differ only there
    // have equal records.
    put(c.style);
    put(c.format);
    put(static_cast<std::uint32_t>(c.rect.left));
    put(static_cast<std::uint32_t>(c.rect.top));
    put(static_cast<std::uint32_t>(c.rect.right));
    put(static_cast<std::uint32_t>(c.rect.bottom));
    *p++ = c.anchor1;
    *p++ = c.anchor2;
    put(c.sampleIndex);
    putText(c.text);
    const auto font = c.font.ToBytes();
    std::memcpy(p, font.data(), font.size());
    p += font.size();
    put(c.textColor);
    put(c.bkgColor);
    put(c.borderColor1);
    put(c.borderColor2);
    put(c.figureParam);
    put(static_cast<std::uint32_t>(c.figureKind));
    put(static_cast<std::uint32_t>(c.figureWidth));
    put(c.figureColor);
    putText(c.text2);
    return static_cast<int>(p - start);
}

// Reads the record at `p` with `left` bytes remaining; 0 when the record does not fit.
std::size_t ReadRecord(const std::uint8_t* p, std::size_t left, CWaveComment& c)
{
    std::size_t at = 0;
    // Tests `n <= left` first so that `left - n` cannot wrap; adding `at + n` instead could
    // overflow for a huge length read from the buffer.
    const auto fits = [&](std::size_t n) { return n <= left && at <= left - n; };
    const auto get = [&]() {
        const auto v = LoadLittleEndian<std::uint32_t>(p + at);
        at += 4;
        return v;
    };
    // A text of L bytes including its zero; L of 0 is read as an empty text.
    const auto getText = [&](std::string& text) {
        if (!fits(4))
            return false;
        const std::uint32_t length = get();
        if (!fits(length))
            return false;
        const auto* s = reinterpret_cast<const char*>(p + at);
        // The last byte of the stored length is taken as the terminator and dropped, and strnlen
        // stops at an earlier zero. A length of 6 over "Hello" and its zero gives 5 characters.
        // `at` still moves by the full length, so the next field is found even when the text ends
        // early.
        const std::size_t bytes = length ? length - 1 : 0;
        text.assign(s, strnlen(s, bytes));
        at += length;
        return true;
    };
    // Covers every read up to the first text's length, which is why the `get` calls below have no
    // checks of their own. On a later failure `c` is already partly overwritten, so a caller has
    // to discard it.
    if (!fits(kTextAt))
        return 0;
    c.style = get();
    c.format = get();
    Rect r;
    r.left = static_cast<std::int32_t>(get());
    r.top = static_cast<std::int32_t>(get());
    r.right = static_cast<std::int32_t>(get());
    r.bottom = static_cast<std::int32_t>(get());
    c.rect = NormalizeRect(r);
    c.anchor1 = p[at++];
    c.anchor2 = p[at++];
    c.sampleIndex = get();
    if (!getText(c.text))
        return 0;
    // One check for the font and the eight 32-bit fields after it; the second text checks its own
    // length field.
    if (!fits(LogFont::kSize + 8 * 4))
        return 0;
    c.font.FromBytes(p + at, LogFont::kSize);
    at += LogFont::kSize;
    c.textColor = get();
    c.bkgColor = get();
    c.borderColor1 = get();
    c.borderColor2 = get();
    c.figureParam = get();
    c.figureKind = static_cast<std::int32_t>(get());
    c.figureWidth = static_cast<std::int32_t>(get());
    c.figureColor = get();
    if (!getText(c.text2))
        return 0;
    // The group is not stored; a group-bound comment comes back in group S1, the one the views show, so it
    // stays visible and keeps its stored style.
    c.group = (c.style & kCommentGroupBound) ? 0 : -1;
    // The end point is not in the record, so a comment being overwritten must not keep its old
    // one. `origin` is left alone: a comment updated in place still names its base entry.
    c.endX = c.endY = 0;
    return at;
}

}  // namespace

int CommentRecordSize(const CWaveComment& c) { return kRecordFixed + TextLength(c.text) + TextLength(c.text2); }

// Meant to be called twice, first with a null buffer for the size and then with that many bytes.
// One comment with the text "Hi" and no second text takes 4 + 130 + 3 + 1 = 138 bytes.
int BuildFileCommentBuffer(const CommentList& comments, std::uint8_t* buffer)
{
    if (comments.empty())
        return 0;
    // Summed in 64 bits so that the comparison with INT_MAX sees the true total instead of one
    // that has already overflowed.
    long long total = 4;
    for (const auto& c : comments)
        total += CommentRecordSize(*c);
    // The header keeps the length as a 32-bit count.
    if (total > INT_MAX)
        return 0;
    if (buffer) {
        StoreLittleEndian(buffer, static_cast<std::uint32_t>(comments.size()));
        std::uint8_t* p = buffer + 4;
        for (const auto& c : comments)
            p += WriteRecord(*c, p);
    }
    return static_cast<int>(total);
}

std::vector<std::uint8_t> BuildFileCommentBuffer(const CommentList& comments)
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(BuildFileCommentBuffer(comments, nullptr)));
    if (!bytes.empty())
        BuildFileCommentBuffer(comments, bytes.data());
    return bytes;
}

CommentBufferResult ExtractFileCommentBuffer(const std::uint8_t* buffer, int size, int flags, CommentList& comments)
{
    if (size <= 0 || flags != 0 || !buffer)
        return CommentBufferResult::Read;
    // Too short for the count itself. A size of 0 or less was handled above as nothing to read,
    // which is not damage.
    if (size < 4)
        return CommentBufferResult::Damaged;
    const auto count = static_cast<std::int32_t>(LoadLittleEndian<std::uint32_t>(buffer));
    if (count <= 0)
        return CommentBufferResult::Read;
    const auto total = static_cast<std::size_t>(size);
    // Each record takes at least its fixed fields, which bounds the count before anything is allocated.
    if (static_cast<std::size_t>(count) > (total - 4) / kRecordFixed)
        return CommentBufferResult::Damaged;
    // Records go into a list of their own first, so that a damaged one halfway leaves `comments`
    // as it was. Bytes after the last announced record are ignored.
    CommentList read;
    read.reserve(static_cast<std::size_t>(count));
    std::size_t at = 4;
    for (std::int32_t i = 0; i < count; ++i) {
        auto c = std::make_unique<CWaveComment>();
        const std::size_t used = ReadRecord(buffer + at, total - at, *c);
        if (used == 0)
            return CommentBufferResult::Damaged;
        at += used;
        read.push_back(std::move(c));
    }
    for (auto& c : read)
        comments.push_back(std::move(c));
    return CommentBufferResult::Read;
}

// ---------------------------------------------------------------------------------------------------------
// Comments of two windows of one kind

CommentRecord RecordOf(const CWaveComment& comment)
{
    // Sized by CommentRecordSize and filled by WriteRecord, so the two must agree to the byte. A
    // record is never empty, which leaves the empty record free to mean "deleted" or "no entry".
    CommentRecord bytes(static_cast<std::size_t>(CommentRecordSize(comment)));
    WriteRecord(comment, bytes.data());
    return bytes;
}

std::vector<CommentRecord> RecordsOf(const CommentList& comments)
{
    std::vector<CommentRecord> records;
    records.reserve(comments.size());
    for (const auto& c : comments)
        records.push_back(RecordOf(*c));
    return records;
}

std::vector<CommentRecord> RebaseComments(CommentList& comments)
{
    // Origins are indices into the vector returned here; the caller has to keep that vector with
    // the list and not reorder it.
    for (std::size_t i = 0; i < comments.size(); ++i)
        comments[i]->origin = static_cast<int>(i);
    return RecordsOf(comments);
}

CommentChanges ChangesAgainstBase(const CommentList& comments, const std::vector<CommentRecord>& base)
{
    CommentChanges changes;
    // Marks the base entries that some comment has claimed; the ones left over at the end were
    // deleted.
    std::vector<bool> named(base.size(), false);
    for (const auto& c : comments) {
        const auto entry = static_cast<std::size_t>(c->origin);
        CommentRecord now = RecordOf(*c);
        // The test for a negative origin comes first because -1 cast to size_t is a huge index. If
        // two comments name the same entry, the first counts as its continuation and the second as
        // added.
        if (c->origin < 0 || entry >= base.size() || base[entry].empty() || named[entry]) {
            changes.added.push_back(std::move(now));
            continue;
        }
        named[entry] = true;
        if (now != base[entry])
            changes.changed.push_back({base[entry], std::move(now)});
    }
    for (std::size_t i = 0; i < base.size(); ++i)
        if (!named[i] && !base[i].empty())
            changes.changed.push_back({base[i], {}});
    return changes;
}

std::vector<CWaveComment*> ApplyCommentChanges(CommentList& comments, std::vector<CommentRecord>& base,
                                               const CommentChanges& changes, bool asOwn)
{
    std::vector<CWaveComment*> gone;
    // Keeps one base entry from serving two changes. It matters for duplicates, and also because
    // an entry rewritten below could equal the `was` of a later change.
    std::vector<bool> taken(base.size(), false);
    for (const auto& change : changes.changed) {
        // Equal base entries stand for equal comments: each change takes the first one not yet taken.
        std::size_t entry = 0;
        while (entry < base.size() && (taken[entry] || base[entry].empty() || base[entry] != change.was))
            ++entry;
        if (entry == base.size())
            continue;  // this list never had the comment
        taken[entry] = true;
        // Stays null when this list has deleted the comment; then only the base is updated, and
        // the deletion remains this list's own change.
        CWaveComment* own = nullptr;
        for (const auto& c : comments)
            if (c->origin == static_cast<int>(entry))
                own = c.get();
        // The other list's change reaches the comment only if this list has not edited it since
        // the base was taken.
        const bool unchanged = own && RecordOf(*own) == base[entry];
        if (unchanged) {
            // The comment is only reported, not removed. The caller has to take it out of the
            // list, or a later comparison finds it without a base entry and counts it as added.
            if (change.now.empty())
                gone.push_back(own);
            else
                ReadRecord(change.now.data(), change.now.size(), *own);
        }
        if (asOwn)
            continue;
        // The other list's form is the common one now; a change of this list's own stays its own.
        if (change.now.empty()) {
            // Cleared rather than erased: erasing would shift the indices that the other comments'
            // origins hold. An edited comment loses its origin and from now on counts as one this
            // list added.
            base[entry].clear();
            if (own && !unchanged)
                own->origin = -1;
        } else {
            // With base A, own edit B and incoming C, the base becomes C while the comment stays
            // B, so the next comparison reports C -> B.
            base[entry] = change.now;
        }
    }
    for (const CommentRecord& record : changes.added) {
        auto c = std::make_unique<CWaveComment>();
        if (ReadRecord(record.data(), record.size(), *c) == 0)
            continue;
        // With asOwn the new comment keeps origin -1, so this list goes on reporting it as its own
        // addition. Otherwise its record joins the base, and the index is taken before the push so
        // that it names that new entry.
        if (!asOwn) {
            c->origin = static_cast<int>(base.size());
            base.push_back(record);
        }
        comments.push_back(std::move(c));
    }
    return gone;
}

std::vector<std::uint8_t> MergedCommentBuffer(const CommentList& comments, const std::vector<CommentRecord>& base,
                                              const std::uint8_t* stored, int storedSize)
{
    CommentList common;
    // A stored buffer that cannot be read offers nothing to merge with, so the window's list
    // replaces it.
    if (ExtractFileCommentBuffer(stored, storedSize, 0, common) != CommentBufferResult::Read)
        return BuildFileCommentBuffer(comments);
    // These records are written anew from the comments just read, so they compare with the base by
    // content and not by the raw stored bytes.
    std::vector<CommentRecord> commonRecords = RebaseComments(common);
    std::vector<CommentRecord> sortedCommon = commonRecords;
    std::vector<CommentRecord> sortedBase;
    for (const CommentRecord& entry : base)
        if (!entry.empty())
            sortedBase.push_back(entry);
    // Sorted copies compare the two lists as sets with duplicates, so a mere change of order does
    // not count as an edit. The unsorted commonRecords must stay as they are, because the origins
    // in `common` index them.
    std::sort(sortedCommon.begin(), sortedCommon.end());
    std::sort(sortedBase.begin(), sortedBase.end());
    if (sortedCommon == sortedBase)
        return BuildFileCommentBuffer(comments);
    // The recording's list is the last home of a comment: an edit of one no longer stored stays as a comment.
    CommentChanges changes = ChangesAgainstBase(comments, base);
    // A copy to use up: each change removes the stored record it matches, so two changes to equal
    // comments need two stored copies.
    std::vector<CommentRecord> available = commonRecords;
    std::vector<CommentRecord> orphans;
    std::erase_if(changes.changed, [&](const CommentChanges::Changed& change) {
        if (const auto it = std::find(available.begin(), available.end(), change.was); it != available.end()) {
            available.erase(it);
            return false;
        }
        // With base {A, B}, stored {B, C} and A edited to A' in the window, A' is kept and the
        // result is B, C, A'. A deletion of a comment that is no longer stored has nothing left to
        // do and is dropped.
        if (!change.now.empty())
            orphans.push_back(change.now);
        return true;
    });
    // Put in front so that edits of older comments come before the ones the window newly placed.
    changes.added.insert(changes.added.begin(), orphans.begin(), orphans.end());
    // `common` was rebased just above, so each of its comments still matches its entry and no
    // change is held back as conflicting.
    const std::vector<CWaveComment*> gone = ApplyCommentChanges(common, commonRecords, changes, true);
    // Erasing the unique_ptr frees the comment, so the pointers in `gone` must not be followed
    // after this.
    std::erase_if(common, [&gone](const auto& c) { return std::find(gone.begin(), gone.end(), c.get()) != gone.end(); });
    return BuildFileCommentBuffer(common);
}

// ---------------------------------------------------------------------------------------------------------
// Labels

std::array<std::string, 16> DefaultGraphNames()
{
    std::array<std::string, 16> names;
    for (int g = 0; g < 16; ++g)
        names[static_cast<std::size_t>(g)] = "G" + std::to_string(g + 1);
    return names;
}

std::string TitleLabel(const std::string& title, const std::string& subTitle, bool addSub)
{
    if (!addSub)
        return title;
    if (title.empty())
        return subTitle;
    return title + " - " + subTitle;
}

Rect TitleLabelRect(const Rect& band, int textWidth)
{
    Rect r{band.left + 1, band.top + 1, band.right - 1, band.bottom - 1};
    // Only the left edge moves; the right edge stays at the band's. A band from 0 to 100 deflates
    // to 1..99, and a text 40 wide starts at 1 + (98 - 40) / 2 = 30.
    if (textWidth < r.Width())
        r.left += (r.Width() - textWidth) / 2;
    return r;
}

Rect GraphNameRect(const Rect& graph, int textWidth, int textHeight, int position)
{
    // The label is the text plus a margin, 6 in width and 4 in height. In a graph of 200 x 100 at
    // the origin, a text of 30 x 12 makes a 36 x 16 label, which at the lower right starts at 200
    // - 36 - 3 = 161 and 100 - 16 - 4 = 80.
    const int w = textWidth + 6;
    const int h = textHeight + 4;
    // The left-top place is set beforehand, so each case changes only the axis that differs and an
    // unknown position falls back to left-top.
    int x = graph.left + 4;
    int y = graph.top + 5;
    switch (position) {
    case kNameLeftBottom: y = graph.bottom - h - 4; break;
    case kNameRightTop: x = graph.right - w - 3; break;
    case kNameRightBottom:
        x = graph.right - w - 3;
        y = graph.bottom - h - 4;
        break;
    case kNameUpperCenter: x = (graph.left + graph.right - w) / 2; break;
    case kNameLowerCenter:
        x = (graph.left + graph.right - w) / 2;
        y = graph.bottom - h - 4;
        break;
    default: break;
    }
    return IntersectRect(NormalizeRect({x, y, x + w, y + h}), graph);
}

}  // namespace quon
