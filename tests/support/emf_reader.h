#pragma once
// A metafile read back by the layout the format documents, independent of the writer.
#include "platform/emf_paint_device.h"

#include <QByteArray>
#include <QRect>
#include <QString>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace quon::test {

struct EmfRecord {
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    std::size_t offset = 0;
};

struct ParsedEmf {
    QByteArray bytes;
    std::vector<EmfRecord> records;
    bool wellFormed = false;

    std::uint32_t U32(std::size_t at) const
    {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | static_cast<std::uint8_t>(bytes[static_cast<qsizetype>(at + i)]);
        return v;
    }
    std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
    std::uint16_t U16(std::size_t at) const
    {
        return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[static_cast<qsizetype>(at)]) |
                                          static_cast<std::uint8_t>(bytes[static_cast<qsizetype>(at + 1)]) << 8);
    }
    std::int16_t I16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
    std::vector<EmfRecord> OfType(std::uint32_t type) const
    {
        std::vector<EmfRecord> out;
        for (const EmfRecord& r : records)
            if (r.type == type)
                out.push_back(r);
        return out;
    }
    QRect RectAt(std::size_t at) const { return QRect(QPoint(I32(at), I32(at + 4)), QPoint(I32(at + 8), I32(at + 12))); }
};

// The characters of every text record in drawing order, each record's followed by `separator`. A text
// drawn in several fonts (letters the first font lacks) comes in several records.
inline QString TextsOf(const ParsedEmf& emf, const QString& separator = QStringLiteral("\n"))
{
    QString all;
    for (const EmfRecord& r : emf.OfType(emr::kExtTextOutW)) {
        // The text's emrtext follows the bounds, the graphics mode and the scales.
        const std::size_t text = r.offset + 8 + 28;
        const std::uint32_t chars = emf.U32(text + 8), at = emf.U32(text + 12);
        for (std::uint32_t i = 0; i < chars; ++i)
            all += QChar(emf.U16(r.offset + at + 2 * i));
        all += separator;
    }
    return all;
}

inline ParsedEmf Parse(const QByteArray& bytes)
{
    ParsedEmf emf;
    emf.bytes = bytes;
    std::size_t at = 0;
    const auto total = static_cast<std::size_t>(bytes.size());
    while (at + 8 <= total) {
        EmfRecord r{emf.U32(at), emf.U32(at + 4), at};
        if (r.size < 8 || r.size % 4 != 0 || at + r.size > total)
            return emf;
        emf.records.push_back(r);
        at += r.size;
        if (r.type == emr::kEof)
            break;
    }
    emf.wellFormed = at == total && !emf.records.empty() && emf.records.back().type == emr::kEof;
    return emf;
}

// Every object handle is created once into a free slot below the header's handle count, selected only
// while it exists, and deleted only while not selected; nothing is left at the end.
inline void ExpectHandlesConsistent(const ParsedEmf& emf)
{
    const std::size_t h = 0;
    const std::uint16_t handleCount = emf.U16(h + 56);
    std::set<std::uint32_t> alive;
    std::uint32_t selectedPen = 0, selectedBrush = 0, selectedFont = 0;
    std::map<std::uint32_t, int> kindOf;  // 0 pen, 1 brush, 2 font
    std::vector<std::array<std::uint32_t, 3>> saved;
    for (const EmfRecord& r : emf.records) {
        const std::uint32_t handle = r.type == emr::kHeader || r.type == emr::kEof ? 0 : emf.U32(r.offset + 8);
        switch (r.type) {
        case emr::kCreatePen:
        case emr::kExtCreatePen:
        case emr::kCreateBrushIndirect:
        case emr::kExtCreateFontIndirectW:
            EXPECT_LT(handle, handleCount);
            EXPECT_GT(handle, 0u);
            EXPECT_TRUE(alive.insert(handle).second) << "slot " << handle << " reused while alive";
            kindOf[handle] = r.type == emr::kCreateBrushIndirect ? 1 : r.type == emr::kExtCreateFontIndirectW ? 2 : 0;
            break;
        case emr::kSelectObject:
            if (handle & 0x80000000u)
                break;
            ASSERT_TRUE(alive.count(handle));
            (kindOf[handle] == 0 ? selectedPen : kindOf[handle] == 1 ? selectedBrush : selectedFont) = handle;
            break;
        case emr::kDeleteObject:
            EXPECT_TRUE(alive.erase(handle));
            EXPECT_NE(handle, selectedPen);
            EXPECT_NE(handle, selectedBrush);
            EXPECT_NE(handle, selectedFont);
            break;
        case emr::kSaveDC: saved.push_back({selectedPen, selectedBrush, selectedFont}); break;
        case emr::kRestoreDC:
            // A restored state selects again what was selected when it was saved.
            ASSERT_FALSE(saved.empty());
            selectedPen = saved.back()[0];
            selectedBrush = saved.back()[1];
            selectedFont = saved.back()[2];
            saved.pop_back();
            break;
        default: break;
        }
        if (r.type == emr::kSelectObject && (handle & 0x80000000u)) {
            const std::uint32_t stock = handle & 0xFF;
            if (stock >= 6 && stock <= 8)
                selectedPen = 0;
            else if (stock <= 5)
                selectedBrush = 0;
            else
                selectedFont = 0;
        }
    }
    EXPECT_TRUE(alive.empty());
}

}  // namespace quon::test
