#include "document/value_text_table.h"

#include <thread>

#include <cstdint>
#include <sys/mman.h>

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

std::size_t CValueTextTable::Stride(const ValueTextKey& key)
{
    if (key.Digits < 0)
        return 0;
    // The last byte of an entry holds the length; texts of every finite value have one length.
    const std::size_t length = FieldLength(key.Digits);
    return length < 16 ? 16 : length < 32 ? 32 : 0;
}

CValueTextTable::CValueTextTable(const ValueTextKey& key, char* entries)
    : key_(key), stride_(Stride(key)), entries_(entries)
{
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

void CValueTextTable::FillRange(std::uint32_t first, std::uint32_t last)
{
    for (std::uint32_t code = first; code < std::min<std::uint32_t>(last, 65536); ++code) {
        char* entry = entries_ + static_cast<std::size_t>(code) * stride_;
        if (entry[stride_ - 1] == 0)
            Fill(entry, static_cast<std::uint16_t>(code));
    }
}

void CValueTextTables::FillAll(int threads)
{
    threads = std::max(1, threads);
    const auto fill = [this, threads](int part) {
        const auto first = static_cast<std::uint32_t>(65536u * static_cast<unsigned>(part) / static_cast<unsigned>(threads));
        const auto last = static_cast<std::uint32_t>(65536u * static_cast<unsigned>(part + 1) / static_cast<unsigned>(threads));
        for (auto& table : tables_)
            table->FillRange(first, last);
    };
    std::vector<std::thread> workers;
    for (int part = 1; part < threads; ++part)
        workers.emplace_back(fill, part);
    fill(0);
    for (std::thread& t : workers)
        t.join();
}

CValueTextTables::CValueTextTables(std::size_t budget)
{
    constexpr std::size_t kLargePage = std::size_t{2} << 20;
    const std::size_t size = (budget + kLargePage - 1) / kLargePage * kLargePage;
    // Reserved with room to start on a large-page boundary.
    void* p = ::mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
        return;
    auto* base = static_cast<char*>(p);
    const std::size_t skip = (kLargePage - reinterpret_cast<std::uintptr_t>(base) % kLargePage) % kLargePage;
    if (skip > 0)
        ::munmap(base, skip);
    if (kLargePage - skip > 0)
        ::munmap(base + skip + size, kLargePage - skip);
    area_ = base + skip;
    size_ = size;
#ifdef MADV_HUGEPAGE
    ::madvise(area_, size_, MADV_HUGEPAGE);
#endif
}

CValueTextTables::~CValueTextTables()
{
    if (area_)
        ::munmap(area_, size_);
}

CValueTextTable* CValueTextTables::Find(const ValueTextKey& key)
{
    for (auto& table : tables_)
        if (table->Key() == key)
            return table.get();
    const std::size_t bytes = 65536 * CValueTextTable::Stride(key);
    if (!area_ || bytes == 0 || size_ - used_ < bytes)
        return nullptr;
    tables_.push_back(std::make_unique<CValueTextTable>(key, area_ + used_));
    used_ += bytes;
    return tables_.back().get();
}

}  // namespace quon
