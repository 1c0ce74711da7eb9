// Text conversion runs: the request copied into the header model, the output file, the store dispatch by
// data format, and the batch step that loads a recording of its own.
#include <algorithm>
#include <exception>

#include "common/file_path.h"
#include "common/locale.h"
#include "common/replace_file.h"
#include "document/csv_convert_info.h"
#include "document/file_check.h"
#include "document/quon_doc.h"
#include "document/sample_format_table.h"
#include "formats/header_journal.h"
#include "resources/string_table.h"

namespace quon {

namespace {

constexpr int kIdsOpenFailed = 20100;
constexpr int kIdsRowsKeptIn = 20115;
constexpr int kIdsDiskFull = 20118;
constexpr int kIdsSaveFailed = 20120;
constexpr int kIdsFileNotWritten = 20121;

// `error`: why the file could not be made, told after the path.
void ShowOpenFailure(IMessageSink& messages, const std::string& path, const WriteError& error = {})
{
    messages.Show(WriteFailureText(LoadString(kIdsOpenFailed), path, error), MsgIcon::Warning, MsgButtons::Ok);
}

// The request's selection into the header's Output bytes (to_header), or the header's into the request.
void ExchangeSelection(CsvConvertInfo& info, CWaveHeadInfo& head, bool toHeader)
{
    const int sets = std::min<int>(static_cast<int>(head.LayoutSetCount), kLayoutSetMax);
    for (int s = 0; s < sets; ++s) {
        for (int j = 0; j < kAnalogSlotCount; ++j) {
            AnalogChInfo* ch = head.Analog(kAnalogSlotCount * s + j);
            std::uint8_t& selected = info.AnalogSelection[static_cast<std::size_t>(j)].Selected;
            if (ch)
                (toHeader ? ch->Output : selected) = toHeader ? selected : ch->Output;
        }
        for (int j = 0; j < kPulseChannelCount; ++j) {
            PulseChInfo* ch = head.Pulse(kPulseChannelCount * s + j);
            std::uint8_t& selected = info.PulseSelection[static_cast<std::size_t>(j)].Selected;
            if (ch)
                (toHeader ? ch->Output : selected) = toHeader ? selected : ch->Output;
        }
        for (int k = 0; k < kLogicChannelCount; ++k) {
            LogicUnitInfo* unit = head.Logic(kLogicUnitCount * s + k / 4);
            std::uint8_t& selected = info.LogicSelection[static_cast<std::size_t>(k)].Selected;
            if (unit) {
                std::uint8_t& output = unit->LogicCh[static_cast<std::size_t>(k % 4)].Output;
                (toHeader ? output : selected) = toHeader ? selected : output;
            }
        }
    }
}

}  // namespace

std::string CQuonDoc::GetConvertStatusText() const
{
    std::string text = LoadString(27002);
    if (BatchCount > 1)
        text += "(" + std::to_string(BatchIndex + 1) + "/" + std::to_string(BatchCount) + ")";
    return text;
}

std::string CQuonDoc::GetConvertDetailText(const std::string& outputName) const
{
    const std::string source = IsMapped(ActiveSlot) ? GetSlotPath(ActiveSlot) : GetPathName();
    return GetPathFileName(source) + " -> " + outputName;
}

double CQuonDoc::SampleToSeconds(int index, bool fromStart) const
{
    const CWaveHeadInfo& head = Header(0);
    const std::int64_t trigger = fromStart ? 0 : static_cast<std::int64_t>(head.TriggerPosition);
    return static_cast<double>(index - trigger) * head.GetSamplingPeriod();
}

void CQuonDoc::ReportWriteFailure(const CReplaceFile& file)
{
    StoreFailed = 1;
    if (writeFailed_ || file.LastError() == CReplaceFile::Error::None)
        return;
    writeFailed_ = true;
    writeDiskFull_ = file.LastError() == CReplaceFile::Error::DiskFull;
    writeErrno_ = file.LastErrno();
    writeFailurePath_ = file.TargetPath();
}

void CQuonDoc::ShowWriteFailure(bool kept)
{
    if (!writeFailed_)
        return;
    writeFailed_ = false;
    convertDiskFull_ = writeDiskFull_;
    if (writeDiskFull_ && !tellDiskFull_)
        return;
    // Which file, for any other failure than a full disk why, and what the file now holds: a user who
    // finds rows there must know that they are not all.
    const std::string message = LoadString(writeDiskFull_ ? kIdsDiskFull : kIdsSaveFailed);
    const std::string reason = writeDiskFull_ ? std::string() : WriteFailureReason(writeErrno_);
    std::string text;
    if (kept) {
        text = message;
        if (!reason.empty())
            text += "\n\n" + reason;
        text += "\n\n" + LoadString(kIdsRowsKeptIn) + "\n" + writeFailurePath_;
    } else {
        text = WriteFailureText(message, writeFailurePath_, reason) + "\n\n" + LoadString(kIdsFileNotWritten);
    }
    host_.Messages().Show(text, MsgIcon::Warning, MsgButtons::Ok);
}

void CQuonDoc::SerializeStore(CReplaceFile& file, CWaveHeadInfo& head, const std::string& outputName)
{
    const SampleFormatEntry* format = FindSampleFormat(head);
    const bool gps = gpsExport_ != GpsExport::None;
    // The GPS writers know format 14 alone; anything else gives no file.
    if (gps && head.Format != DataFormat14)
        StoreFailed = 1;
    if (!format || StoreFailed)
        return;
    head.ListSeparator = FieldSeparator;
    std::string text;
    if (!gps)
        head.StoreTextHeader(text);
    if (!file.Write(text)) {
        ReportWriteFailure(file);
        return;
    }
    // Stored on its own (not through DoCsvConvert), the store shows the progress window itself.
    const bool ownProgress = progress_ == nullptr;
    if (ownProgress)
        progress_ = &host_.BeginProgress();
    IProgressSink& progress = *progress_;
    progress.SetStatusText(GetConvertStatusText());
    progress.SetDetailText(format->DetailedProgress ? GetConvertDetailText(outputName) : outputName);
    // A format whose rows are not written yet keeps the header alone.
    if (gps)
        (gpsExport_ == GpsExport::Nmea ? SerializeStoreNmea(file, head, GetSampleData(ActiveSlot))
                                       : SerializeStoreKml(file, head, GetSampleData(ActiveSlot)));
    else if (format->Writer)
        (this->*format->Writer)(file, head, GetSampleData(ActiveSlot));
    if (ownProgress) {
        host_.EndProgress();
        progress_ = nullptr;
    }
}

bool CQuonDoc::DoCsvConvert(CsvConvertInfo& info, int slot, CWaveHeadInfo* given, bool show)
{
    convertKeptRows_ = false;
    convertDiskFull_ = false;
    if (slot < 0 || slot >= kFileSlotCount)
        return false;
    CWaveHeadInfo& head = given ? *given : Header(slot);
    ExchangeSelection(info, head, true);
    FieldSeparator = info.Separator != 0 ? info.Separator : LocaleListSeparator();
    BatchCount = info.BatchCount;
    BatchIndex = info.BatchIndex;

    // The range never reaches outside the recording.
    const std::int64_t length = head.DataLength;
    std::int64_t first = 0;
    std::int64_t last = length - 1;
    if (info.RangeFirst != -1 && info.RangeLast != -1) {
        first = std::max<std::int64_t>(info.RangeFirst, 0);
        last = std::min<std::int64_t>(info.RangeLast, length - 1);
    }
    if (last < first) {
        // Nothing to convert: the header alone.
        first = 1;
        last = 0;
    }
    head.ConvertFirst = static_cast<std::int32_t>(first);
    head.ConvertLast = static_cast<std::int32_t>(last);
    head.ConvertThinOut = static_cast<std::int32_t>(std::clamp<std::uint32_t>(info.ThinOut, 1, 0x7FFFFFFF));
    head.ConvertTimeNotation = info.TimeNotation;
    head.ConvertValues[0] = info.SetIndex;
    head.ConvertValues[1] = info.ThinOutMethod;

    IMessageSink& messages = host_.Messages();
    CReplaceFile file;
    if (!file.Create(info.OutputPath)) {
        convertDiskFull_ = IsDiskFullError(file.LastErrno());
        if (show && (tellDiskFull_ || !convertDiskFull_))
            ShowOpenFailure(messages, info.OutputPath, file.Failure());
        return false;
    }
    // Formatting the rows and writing them to the disk overlap.
    file.WriteInBackground();
    progress_ = &host_.BeginProgress();
    showMessages_ = show;
    writeFailed_ = false;
    ActiveSlot = slot;
    StoreFailed = 0;
    bool result = false;
    // A new file keeps the whole rows that reached it; the rest of a row the failure cut and the rows still
    // buffered are dropped. A failed run never takes the place of an existing file, and one that wrote
    // nothing leaves no file.
    constexpr CReplaceFile::Keep keep = CReplaceFile::Keep::LinesIfNew;
    try {
        SerializeStore(file, head, GetPathFileName(info.OutputPath));
        if (RecordingJudgedLost(slot)) {
            // Rows read past what is left of the file are zeros, not the recording's values.
            file.Abandon(false);
            StoreFailed = 1;
            ShowWriteFailure(false);
            ReportRecordingLost(slot);
        } else if (StoreFailed) {
            file.Abandon(keep);
        } else if (!file.Close(keep)) {
            ReportWriteFailure(file);
        } else {
            result = true;
        }
    } catch (const std::exception&) {
        file.Abandon(keep);
        StoreFailed = 1;
    }
    convertKeptRows_ = !result && file.KeptPart();
    ShowWriteFailure(convertKeptRows_);
    host_.EndProgress();
    progress_ = nullptr;
    return result;
}

bool CQuonDoc::LoadAndConvert(CsvConvertInfo& info, bool show)
{
    convertKeptRows_ = false;
    convertDiskFull_ = false;
    IMessageSink& messages = host_.Messages();
    NullMessageSink quiet;
    std::vector<UnusedJournal> unused;
    RecoverHeaderJournal(info.SourcePath, &unused);
    if (show)
        TellUnusedJournals(info.SourcePath, unused, messages);
    if (CheckFile(info.SourcePath, show, show ? messages : quiet) != WaveFileRecording)
        return false;
    if (!MappingWaveFile(info.SourcePath, 0)) {
        if (show)
            ShowOpenFailure(messages, info.SourcePath);
        return false;
    }
    bool result = false;
    try {
        CWaveHeadInfo& head = Header(0);
        head.AcceptSecondTimeAxis = 1;
        host_.LoadHeader(LoadArchive{slots_[0].Mapping.Bytes(), info.SourcePath, show ? &messages : nullptr, 0, host_.HackMode()}, head);
        ResetViewState(head);
        // A header that did not load would be converted from its defaults: refused instead.
        if (head.LoadStatus) {
            SetDataOffset(0, head.GetDataOffset());
            LimitToRecordsHeld(info.SourcePath, show ? &messages : nullptr);
            ExchangeSelection(info, head, false);
            result = DoCsvConvert(info, 0, nullptr, show);
        }
    } catch (const std::exception&) {
        result = false;
    }
    UnmappingWaveFile(0);
    return result;
}

}  // namespace quon
