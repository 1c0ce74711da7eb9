/*
 * Exercises the comments of a wave view from their stored bytes to their place on the screen. The
 * buffer tests build, read back, truncate and patch the byte layout, most of them starting from
 * SampleComment. The hand-over tests let windows edit their own copies of a list and merge the
 * changes, measured against the base each window took when it read the list. The remaining tests
 * cover defaults, visibility, draw format, title and graph name labels, and the property values of
 * a comment.
 */
#include "views/common/core/wave_comments.h"

#include "views/common/core/wave_view_settings.h"

#include <gtest/gtest.h>

#include <cstring>

namespace quon {
namespace {

// Appends little-endian fields in the order the buffer layout lists them.
struct Bytes {
    std::vector<std::uint8_t> b;
    Bytes& u32(std::uint32_t v)
    {
        // Writes the low byte first whatever the host's byte order: 0x01020304 becomes 04 03 02
        // 01.
        for (int k = 0; k < 4; ++k)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
        return *this;
    }
    Bytes& u8(std::uint8_t v)
    {
        b.push_back(v);
        return *this;
    }
    // Adds neither a length nor a closing zero; the caller writes both around it.
    Bytes& raw(std::string_view s)
    {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& zeros(int n)
    {
        b.insert(b.end(), static_cast<std::size_t>(n), 0);
        return *this;
    }
};

CWaveComment SampleComment()
{
    // The values differ from field to field, so two swapped fields show up, and the negative left
    // edge and font height check that signs survive. The second text stays empty. The offsets and
    // sizes used further down rely on the two-letter text.
    CWaveComment c;
    c.style = 0x0001000C;  // arrow comment, border, multi-line
    c.format = 0x825;
    c.rect = {-5, 10, 120, 40};
    c.anchor1 = 3;
    c.anchor2 = 250;
    c.sampleIndex = 0x01020304;
    c.text = "ab";
    c.font.height = -13;
    c.font.weight = 700;
    c.font.charSet = 128;
    c.font.SetFace("Arial");
    c.textColor = 0x00112233;
    c.bkgColor = 0x00FFFFFF;
    c.borderColor1 = 0x00808080;
    c.borderColor2 = 0x00404040;
    c.figureParam = PackFigureParam(60, 5);
    c.figureKind = kFigureStar;
    c.figureWidth = 3;
    c.figureColor = 0x000000FF;
    return c;
}

// The list owns its comments through unique_ptr, so each one is copied to the heap and the
// caller's originals stay independent.
CommentList ListOf(std::initializer_list<CWaveComment> comments)
{
    CommentList list;
    for (const CWaveComment& c : comments)
        list.push_back(std::make_unique<CWaveComment>(c));
    return list;
}

TEST(WaveCommentBuffer, EmptyListStoresNothing)
{
    CommentList none;
    // With no comments not even the count is written, so the size is 0 and not 4.
    EXPECT_EQ(BuildFileCommentBuffer(none, nullptr), 0);
    EXPECT_TRUE(BuildFileCommentBuffer(none).empty());
}

TEST(WaveCommentBuffer, OneCommentFollowsTheStoredLayoutByteByByte)
{
    const CommentList list = ListOf({SampleComment()});
    Bytes e;
    e.u32(1);                                                         // count
    e.u32(0x0001000C).u32(0x825);                                     // style, format
    e.u32(static_cast<std::uint32_t>(-5)).u32(10).u32(120).u32(40);  // rectangle
    e.u8(3).u8(250);                                                  // anchor values
    e.u32(0x01020304);                                                // sample index
    // L1 counts the closing zero, so "ab" is stored with length 3.
    e.u32(3).raw("ab").u8(0);                                         // L1 and text
    // LOGFONTA: height, width, escapement, orientation, weight, then the eight bytes and the face.
    e.u32(static_cast<std::uint32_t>(-13)).u32(0).u32(0).u32(0).u32(700);
    // The character set is the fourth of the eight single bytes.
    e.u8(0).u8(0).u8(0).u8(128).u8(0).u8(0).u8(0).u8(0);
    // The face name always takes 32 bytes; "Arial" is filled up with 27 zeros.
    e.raw("Arial").zeros(32 - 5);
    e.u32(0x00112233).u32(0x00FFFFFF).u32(0x00808080).u32(0x00404040);  // colours
    e.u32((60u << 16) | 5).u32(4).u32(3).u32(0x000000FF);                // figure parameter, kind, width, colour
    e.u32(1).u8(0);                                                       // L2 and the empty second text
    // 4 for the count, 30 for style to sample index, 7 for the first text with its length, 60 for
    // the font, 32 for colours and figure, 5 for the empty second text: 138.
    ASSERT_EQ(e.b.size(), 138u);

    // Without a destination the function only returns the size needed.
    EXPECT_EQ(BuildFileCommentBuffer(list, nullptr), 138);
    EXPECT_EQ(BuildFileCommentBuffer(list), e.b);
}

TEST(WaveCommentBuffer, RoundTripKeepsEveryStoredField)
{
    CWaveComment a = SampleComment();
    a.text = "\x93\xfa\x96\x7b\x8c\xea line";  // double-byte characters stay bytes
    a.text2 = "second";
    CWaveComment b;
    // A placeholder is never visible, yet it must be stored and read like the others, or it would
    // be lost on saving.
    b.style = 0x20008 | kCommentTransparent;  // placeholder kind
    b.format = 0x2;
    b.rect = {0, 0, 1, 1};
    b.figureKind = kFigureNone;
    b.figureWidth = 1;
    const CommentList list = ListOf({a, b});
    const std::vector<std::uint8_t> bytes = BuildFileCommentBuffer(list);
    // CommentRecordSize covers one comment; the leading count of 4 bytes belongs to the buffer as
    // a whole.
    ASSERT_EQ(bytes.size(), 4u + CommentRecordSize(a) + CommentRecordSize(b));

    CommentList back;
    ASSERT_EQ(ExtractFileCommentBuffer(bytes.data(), static_cast<int>(bytes.size()), 0, back),
              CommentBufferResult::Read);
    ASSERT_EQ(back.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const CWaveComment& x = *list[i];
        const CWaveComment& y = *back[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(y.style, x.style);
        EXPECT_EQ(y.format, x.format);
        EXPECT_EQ(y.rect, x.rect);
        EXPECT_EQ(y.anchor1, x.anchor1);
        EXPECT_EQ(y.anchor2, x.anchor2);
        EXPECT_EQ(y.sampleIndex, x.sampleIndex);
        EXPECT_EQ(y.text, x.text);
        EXPECT_EQ(y.text2, x.text2);
        EXPECT_EQ(y.font, x.font);
        EXPECT_EQ(y.textColor, x.textColor);
        EXPECT_EQ(y.bkgColor, x.bkgColor);
        EXPECT_EQ(y.borderColor1, x.borderColor1);
        EXPECT_EQ(y.borderColor2, x.borderColor2);
        EXPECT_EQ(y.figureParam, x.figureParam);
        EXPECT_EQ(y.figureKind, x.figureKind);
        EXPECT_EQ(y.figureWidth, x.figureWidth);
        EXPECT_EQ(y.figureColor, x.figureColor);
    }
}

TEST(WaveCommentBuffer, GroupAndEndPointAreNotStored)
{
    CWaveComment c = SampleComment();
    c.style |= kCommentGroupBound;
    c.group = 7;
    c.endX = 300;
    c.endY = 200;
    CWaveComment free = SampleComment();
    free.group = 4;  // stray group without the bit
    const auto bytes = BuildFileCommentBuffer(ListOf({c, free}));
    CommentList back;
    ExtractFileCommentBuffer(bytes.data(), static_cast<int>(bytes.size()), 0, back);
    ASSERT_EQ(back.size(), 2u);
    // A group-bound comment comes back in the group the view shows, its style untouched.
    EXPECT_EQ(back[0]->style, c.style);
    EXPECT_EQ(back[0]->group, 0);
    EXPECT_EQ(back[0]->endX, 0);
    EXPECT_EQ(back[0]->endY, 0);
    // The layout has no place for a group, so the reader derives it from the style bit: the bound
    // comment goes from 7 to 0, the unbound one from its stray 4 to -1.
    EXPECT_EQ(back[1]->group, -1);
}

TEST(WaveCommentBuffer, ReadingAppendsAndNormalisesRectangles)
{
    CWaveComment flipped = SampleComment();
    // Left and right as well as top and bottom are exchanged. The reader has to sort both pairs,
    // which gives {20, 10, 100, 50}.
    flipped.rect = {100, 50, 20, 10};
    const auto bytes = BuildFileCommentBuffer(ListOf({flipped}));
    CommentList list = ListOf({SampleComment()});
    ExtractFileCommentBuffer(bytes.data(), static_cast<int>(bytes.size()), 0, list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]->rect, (Rect{20, 10, 100, 50}));
}

TEST(WaveCommentBuffer, BuffersThatHoldNothingToRead)
{
    const auto good = BuildFileCommentBuffer(ListOf({SampleComment()}));
    const std::vector<std::uint8_t> zeroCount{0, 0, 0, 0};
    const std::vector<std::uint8_t> negativeCount{0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3};
    // None of these counts as damage: the result is Read and the list stays empty. The count is
    // taken as signed, so four bytes of 0xFF mean -1 and the three bytes after them are not looked
    // at as a record. Non-zero flags keep even a good buffer from being read.
    struct Case {
        const char* name;
        const std::vector<std::uint8_t>* bytes;
        int size;
        int flags;
    } cases[] = {
        {"size 0", &good, 0, 0},
        {"flags set", &good, static_cast<int>(good.size()), 1},
        {"count 0", &zeroCount, 4, 0},
        {"negative count", &negativeCount, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommentList list;
        EXPECT_EQ(ExtractFileCommentBuffer(c.bytes->data(), c.size, c.flags, list), CommentBufferResult::Read);
        EXPECT_TRUE(list.empty());
    }
}

// Every length short of the whole buffer cuts a field or a text; each one is refused as a whole, and the
// copy of exactly that many bytes lets the sanitizer catch any read beyond them.
TEST(WaveCommentBuffer, TruncatedBufferIsRefusedWithoutReadingPastIt)
{
    CWaveComment second = SampleComment();
    second.text2 = "xyz";
    const auto full = BuildFileCommentBuffer(ListOf({SampleComment(), second}));
    // Starts at 1 because a size of 0 means an empty buffer, which reads without error, not a
    // damaged one.
    for (std::size_t n = 1; n < full.size(); ++n) {
        SCOPED_TRACE(n);
        std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
        CommentList list;
        EXPECT_EQ(ExtractFileCommentBuffer(cut.data(), static_cast<int>(n), 0, list), CommentBufferResult::Damaged);
        EXPECT_TRUE(list.empty());
    }
}

TEST(WaveCommentBuffer, LengthsAndCountsBeyondTheBufferAreRefused)
{
    const auto one = BuildFileCommentBuffer(ListOf({SampleComment()}));
    const auto patched = [&](std::size_t at, std::uint32_t value) {
        auto b = one;
        std::memcpy(b.data() + at, &value, 4);  // little-endian hosts only, as the project targets
        return b;
    };
    // Offset of L1: the count takes 4 bytes, then style 4, format 4, rectangle 16, anchors 2 and
    // sample index 4, which makes 34.
    constexpr std::size_t kL1 = 4 + 30;
    // Offset of L2: 126 is the fixed part before it, that is 30 + 4 for L1 + 60 for the font + 32
    // for colours and figure; 3 is "ab" with its zero. The result, 133, leaves 5 bytes to the end
    // at 138. A different sample text changes the 3.
    constexpr std::size_t kL2 = 4 + 126 + 3;
    // The huge lengths aim at 32-bit overflow: the first text starts at 38, and 38 + 0xFFFFFFFF
    // wraps to 37, which would pass a plain check against the end. The second text length of 2 is
    // the tightest case, as just one byte is left.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"count of two, one record", patched(0, 2)},
        {"huge count", patched(0, 0x7FFFFFFF)},
        {"text length past the end", patched(kL1, 500)},
        {"text length wrapping", patched(kL1, 0xFFFFFFFF)},
        {"second text length past the end", patched(kL2, 2)},
        {"second text length wrapping", patched(kL2, 0xFFFFFFF0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommentList list = ListOf({SampleComment()});
        EXPECT_EQ(ExtractFileCommentBuffer(c.bytes.data(), static_cast<int>(c.bytes.size()), 0, list),
                  CommentBufferResult::Damaged);
        EXPECT_EQ(list.size(), 1u) << "comments already in the view stay";
    }
}

TEST(WaveCommentBuffer, TextStopsAtItsFirstZero)
{
    Bytes e;
    // L1 covers all five bytes of "ab", zero, "cd". The text ends at the zero, but reading must go
    // on after the fifth byte, or font, colours and L2 would be taken from the wrong place. The 30
    // zeros are style to sample index, 60 + 32 the font, colours and figure.
    e.u32(1).zeros(30).u32(5).raw("ab").zeros(1).raw("cd").zeros(60 + 32).u32(0);  // L2 of 0: empty
    CommentList list;
    ASSERT_EQ(ExtractFileCommentBuffer(e.b.data(), static_cast<int>(e.b.size()), 0, list), CommentBufferResult::Read);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->text, "ab");
    EXPECT_EQ(list[0]->text2, "");
}

// Two windows read the recording's comments a and b; one closes and hands its changes over to the one that
// stays. A change comes over only onto a comment the staying window still has as it read it; what the
// staying window deleted or changed itself stays so, and nothing the closing window changed comes twice.
TEST(WaveCommentHandOver, OnlyTheClosingWindowsChangesComeOver)
{
    enum Edit { Keep, Delete, Move, Retext };
    struct Case {
        const char* name;
        Edit stayingA, closingA;
        bool closingAdds;
        std::vector<std::string> expected;  // the staying window's texts afterwards, in order
        bool stayingOwnChanges;             // what the staying window would hand on in turn
    };
    // The edits act on comment a. In the row where the staying window moved a and the closing one
    // deleted it, a no longer matches what the staying window read, so the deletion is dropped, a
    // stays, and the move remains a change to hand on. With both edited, the staying window's text
    // wins for the same reason.
    const Case cases[] = {
        {"nothing changed", Keep, Keep, false, {"a", "b"}, false},
        {"deleted in the closing window", Keep, Delete, false, {"b"}, false},
        {"deleted in the staying window", Delete, Keep, false, {"b"}, true},
        {"moved in the staying window", Move, Keep, false, {"a", "b"}, true},
        {"moved in the closing window", Keep, Move, false, {"a", "b"}, false},
        {"edited in the closing window", Keep, Retext, false, {"closing", "b"}, false},
        {"edited in both", Retext, Retext, false, {"staying", "b"}, true},
        {"moved in the staying window, deleted in the closing one", Move, Delete, false, {"a", "b"}, true},
        {"deleted in the staying window, edited in the closing one", Delete, Retext, false, {"b"}, true},
        {"added in the closing window", Delete, Keep, true, {"b", "c"}, true},
    };
    CWaveComment a = SampleComment();
    a.text = "a";
    CWaveComment b = SampleComment();
    b.text = "b";
    b.rect = {200, 10, 260, 40};
    CommentList stored = ListOf({a, b});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each window its own copies of the stored comments. The base is taken once the list
        // is full and before any edit, since later changes are measured against it.
        const auto readWindow = [&stored](std::vector<CommentRecord>& base) {
            CommentList list;
            for (const auto& comment : stored)
                list.push_back(std::make_unique<CWaveComment>(*comment));
            base = RebaseComments(list);
            return list;
        };
        const auto edit = [](CommentList& list, Edit e, const char* text) {
            if (e == Delete)
                list.erase(list.begin());
            else if (e == Move)
                list[0]->rect = {30, 60, 150, 90};
            else if (e == Retext)
                list[0]->text = text;
        };
        std::vector<CommentRecord> stayingBase, closingBase;
        CommentList staying = readWindow(stayingBase);
        CommentList closing = readWindow(closingBase);
        edit(staying, c.stayingA, "staying");
        edit(closing, c.closingA, "closing");
        if (c.closingAdds) {
            CWaveComment added = SampleComment();
            added.text = "c";
            closing.push_back(std::make_unique<CWaveComment>(added));
        }
        // Taken after the staying window's own edit and before the merge, so it shows whether the
        // merge moved that comment.
        const Rect stayingRect = staying.empty() ? Rect{} : staying[0]->rect;

        // ApplyCommentChanges returns the comments to remove and leaves erasing to the caller. The
        // range is evaluated once, so erasing starts after it has finished. The pointers belong to
        // the list; each is only compared, and its comment is destroyed by the erase.
        for (CWaveComment* gone : ApplyCommentChanges(staying, stayingBase, ChangesAgainstBase(closing, closingBase), false))
            std::erase_if(staying, [gone](const auto& p) { return p.get() == gone; });
        std::vector<std::string> texts;
        for (const auto& comment : staying)
            texts.push_back(comment->text);
        EXPECT_EQ(texts, c.expected);
        if (c.closingA == Move && c.stayingA == Keep) {
            EXPECT_EQ(staying[0]->rect, (Rect{30, 60, 150, 90}));
        }
        if (c.stayingA == Move) {
            EXPECT_EQ(staying[0]->rect, stayingRect);
        }
        // What came over is not the staying window's to hand on again.
        EXPECT_EQ(!ChangesAgainstBase(staying, stayingBase).Empty(), c.stayingOwnChanges);
    }
}

// The recording's list after a window hands its changes to it: the window's own list while nothing else
// wrote the list since the window read it, else the window's changes over what is stored; an edit of a
// comment gone from the stored list is kept as a comment of its own.
TEST(WaveCommentHandOver, MergedBufferKeepsWhatAnotherWindowStoredMeanwhile)
{
    CWaveComment a = SampleComment();
    a.text = "a";
    CWaveComment c = SampleComment();
    c.text = "c";
    const auto texts = [](const std::vector<std::uint8_t>& buffer) {
        CommentList read;
        // EXPECT and not ASSERT, because ASSERT returns without a value and would not compile in a
        // lambda that returns a vector.
        EXPECT_EQ(ExtractFileCommentBuffer(buffer.data(), static_cast<int>(buffer.size()), 0, read),
                  CommentBufferResult::Read);
        std::vector<std::string> out;
        for (const auto& comment : read)
            out.push_back(comment->text);
        return out;
    };
    CommentList window = ListOf({a});
    // Taken before the edits below, so the window's changes are a turned into a2 and one added
    // comment, whose text is "ab".
    const std::vector<CommentRecord> base = RebaseComments(window);
    window[0]->text = "a2";
    window.push_back(std::make_unique<CWaveComment>(SampleComment()));

    // Stored comments equal to the base mean that nobody else wrote them, so the window's own list
    // is the result.
    const std::vector<std::uint8_t> unchanged = BuildFileCommentBuffer(ListOf({a}));
    EXPECT_EQ(texts(MergedCommentBuffer(window, base, unchanged.data(), static_cast<int>(unchanged.size()))),
              (std::vector<std::string>{"a2", "ab"}));
    // Another window put c in front, so a now stands second. It must still be recognised there and
    // replaced by a2, not added again.
    const std::vector<std::uint8_t> meanwhile = BuildFileCommentBuffer(ListOf({c, a}));
    EXPECT_EQ(texts(MergedCommentBuffer(window, base, meanwhile.data(), static_cast<int>(meanwhile.size()))),
              (std::vector<std::string>{"c", "a2", "ab"}));
    // Here a is gone from the stored list. The edited a2 is appended after c, so the text typed in
    // this window is not lost.
    const std::vector<std::uint8_t> deletedMeanwhile = BuildFileCommentBuffer(ListOf({c}));
    EXPECT_EQ(texts(MergedCommentBuffer(window, base, deletedMeanwhile.data(), static_cast<int>(deletedMeanwhile.size()))),
              (std::vector<std::string>{"c", "a2", "ab"}));
}

TEST(WaveCommentDefaults, FigureParameterPacksTheKindsOwnSettings)
{
    // Two settings share one number where a kind has two: the arrow packs side 3 above direction 2
    // as 0x30002, the star packs deflation 40 above 7 points. Kind 9 is not a known figure and
    // gives 0.
    CommentDefaults d;
    d.ellipseFill = 1;
    d.rectFill = 1;
    d.rectCorner = 1;
    d.arrowDir = 2;
    d.arrowSide = 3;
    d.starVertex = 7;
    d.starDeflate = 40;
    d.hexRotate = 30;
    d.crossDeflate = 80;
    const std::pair<int, std::uint32_t> cases[] = {
        {kFigureNone, 0},           {kFigureEllipse, 1},          {kFigureRect, 0x10001},
        {kFigureArrow, 0x30002},    {kFigureStar, (40u << 16) | 7}, {kFigureHexagon, 30},
        {kFigureCross, 80},         {9, 0},
    };
    for (const auto& [kind, param] : cases) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(d.FigureParam(kind), param);
        // Starts from fresh defaults, so the second FigureParam can only match if TakeFigureParam
        // unpacked the value into the right settings.
        CommentDefaults back;
        back.TakeFigureParam(kind, param);
        EXPECT_EQ(back.FigureParam(kind), kind == 9 ? 0u : param);
    }
}

TEST(WaveCommentDefaults, SettingsRoundTripThroughTheDefaults)
{
    WaveViewSettings s;
    s.commentStyle = 0x2C;
    s.commentStarVertex = 9;
    s.commentDrawColor = 0x123456;
    const CommentDefaults d = CommentDefaults::FromSettings(s);
    EXPECT_EQ(d.style, 0x2Cu);
    WaveViewSettings t;
    d.StoreTo(t);
    EXPECT_EQ(t.commentStyle, 0x2C);
    EXPECT_EQ(t.commentStarVertex, 9);
    EXPECT_EQ(t.commentDrawColor, 0x123456u);
}

TEST(WaveComments, NewCommentTakesTheDefaultsAndTheGroupWhenBound)
{
    CommentDefaults d;
    d.figureKind = kFigureStar;
    // The corners are given in reverse and must come out sorted. Group 3 is passed in but ignored,
    // because the style lacks the group bit; with the bit set below it is taken.
    CWaveComment free = MakeComment(d, {50, 40, 10, 20}, 3);
    EXPECT_EQ(free.rect, (Rect{10, 20, 50, 40}));
    EXPECT_EQ(free.group, -1);
    EXPECT_EQ(free.style, 0x0Cu);
    EXPECT_EQ(free.format, 0x825u);
    EXPECT_EQ(free.figureParam, (60u << 16) | 5);
    d.style |= kCommentGroupBound;
    EXPECT_EQ(MakeComment(d, {}, 3).group, 3);
}

TEST(WaveComments, VisibilityByKindAreaAndGroup)
{
    // The group shown is 0 in all rows. The row touching the edge starts at x = 200, where the
    // screen ends; the right edge is exclusive, so they share no pixel. A group number counts only
    // together with the style bit.
    const Rect screen{0, 0, 200, 100};
    CWaveComment c;
    c.rect = {10, 10, 50, 30};
    struct Case {
        const char* name;
        std::uint32_t style;
        int group;
        Rect rect;
        bool visible;
    } cases[] = {
        {"plain", 0, -1, c.rect, true},
        {"arrow comment", 0x10000, -1, c.rect, true},
        {"placeholder", 0x20000, -1, c.rect, false},
        {"off screen", 0, -1, {300, 10, 350, 30}, false},
        {"touching edge only", 0, -1, {200, 10, 250, 30}, false},
        {"bound to the current group", kCommentGroupBound, 0, c.rect, true},
        {"bound to another group", kCommentGroupBound, 2, c.rect, false},
        {"group without the bit", 0, 2, c.rect, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c.style = k.style;
        c.group = k.group;
        c.rect = k.rect;
        EXPECT_EQ(IsCommentVisible(c, screen, 0), k.visible);
    }
}

TEST(WaveComments, DrawFormatFollowsTheMultiLineBit)
{
    CWaveComment c;
    // The style decides about 0x20, the single-line flag, whatever the format holds: a multi-line
    // comment drops it, 0x825 to 0x805, and any other gets it, 0x5 to 0x25.
    c.format = 0x825;
    c.style = kCommentMultiLine;
    EXPECT_EQ(c.DrawFormat(), 0x805u);
    c.style = 0;
    c.format = 0x5;
    EXPECT_EQ(c.DrawFormat(), 0x25u);
}

TEST(WaveTitleLabel, SubTitleRules)
{
    // An empty title gives the subtitle alone without a dash, but an empty subtitle after a title
    // still leaves the " - " in place.
    struct Case {
        const char* title;
        const char* sub;
        bool addSub;
        const char* label;
    } cases[] = {
        {"Run 1", "G1", false, "Run 1"}, {"Run 1", "G1", true, "Run 1 - G1"}, {"", "G1", true, "G1"},
        {"Run 1", "", true, "Run 1 - "}, {"", "G1", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TitleLabel(c.title, c.sub, c.addSub), c.label) << c.title << "|" << c.sub << "|" << c.addSub;
}

TEST(WaveTitleLabel, LabelIsCentredInTheDeflatedBandWhileItFits)
{
    // Taking one pixel off each side leaves 101 to 299, 198 wide. A text of 98 has 100 to spare,
    // so the left edge moves in by 50 while the right one stays. At 198 nothing is left to share,
    // and at 500 the left edge must not move out of the band.
    const Rect band{100, 10, 300, 34};
    EXPECT_EQ(TitleLabelRect(band, 98), (Rect{101 + 50, 11, 299, 33}));
    EXPECT_EQ(TitleLabelRect(band, 198), (Rect{101, 11, 299, 33}));
    EXPECT_EQ(TitleLabelRect(band, 500), (Rect{101, 11, 299, 33}));
}

TEST(WaveGraphName, LabelPositionsInsideTheGraph)
{
    // The label keeps 4 pixels from the left, 3 from the right, 5 from the top and 4 from the
    // bottom. On the right that is 500 - 3 = 497 and 497 - 26 = 471; centred it starts at 300 - 13
    // = 287.
    const Rect graph{100, 50, 500, 250};
    // Text extent 20 x 12: label 26 x 16.
    const std::pair<int, Rect> cases[] = {
        {kNameLeftTop, {104, 55, 130, 71}},      {kNameLeftBottom, {104, 230, 130, 246}},
        {kNameRightTop, {471, 55, 497, 71}},     {kNameRightBottom, {471, 230, 497, 246}},
        {kNameUpperCenter, {287, 55, 313, 71}},  {kNameLowerCenter, {287, 230, 313, 246}},
    };
    for (const auto& [pos, rect] : cases)
        EXPECT_EQ(GraphNameRect(graph, 20, 12, pos), rect) << pos;
}

TEST(WaveGraphName, LabelIsClippedToAGraphTooSmallForIt)
{
    // The full label would be {4, 5, 30, 21} and is cut at the graph's right and bottom. The
    // second graph is 3 wide, so a label starting at x = 4 lies outside it and nothing remains.
    EXPECT_EQ(GraphNameRect({0, 0, 20, 12}, 20, 12, kNameLeftTop), (Rect{4, 5, 20, 12}));
    EXPECT_TRUE(GraphNameRect({0, 0, 3, 4}, 20, 12, kNameLeftTop).IsEmpty());
}

TEST(WaveCommentProperties, DialogValuesRoundTripAndFreeTheCommentFromItsGroup)
{
    // These defaults differ from the comment's star of 5 points, so the checks can tell which
    // source a figure setting was taken from.
    CommentDefaults d;
    d.starVertex = 9;
    d.hexRotate = 45;
    CWaveComment c = SampleComment();  // a star of 5 points, deflation 60
    c.style |= kCommentGroupBound;
    c.group = 5;
    c.format = 0x825;
    CommentProperties p = CommentProperties::Of(c, d);
    EXPECT_EQ(p.hAlign, 1);
    EXPECT_EQ(p.vAlign, 1);
    EXPECT_TRUE(p.border);
    EXPECT_TRUE(p.multiLine);
    EXPECT_FALSE(p.transparent);
    EXPECT_EQ(p.figure.starVertex, 5) << "the comment's own kind comes from the comment";
    EXPECT_EQ(p.figure.hexRotate, 45) << "other kinds come from the defaults";

    p.hAlign = 2;
    p.vAlign = 2;
    p.transparent = true;
    p.figureKind = kFigureHexagon;
    p.text = "new";
    p.ApplyTo(c);
    // Both centring bits, 1 and 4, have to go before the new alignment is set: 0x825 becomes
    // 0x820, and the other format bits survive.
    EXPECT_EQ(c.format, 0x820u | kDtRight | kDtBottom);
    EXPECT_EQ(c.style & kCommentGroupBound, 0u);
    EXPECT_EQ(c.group, -1);
    // The comment was bound to group 5 and group 3 is shown, so it can be visible only because
    // ApplyTo released it from its group.
    EXPECT_TRUE(IsCommentVisible(c, {0, 0, 500, 500}, 3));
    EXPECT_EQ(c.style & (kCommentTransparent | kCommentBorder | kCommentMultiLine),
              std::uint32_t{kCommentTransparent | kCommentBorder | kCommentMultiLine});
    EXPECT_EQ(c.Kind(), kCommentKindArrow) << "the kind bits stay";
    // The figure is now a hexagon, so the parameter is the rotation of 45 that came from the
    // defaults, with nothing left of the star's packed value.
    EXPECT_EQ(c.figureParam, 45u);
    EXPECT_EQ(c.text, "new");
}

}  // namespace
}  // namespace quon
