#include "document/export_row_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "common/number_text.h"
#include "common/time_text.h"
#include "resources/string_table.h"

namespace quon {

namespace {

char* CopyText(char* out, const std::string& text)
{
    const std::size_t n = std::min(text.size(), kTimeFieldRoom);
    std::memcpy(out, text.data(), n);
    return out + n;
}

}  // namespace

char* ExportTimeColumn(char* out, int notation, const DateTime& trigger, double step, double& time,
                       std::int64_t point, int digits, char decimal)
{
    if (std::fabs(time) < 1e-10)
        time = 0.0;
    switch (notation) {
    case 1:
        return CopyText(out, FormatDateTime(trigger, time, false));
    case 2:
        return CopyText(out, FormatRelativeTime(time, step, false));
    case 3:
        return std::to_chars(out, out + kTimeFieldRoom, point).ptr;
    default:
        return WriteExponent3(out, time, false, std::clamp(digits, 0, 60), decimal);
    }
}

void CExportRowWriter::BeginProgress(const ExportRowPlan& plan)
{
    const std::uint32_t interval = plan.Interval > 0 ? plan.Interval : 1;
    const std::uint32_t steps = plan.First <= plan.Last ? (plan.Last - plan.First) / interval / 1000 + 1 : 1;
    upper_ = static_cast<int>(std::min<std::uint32_t>(steps, 0x7FFFFFFF));
    progress_.SetRange(0, upper_);
}

bool CExportRowWriter::StepAndAsk()
{
    progress_.StepIt();
    if (!progress_.FetchCancel())
        return false;
    return messages_.Show(LoadString(20150), MsgIcon::Question, MsgButtons::OkCancel) == MsgAnswer::Ok;
}

CExportRowWriter::Outcome CExportRowWriter::Failed()
{
    return Outcome::Failed;
}

}  // namespace quon
