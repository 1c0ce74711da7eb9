#include "document/value_text_table.h"

#include <cstdlib>

#include "common/number_text.h"

namespace quon {

namespace {

// Separator, sign, digit, decimal symbol, the decimals and "e+000".
std::size_t FieldLength(int digits)
{
    return 9 + static_cast<std::size_t>(digits);
}

}  // namespace

char* WriteValueField(char* out, const ValueTextKey& key, double raw)
{
    *out++ = key.Separator;
    return WriteExponent3(out, raw * key.Ratio + key.Offset, true, key.Digits, key.Decimal);
}

void CValueTextTable::FreeDeleter::operator()(char* p) const
{
    std::free(p);
}

CValueTextTable::CValueTextTable(const ValueTextKey& key) : key_(key)
{
    if (key.Digits < 0)
        return;
    // The last byte of an entry holds the length; texts of every finite value have one length.
    const std::size_t length = FieldLength(key.Digits);
    stride_ = length < 16 ? 16 : length < 32 ? 32 : 0;
    if (stride_ == 0)
        return;
    entries_.reset(static_cast<char*>(std::calloc(65536, stride_)));
}

void CValueTextTable::Fill(char* entry, std::uint16_t code)
{
    char text[kValueFieldRoom];
    char* end = WriteValueField(text, key_, ReadCode(key_, code));
    std::size_t n = static_cast<std::size_t>(end - text);
    // Only "inf" and "nan" texts differ in length, and they are shorter.
    if (n > stride_ - 1)
        n = stride_ - 1;
    std::memcpy(entry, text, n);
    entry[stride_ - 1] = static_cast<char>(n);
}

CValueTextTable* CValueTextTables::Find(const ValueTextKey& key)
{
    for (auto& table : tables_)
        if (table->Key() == key)
            return table.get();
    if (tables_.size() >= maxTables_)
        return nullptr;
    auto table = std::make_unique<CValueTextTable>(key);
    if (!table->IsUsable())
        return nullptr;
    tables_.push_back(std::move(table));
    return tables_.back().get();
}

}  // namespace quon
