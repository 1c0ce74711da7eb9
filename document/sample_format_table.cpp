// One row per data format: its text writer, its binary extract, its progress detail.
#include "document/sample_format_table.h"

#include <algorithm>
#include <array>

#include "document/quon_doc.h"

namespace quon {

// The writers are the document's own members; this table alone hands them out.
struct SampleFormatTable {
    static const SampleFormatEntry* Find(const CWaveHeadInfo& head)
    {
        using D = CQuonDoc;
        static constexpr std::array<SampleFormatEntry, 10> kFormats = {{
            {DataFormat1, false, &D::SerializeStore6112, ExtractRecords, false},
            {DataFormat1, true, &D::SerializeStore6112RealTime, ExtractRecords, false},
            {DataFormat10, false, &D::SerializeStore6112, ExtractRecords, false},
            {DataFormat10, true, &D::SerializeStore6112RealTime, ExtractRecords, false},
            {DataFormat2, false, &D::SerializeStore6118, Extract6118, true},
            {DataFormat8, false, &D::SerializeStore6110, nullptr, true},
            {DataFormat11, false, &D::SerializeStore6117, Extract6117, false},
            {DataFormat13, false, &D::SerializeStoreVX6123, nullptr, false},
            {DataFormat9, false, &D::SerializeStore6119, nullptr, false},
            {DataFormat14, false, &D::SerializeStoreVX6122, nullptr, false},
        }};
        // Only formats 1 and 10 know real-time files.
        const bool realTime = head.RealTime != 0 && (head.Format == DataFormat1 || head.Format == DataFormat10);
        const auto it = std::find_if(kFormats.begin(), kFormats.end(), [&](const SampleFormatEntry& e) {
            return e.Format == head.Format && e.RealTime == realTime;
        });
        return it != kFormats.end() ? &*it : nullptr;
    }
};

const SampleFormatEntry* FindSampleFormat(const CWaveHeadInfo& head)
{
    return SampleFormatTable::Find(head);
}

}  // namespace quon
