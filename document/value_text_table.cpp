#include "document/value_text_table.h"

#include <cmath>
#include <cstdlib>
#include <new>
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
    double value = raw * key.Ratio + key.Offset;
    if (key.TinyIsZero && std::fabs(value) < 1e-11)
        value = 0.0;
    return WriteExponent3(out, value, true, key.Digits, key.Decimal);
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
    : key_(key), stride_(Stride(key)), entries_(entries), claims_(new char[65536]())
{
    // A value is affine in its code: finite at the ends of the codes' range, finite everywhere.
    const auto finite = [&](double raw) { return std::isfinite(raw * key.Ratio + key.Offset); };
    if (stride_ > 0 && finite(-32768.0) && finite(65535.0))
        fixedLength_ = FieldLength(key.Digits);
}

char* CValueTextTable::Fill(char* out, char* entry, std::uint16_t code)
{
    char text[kValueFieldRoom];
    char* end = WriteValueField(text, key_, ReadCode(key_, code));
    std::size_t n = static_cast<std::size_t>(end - text);
    // Only "inf" and "nan" texts differ in length, and they are shorter.
    if (n > stride_ - 1)
        n = stride_ - 1;
    std::memcpy(out, text, n);
    // The claim keeps a second thread from writing the entry's text while a third copies it.
    std::atomic_ref<char> claim(claims_[code]);
    if (claim.load(std::memory_order_relaxed) == 0 && claim.exchange(1, std::memory_order_relaxed) == 0) {
        std::memcpy(entry, text, n);
        std::atomic_ref<char>(entry[stride_ - 1]).store(static_cast<char>(n), std::memory_order_release);
    }
    return out + n;
}

CWideValueTexts::CWideValueTexts(const ValueTextKey& key) : key_(key)
{
    constexpr std::size_t kBytes = kEntries * kEntrySize;
    static_assert(kBytes % (std::size_t{2} << 20) == 0);
    auto* p = static_cast<char*>(std::aligned_alloc(std::size_t{2} << 20, kBytes));
    if (!p)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    ::madvise(p, kBytes, MADV_HUGEPAGE);
#endif
    std::memset(p, 0, kBytes);
    entries_.reset(p);
}

void CWideValueTexts::Release::operator()(char* p) const
{
    std::free(p);
}

char* CWideValueTexts::Fill(char* out, char* entry, std::uint32_t raw)
{
    char* end = WriteValueField(out, key_, static_cast<double>(raw));
    const auto n = static_cast<std::size_t>(end - out);
    // A field too long for an entry is written each time.
    if (n <= 27) {
        std::memcpy(entry, out, n);
        entry[27] = static_cast<char>(n);
        std::memcpy(entry + 28, &raw, 4);
    }
    return end;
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
