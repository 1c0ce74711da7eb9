// Writing the user's edits back into a chunked recording (data format 9): the text blocks of the header
// and the sub-chunks of the waveform-information chunk, in memory.
#include <gtest/gtest.h>

#include <string>

#include "formats/chunk_walk.h"
#include "formats/header_rewriter.h"
#include "formats/unit_escape.h"
#include "formats/wave_head_info.h"
#include "support/chunk_recording.h"

namespace quon::test {
namespace {

using namespace std::string_literals;

// Returns the object whatever LoadStatus says; a caller that needs a complete load checks the
// status itself, as Rewritten does.
std::unique_ptr<CWaveHeadInfo> Load(const Bytes& bytes)
{
    auto head = std::make_unique<CWaveHeadInfo>();
    head->Serialize(LoadArchive{bytes, "/recordings/A0001.MEM"});
    return head;
}

// `n` bytes at payload byte `p` of a sub-chunk of the rewritten file.
std::string PayloadAt(const Bytes& file, std::string_view tag, int index1, int index2, std::size_t p, std::size_t n)
{
    // The file is parsed again, so a byte is found by sub-chunk tag and indexes, and a rewrite
    // that broke the chunk structure would show up here too.
    const auto head = Load(file);
    const auto payload = ChunkPayload(head->FindWaveInfoSubChunk(tag, index1, index2));
    // A range that leaves the payload yields a marker that matches no expected value, so the
    // comparison fails instead of reading out of bounds.
    if (p + n > payload.size())
        return "<outside>";
    return std::string(reinterpret_cast<const char*>(payload.data() + p), n);
}

// Builds an expected text cell: UTF-16 with the low byte first, zero-filled to `bytes`. Text that
// does not fit is cut at a whole character.
std::string Wide(std::u16string_view text, std::size_t bytes)
{
    std::string out(bytes, '\0');
    for (std::size_t i = 0; i < text.size() && 2 * i + 1 < bytes; ++i) {
        out[2 * i] = static_cast<char>(text[i] & 0xFF);
        out[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return out;
}

// Cells of "SS__CMNT" are 82 bytes: cell 0 is the title, cell 1 + s is slot s, cell 257 + c is
// logic channel c. Cell 3 is therefore slot 2, and cell 261 is logic channel 4, the first of unit
// 1.
ChunkRecording EditFixture()
{
    ChunkRecording rec = SampleChunkRecording();
    // This replaces the sample's list, so "HC" is the block right after the first one; the test
    // that reads at 512 + 204 relies on that.
    rec.textBlocks = {{"HC", "0101"}, {"HL", "A"}};
    // The title, the comments of slots 0-2 and of logic channels 0-4; slot 2 and logic unit 1 are not
    // stored.
    rec.info.push_back(SubChunk("SS__CMNT", 0, 0, 82 * 262)
                           .Wide(82 * 3, u"kept")
                           .Wide(82 * 261, u"logic kept"));
    rec.info.push_back(SubChunk("SSACSCAL", 0, 1, 64).S8(0, 1).S8(1, 1));
    // The index counts on the order of the sample's own sub-chunks; the ones added above go to the
    // end and do not shift it.
    rec.info[4].S8(1, 5);  // slot 0's "SSACSCAL": scaling off, a mode byte of 5
    return rec;
}

// Loads `before`, applies `edit` to the model and rewrites a copy. Without `ok` a refused rewrite
// fails the test; with it the caller judges the result.
Bytes Rewritten(const Bytes& before, const std::function<void(CWaveHeadInfo&)>& edit, bool* ok = nullptr)
{
    auto head = Load(before);
    EXPECT_EQ(head->LoadStatus, 1);
    edit(*head);
    Bytes after = before;
    // The block count comes from the edited model, and the copy must hold at least that many
    // 512-byte blocks, because first() does not check.
    const bool done = RewriteWaveFileHeader6119(*head, std::span(after).first(RewriteBlocks6119(*head) * 512));
    if (ok)
        *ok = done;
    else
        EXPECT_TRUE(done);
    return after;
}

TEST(HeaderRewrite6119, ScalingAsMantissaAndExponentAndTextsInEightBits)
{
    const Bytes before = MakeChunkRecording(EditFixture());
    const Bytes after = Rewritten(before, [](CWaveHeadInfo& h) {
        h.AnalogCh[0].ScalingRatio = 0.25;
        h.AnalogCh[0].ScalingOffset = -3.5;
        h.AnalogCh[0].Comment = "Shaft";
        h.AnalogCh[0].ScalingUnit = "rpm";
        h.Title = "Bench";
    });
    // A number takes five bytes: a four-byte integer, low byte first, then a signed power of ten.
    // 0.25 is 25 x 10^-2, and FE is -2.
    EXPECT_EQ(PayloadAt(after, "SXACAWMN", 0, 0, 61, 5), "\x19\x00\x00\x00\xFE"s);   // 25, -2
    EXPECT_EQ(PayloadAt(after, "SXACAWMN", 0, 0, 66, 5), "\xDD\xFF\xFF\xFF\xFF"s);   // -35, -1
    EXPECT_EQ(PayloadAt(after, "SXACAWMN", 0, 0, 107, 80), "Shaft" + std::string(75, '\0'));
    EXPECT_EQ(PayloadAt(after, "SXACAWMN", 0, 0, 71, 16), "rpm" + std::string(13, '\0'));
    EXPECT_EQ(PayloadAt(after, "SX__SYS ", 0, 0, 23, 80), "Bench" + std::string(75, '\0'));
    // The header's own title cell.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(after.data() + 348), 6), "Bench\0"s);
}

TEST(HeaderRewrite6119, WideCommentsOfStoredChannelsOnly)
{
    const Bytes before = MakeChunkRecording(EditFixture());
    const Bytes after = Rewritten(before, [](CWaveHeadInfo& h) {
        h.Title = "R ~o";
        h.AnalogCh[0].Comment = "50 ~o load";
        // Slot 2 is not stored, so its cell must still read "kept" afterwards, although the model
        // now holds another comment.
        h.AnalogCh[2].Comment = "never written";
        h.LogicUnit[0].LogicCh[0].Comment = "Door ^2";
    });
    EXPECT_EQ(PayloadAt(after, "SS__CMNT", 0, 0, 0, 82), Wide(u"R \u03a9", 82));
    EXPECT_EQ(PayloadAt(after, "SS__CMNT", 0, 0, 82, 82), Wide(u"50 \u03a9 load", 82));
    EXPECT_EQ(PayloadAt(after, "SS__CMNT", 0, 0, 82 * 3, 82), Wide(u"kept", 82));
    // Cell 257 is channel 0 of logic unit 0; "^2" shrinks to one character there.
    EXPECT_EQ(PayloadAt(after, "SS__CMNT", 0, 0, 82 * 257, 82), Wide(u"Door \u00b2", 82));
    EXPECT_EQ(PayloadAt(after, "SS__CMNT", 0, 0, 82 * 261, 82), Wide(u"logic kept", 82));
}

TEST(HeaderRewrite6119, ScalingSwitchKeepsTheModeByteWhenOff)
{
    const Bytes before = MakeChunkRecording(EditFixture());
    const Bytes after = Rewritten(before, [](CWaveHeadInfo& h) {
        h.AnalogCh[0].ScalingOn = 0;
        h.AnalogCh[1].ScalingOn = 2;
        h.AnalogCh[1].ScalingRatio = 1.5f;
        h.AnalogCh[1].ScalingUnit = "~uV";
    });
    // Byte 0 is the switch and byte 1 the mode. Turning scaling off clears the switch, but the
    // fixture's 5 has to survive.
    EXPECT_EQ(PayloadAt(after, "SSACSCAL", 0, 0, 0, 2), "\x00\x05"s);
    EXPECT_EQ(PayloadAt(after, "SSACSCAL", 0, 1, 0, 2), "\x01\x01"s);
    // 1.5 as a single is 3FC00000, stored low byte first.
    EXPECT_EQ(PayloadAt(after, "SSACSCAL", 0, 1, 3, 4), "\x00\x00\xC0\x3F"s);
    // The 16 bytes hold eight characters; "~uV" becomes two, which leaves twelve zero bytes.
    EXPECT_EQ(PayloadAt(after, "SSACSCAL", 0, 1, 35, 16), Wide(u"\u00b5V", 16).substr(0, 14) + "\0\0"s);
}

TEST(HeaderRewrite6119, TextBlocksAndCalculationChannels)
{
    const Bytes before = MakeChunkRecording(EditFixture());
    const Bytes after = Rewritten(before, [](CWaveHeadInfo& h) {
        h.AnalogCh[0].Comment = std::string(50, 'x');
        h.AnalogCh[256].Comment = "Total";
        h.AnalogCh[256].ScalingUnit = "kW";
    });
    // "HC" 0101 is unit 1, channel 1: slot 0; comments are cut to 40 characters.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(after.data() + 512 + 204), 48), std::string(40, 'x') + std::string(8, '\0'));
    const auto head = Load(after);
    const auto calc = ChunkPayload(head->FindCalcChannelChunk(256));
    // Stops the test before the raw reads below, the last of which ends at byte 256.
    ASSERT_GT(calc.size(), 270u);
    // The s suffix keeps the zero inside the literal, so the byte that ends the text is compared
    // too.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(calc.data() + 162), 6), "Total\0"s);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(calc.data() + 253), 3), "kW\0"s);
}

TEST(HeaderRewrite6119, BrokenChunksWriteNothing)
{
    struct Case {
        const char* name;
        SubChunk broken;
    };
    // The stated size differs from the real 16 bytes: 0 would keep a walk on the same spot, and
    // 4096 would carry it out of the chunk.
    const Case cases[] = {
        {"a sub-chunk of size 0", SubChunk("SSACUNIT", 0, 0, 16).StatedSize(0)},
        {"a sub-chunk past the chunk's end", SubChunk("SSACUNIT", 0, 0, 16).StatedSize(4096)},
    };
    for (const Case& c : cases) {
        ChunkRecording rec = EditFixture();
        rec.info.push_back(c.broken);
        rec.info.push_back(SubChunk("SX__SYS ", 1, 0, 40));
        // Starts as true, so the check passes only when the rewriter reports the refusal.
        bool ok = true;
        Rewritten(MakeChunkRecording(rec), [](CWaveHeadInfo& h) { h.Title = "T"; }, &ok);
        EXPECT_FALSE(ok) << c.name;
    }
    // Another format's header, or bytes that end before the chunk.
    const Bytes file = MakeChunkRecording(EditFixture());
    auto head = Load(file);
    Bytes copy = file;
    // The span stops 64 bytes after the chunk's offset, which cuts the chunk short.
    EXPECT_FALSE(RewriteWaveFileHeader6119(*head, std::span(copy).first(ChunkRecordingInfoOffset(EditFixture()) + 64)));
    head->Format = DataFormat11;
    EXPECT_FALSE(RewriteWaveFileHeader6119(*head, copy));
    // A first sample inside the information chunk, or none found: samples are never written over.
    for (const std::int64_t firstSample : {std::int64_t{0}, static_cast<std::int64_t>(ChunkRecordingInfoOffset(EditFixture()) + 64)}) {
        // Loaded afresh, because `head` now has the wrong format and would be refused for that
        // reason alone.
        auto damaged = Load(file);
        damaged->Title = "T";
        damaged->Blocks.SubChunkDataPositions[0] = firstSample;
        copy = file;
        EXPECT_FALSE(RewriteWaveFileHeader6119(*damaged, copy)) << firstSample;
    }
}

TEST(UnitTextWide, EscapesBecomeCharactersUnlessTheTextIsLong)
{
    Bytes buffer(40, 0);
    // Six known escapes turn into one character each; the unknown "~x" and the final "^", with
    // nothing after it, stay as they are.
    const std::u16string text = u"^2~c~u~+~e^n~x^";
    for (std::size_t i = 0; i < text.size(); ++i) {
        buffer[2 * i] = static_cast<std::uint8_t>(text[i]);
        buffer[2 * i + 1] = 0;
    }
    EncodeUnitTextWide(buffer);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), Wide(u"\u00b2\u00b0\u00b5\u00b1\u03b5\u207f~x^", 40));

    Bytes longText(2 * 261, 0);
    // The text runs "o~o~...", so it is full of "~o" pairs that a short text would have converted;
    // at 260 characters it must come back unchanged.
    for (std::size_t i = 0; i < 260; ++i)
        longText[2 * i] = i % 2 ? '~' : 'o';
    const Bytes before = longText;
    EncodeUnitTextWide(longText);
    EXPECT_EQ(longText, before);
}

}  // namespace
}  // namespace quon::test
