// The cache of the texts of 32-bit values: whatever the order of the values, and whichever values share
// an entry, each field is the one formatted from its own value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/value_text_table.h"

namespace quon {
namespace {

std::string FormattedField(const ValueTextKey& key, std::uint32_t raw)
{
    char text[kValueFieldRoom];
    return std::string(text, WriteValueField(text, key, static_cast<double>(raw)));
}

TEST(WideValueTextsTest, EachValueGetsItsOwnFieldWhicheverSharesItsEntry)
{
    ValueTextKey key;
    key.Ratio = 1.25e-4;
    key.Offset = -3.5;
    key.Digits = 4;
    key.Separator = '\t';
    ValueTextKey longKey = key;
    longKey.Digits = 30;  // a field too long for an entry
    const std::uint32_t n = CWideValueTexts::kEntries;
    // Repeats, values one entry-count apart (the same entry), the value 0 against an empty entry's tag.
    const std::vector<std::uint32_t> values = {8388608, 8388608, 8388608 + n, 8388608, 0, n, 0, 0xFFFFFFFFu, 0xFFFFFFFFu - n, 0xFFFFFFFFu, 17, 17};
    for (const ValueTextKey& k : {key, longKey}) {
        CWideValueTexts cache(k);
        for (std::size_t i = 0; i < values.size(); ++i) {
            char out[kValueFieldRoom];
            const std::string field(out, cache.Put(out, values[i]));
            EXPECT_EQ(field, FormattedField(k, values[i])) << "value " << i << ", digits " << k.Digits;
        }
    }
}

}  // namespace
}  // namespace quon
