#pragma once
// The document of one opened recording (or of one joined recording made by synthesis). It owns the
// header models of its three file slots and the read-only mapping of slot 0's file, and it is where every
// window, tool, conversion and print job reads samples, turns them into physical values and position
// texts, and finds the document's other views. Only slot 0 is ever opened; slots 1 and 2 stay empty but
// every slot-taking operation accepts them.
//
// Plain C++: the application wires the framework side (message boxes, profile, key state, the header
// loader, the views) through IDocumentHost and IDocView.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/message_sink.h"
#include "common/progress_sink.h"
#include "document/doc_view.h"
#include "document/envelope_store.h"
#include "document/mapped_file.h"
#include "document/tool_dlg_services.h"
#include "formats/header_journal.h"
#include "formats/header_rewriter.h"
#include "formats/load_archive.h"
#include "formats/wave_head_info.h"

namespace quon {

// Shown at open, with the path, when the data area ends before the records the header states.
inline constexpr char kFewerSamplesText[] = "The file holds fewer samples than its header states.";
// Shown at open when a file under the recording's undo journal names was left unused; each such file
// follows with what it is and why, then the recording's path.
inline constexpr char kUnusedJournalText[] =
    "An undo journal beside the file was not used. If a header save of the file was cut short, its header "
    "stays as the save left it: part old, part new.";
// Tells that, once, of the files a recovery of the recording's header journals (an open, a conversion, a
// join) left as they are, each with what it is and why; nothing when there are none.
void TellUnusedJournals(const std::string& path, const std::vector<UnusedJournal>& unused, IMessageSink& messages);
// Shown once, with the path, when an open recording shrank on disk or could no longer be read.
inline constexpr char kRecordingLostText[] = "The file has changed on disk or can no longer be read.";
// Added to it when what the user placed since the open could not be kept for the recording's next open.
inline constexpr char kLostViewNotKeptText[] =
    "The comments and view settings placed since it was opened could not be kept.";
// What a recording's windows say while nothing of it is shown because its file is being changed (it is
// judged once it settles) or its file system does not answer; each is also why a close or Exit did not
// write its view settings.
inline constexpr char kFileBeingChangedText[] = "The file is being changed.";
inline constexpr char kFileSystemNotAnsweringText[] = "The file system does not answer.";
// Before the view-settings files that a close, Close All or Exit did not write, in their one message.
inline constexpr char kViewSettingsNotWrittenText[] =
    "These view settings were not written: the comments, cursors and look placed in their recordings' windows "
    "since they were opened are lost.";
// The same for one recording's.
inline constexpr char kViewSettingNotWrittenText[] =
    "These view settings were not written: the comments, cursors and look placed in its recording's windows "
    "since it was opened are lost.";

class CQuonDoc;
class CReplaceFile;
struct CsvConvertInfo;
struct ExportRecordRows;

inline constexpr int kFileSlotCount = 3;
inline constexpr int kComposeFileMax = 8;

// Notation of position texts.
enum PositionNotation : int {
    PositionDateTime = 0,      // date and time of day of the sample
    PositionRelativeTime = 1,  // time from the trigger in days, hours, minutes and seconds
    PositionSeconds = 2,       // seconds with an SI prefix and "s"
    PositionDivisions = 3,     // divisions with "DIV"
    PositionSampleNumber = 4,  // sample number with "point"
    PositionPlainSeconds = 5,  // seconds as a plain number
};

// One source file of a joined recording: its path and its alignment offset in samples.
struct ComposeFileEntry {
    std::string Path;
    std::int32_t Offset = 0;
};

// What the document's broadcasts pass on with a hint: which tool windows refresh.
enum DlgUpdateHint : int {
    DlgUpdateAll = 0,
    DlgUpdateChannels = 1,
    DlgUpdateXyPairs = 2,
    DlgUpdateChannelPage = 3,
    DlgUpdateChannelPage2 = 4,
    DlgUpdateCursorValues = 5,
    DlgUpdateColors = 6,
    DlgUpdateXyDisplay = 7,
    DlgUpdateAllUnforced = 8,
    DlgUpdateChannelsAndSections = 9,
};

// What the document needs of the application around it.
class IDocumentHost {
public:
    virtual ~IDocumentHost() = default;
    virtual IMessageSink& Messages() = 0;
    // Loads the header of a mapped recording into `head` (LoadStatus set when it succeeded); the loader
    // shows its own messages. The header model's own loader unless a test stands in for it.
    virtual void LoadHeader(const LoadArchive& archive, CWaveHeadInfo& head) { head.Serialize(archive); }
    // The application's hidden "HackMode" setting (profile "Main", default off), handed to every header load.
    virtual bool HackMode() const { return false; }
    // The application's settings "AutoLoadSetting" and "AutoSaveSetting" (profile "Main", default on).
    virtual bool AutoLoadSetting() const { return true; }
    virtual bool AutoSaveSetting() const { return true; }
    // Shift held down at the moment of closing: the view settings are then not saved.
    virtual bool IsShiftKeyDown() const { return false; }
    // True once the program is quitting: what fails then is not put in front of the user in a box.
    virtual bool IsQuitting() const { return false; }
    // The document closes: the application forgets it wherever it keeps it (the slide list's document).
    virtual void DocumentClosing(const CQuonDoc& doc) {}
    // A redraw or a job found the document's file changed; it is judged once it settles (asked again
    // soon), and its windows may say so meanwhile. Any thread.
    virtual void RecordingChanging(const CQuonDoc& doc) {}
    // The documents open now (a recording opened twice has two): a header save of one is the program's own
    // write for every other on the same file.
    virtual std::vector<CQuonDoc*> OpenDocuments() { return {}; }
    // The document's recording, the file at `path`, was lost under it: the user is to be told `message`
    // (empty while the program quits) and the recording's windows closed. An application puts both off
    // until nothing of the program is under way; a host without windows tells at once. Any thread.
    virtual void RecordingLost(const CQuonDoc& doc, const std::string& path, const std::string& message)
    {
        if (!message.empty())
            Messages().Show(message, MsgIcon::Warning, MsgButtons::Ok);
    }
    // The main frame's tool windows; null while the program has no main window.
    virtual IToolDlgSet* GetToolDlgs() { return nullptr; }
    // The program-wide progress window, shown over the main window for a conversion or an extract and
    // hidden again by EndProgress.
    virtual IProgressSink& BeginProgress()
    {
        static NullProgressSink none;
        return none;
    }
    virtual void EndProgress() {}
};

class CQuonDoc {
public:
    explicit CQuonDoc(IDocumentHost& host);
    ~CQuonDoc();
    CQuonDoc(const CQuonDoc&) = delete;
    CQuonDoc& operator=(const CQuonDoc&) = delete;

    // ---- Lifecycle (quon_doc.cpp) ----
    bool OnNewDocument() { return true; }
    // Checks, maps and loads a recording into slot 0; false (the failing step has shown its message) when
    // it cannot be opened.
    bool OnOpenDocument(const std::string& path);
    // Unmaps slot 0, saves the view settings unless told not to, deletes a joined recording's temporary
    // file. The document's windows are then the application's to destroy.
    void OnCloseDocument();
    // The view settings that the close would write, written ahead of it into `messages` (at Exit, once every
    // window has stored its state, so that a failure is told while the program is still on the screen); the
    // close then writes none. False when they were to be written and could not be: also when the file
    // system does not answer or the recording is being changed, which nothing is written for.
    bool SaveViewSettingsBeforeClose(IMessageSink& messages);
    // The one message a close or Exit gives of the view-settings files it did not write: `failures`, each
    // a file with its path and reason, after what these files are.
    static std::string ViewSettingsNotWrittenMessage(const std::vector<std::string>& failures);
    // Where the document's windows and dialogs show their messages.
    IMessageSink& Messages() { return host_.Messages(); }
    bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified = true) { modified_ = modified; }
    const std::string& GetPathName() const { return pathName_; }
    void SetPathName(const std::string& path) { pathName_ = path; }

    CWaveHeadInfo& Header(int slot = 0);
    const CWaveHeadInfo& Header(int slot = 0) const;
    // What the views show of slot 0's recording, beside its header: fresh at every load (with the range a
    // chunked recording's sheet gives), then as the view-settings file and the views leave it.
    HeadViewState& ViewState() { return viewState_; }
    const HeadViewState& ViewState() const { return viewState_; }

    std::string GetSettingsFileName() const { return SettingsFileName; }
    // The view-settings file name of a recording: "/x/run.rec" gives "/x/run_rec.HPS".
    static std::string MakeSettingsFileName(const std::string& path);
    // The names its view-settings file may have, to try in this order: that name where it fits the folder,
    // else shortened as NamesThatFit does, keeping the ".HPS".
    static std::vector<std::string> SettingsFileNames(const std::string& path);
    // With `check`, a file made for another recording is refused; the second path is not used.
    bool LoadWaveSettingFile(const std::string& path, const std::string& secondPath, bool check);
    // Writes the view settings of slot 0; true whatever the writer answered.
    bool SaveWaveSettingFile(const std::string& path);

    // The sources of a joined recording (at most `entries.size()` and 8); any other document answers its
    // own path with offset 0.
    int GetComposeFiles(std::span<ComposeFileEntry> entries) const;
    // Marks the document as a joined recording made from `entries` (at most 8) whose temporary file is
    // `joinedFilePath`, and refreshes the captions of its time-axis views.
    void SetComposeFiles(const std::string& joinedFilePath, std::span<const ComposeFileEntry> entries);

    // ---- Writing the header edits back (quon_doc.cpp) ----
    // Writes the title, comments, units and user scaling of slot 0's header into the recording itself,
    // through the mapping's file, which then shows the new header at once. False, with the file untouched,
    // when the recording changed since it was opened, cannot hold the edits, is joined, or cannot be
    // written; the caller tells the user. Every other document open on the same file takes the write as
    // its own and shows the saved edits, but for an edit of its own not saved yet, which it keeps.
    // False when the header could not be written; `reason` then gets the system's reason when there is one.
    bool RewriteHeader(std::string* reason = nullptr);

    // ---- Mapping (quon_doc.cpp) ----
    // Maps the file read-only into the slot (releasing what the slot held). False without a message when
    // the file cannot be opened or is empty; 20119 when there is no room for the mapping.
    bool MappingWaveFile(const std::string& path, int slot);
    // The same with the file already opened read-only as `fd`, which the slot's mapping then owns (it is
    // closed whenever the mapping is refused).
    bool MappingWaveFile(const std::string& path, int slot, int fd);
    bool UnmappingWaveFile(int slot);
    bool IsMapped(int slot) const;
    std::string GetSlotPath(int slot) const;
    // The watch of the open files asks slot 0's file on a thread of its own (CMappedFile::FileAsk) and
    // hands the answer back here; a change found is judged once the file settles, and nothing of the
    // recording is shown meanwhile (RecordingLost answers true).
    CMappedFile::FileAsk PrepareFileAsk() const
    {
        const FileSlot* s = SlotAt(0);
        return s ? s->Mapping.PrepareAsk() : CMappedFile::FileAsk();
    }
    CMappedFile::Judged JudgeFileAnswer(const CMappedFile::FileAnswer& answer) const
    {
        const FileSlot* s = SlotAt(0);
        return s ? s->Mapping.Judge(answer) : CMappedFile::Judged::Intact;
    }
    // What is known of slot 0's file without asking it: whole, being changed, not answering, lost.
    CMappedFile::Known FileKnown() const
    {
        const FileSlot* s = SlotAt(0);
        return s ? s->Mapping.State() : CMappedFile::Known::Whole;
    }
    std::uint64_t GetDataOffset(int slot) const;
    void SetDataOffset(int slot, std::uint64_t offset);
    // The min/max envelope of the slot's recording that every window showing it shares; null for a slot
    // out of range. Released (its build stopped) whenever the slot's mapping changes.
    CEnvelopeStore* EnvelopeStore(int slot) const;
    // Size of the file mapped last, whatever its slot.
    std::uint64_t GetMappedFileSize() const { return mappedFileSize_; }
    // The first byte of the first sample record; null when the slot is not mapped or its data offset
    // lies past the end of the file.
    const std::uint8_t* GetSampleData(int slot) const;
    // Bytes from GetSampleData to the end of the mapping: no reader reads beyond them.
    std::size_t GetSampleDataSize(int slot) const;

    // ---- A recording lost under the program (quon_doc.cpp) ----
    // A file that shrank on disk or could no longer be read reads as zeros where it was lost (the guard of
    // document/mapping_guard.h), and one written over in place shows another recording's samples under
    // this header, so nothing read from it may be shown, printed or written as its values: a job asks at
    // its end and discards what it made, a window asks before it shows what it read. RecordingLost also
    // has the file asked, on a thread and never here, whether it is still the one opened, of its size and
    // modification time, the program's own header save aside, and whether a new time alone came with other
    // bytes (CMappedFile::CheckLost), unless the last answer is fresh; it is also true while that ask is
    // not back, while the file is being changed (judged once it settles) or its file system does not
    // answer, which mark nothing.
    // RecordingLostFlag only reads the flags that a read or an earlier ask set, cheap enough for every block:
    // true also while a read has met the file cut (what it read there is zeros; the file is judged, and a
    // job that reads on is judged lost at its end anyway). RecordingMarkedLost is the loss alone.
    bool RecordingLost(int slot = 0) const;
    // For a job before it hands on what it read: whether the file changed, judged as the watch judges it
    // (a change being made is waited for until it settles, at most about two seconds); marked lost then.
    bool RecordingJudgedLost(int slot = 0) const;
    bool RecordingLostFlag(int slot = 0) const;
    bool RecordingMarkedLost(int slot = 0) const;
    // Tells the user, once for the document, that the recording changed on disk or can no longer be read,
    // and has the host close its windows (both through IDocumentHost::RecordingLost). Any thread; true
    // (for a caller's early return).
    bool ReportRecordingLost(int slot = 0) const;
    // Whether ReportRecordingLost has told of this document's recording.
    bool RecordingLostReported() const { return lostReported_.load(); }
    // After its windows stored their state as they closed for a loss: the view settings written as the
    // close of an intact recording writes them (quietly), so that the comments, cursors and look placed
    // since the open come back at its next open. They hold nothing read from the samples, and an open
    // takes them only for a recording of the same length, trigger time, name and size. Nothing is written
    // for a recording whose name leads to no file any more, or whose file system does not answer (asked
    // on a thread). False when they were to be kept and are not.
    bool KeepLostViewSettings();
    // Whether the view settings, as a close would write them now, differ from those the recording's first
    // window opened with: the user placed comments or changed cursors or the look since. True when that
    // cannot be told.
    bool ViewSettingsChangedSinceOpened() const;
    // The recording's first window has set itself up and stored its state as its close would: what the
    // user changes from here on is what ViewSettingsChangedSinceOpened finds. Only the first call counts.
    void NoteOpenedViewSettings();
    // What a job asks before it hands on what it made from the recording (a file, a print, the
    // clipboard): true while the recording is whole; otherwise false, the user told as above.
    bool RecordingIntact(int slot = 0) const { return !RecordingJudgedLost(slot) || !ReportRecordingLost(slot); }

    // ---- Raw sample readers (quon_doc_samples.cpp) ----
    // Codes as stored. Every reader answers 0 for an unmapped slot, an empty recording, an index outside
    // 0 to DataLength - 1, a channel that is not stored, a data format it has no reader for, and any read
    // that would leave the mapping. `which` picks the pair member (0 maximum, 1 minimum) of a file with
    // pairs and is ignored otherwise.
    std::uint16_t GetAnalogRaw(int set, int channel, std::int64_t index, int which, int slot, bool raw,
                               bool invertAware) const;
    std::uint32_t GetAnalogRaw32(int set, int channel, std::int64_t index, int which, int slot) const;
    double GetAnalogRawFloat(int set, int channel, std::int64_t index, int which, int slot) const;
    std::uint16_t GetPulseChRaw(int set, int n, std::int64_t index, int which, int slot) const;
    int GetLogicBit(int set, int unit, int bit, std::int64_t index, int which, int slot) const;
    bool HasMaxMinPairs() const;

    // ---- Record walks (quon_doc_samples.cpp) ----
    // Where one analog code lies in every sample record of slot 0, for walks that read many channels of
    // each record at once. `which` as for GetAnalogRaw, inverted channels swap the pair as it does.
    struct RecordCodeSlot {
        std::int64_t Offset = 0;   // byte offset within the record
        bool RealTime = false;     // 12-bit code less the channel's zero code
        std::uint16_t Zero = 0;
    };
    // False when the data format has no record reader or the channel is not stored.
    bool GetAnalogCodeSlot(int channel, int which, RecordCodeSlot& slot) const;
    // Adds the signed codes of every slot over records index .. index + count - 1 (cut to the recording
    // and the mapping) to `sums`; the number of records read.
    std::int64_t SumRecordCodes(std::int64_t index, std::int64_t count, std::span<const RecordCodeSlot> slots,
                                std::span<std::int64_t> sums) const;
    // Tells the system that `rows` runs of `span` records of slot 0, `step` records apart from `index` on,
    // are about to be read, so that a jump into a large recording reads those pages instead of a
    // read-ahead window around each. Runs closer than a page are asked for as one.
    void WillNeedRecords(std::int64_t index, std::int64_t rows, std::int64_t step, std::int64_t span) const;

    // ---- Physical values (quon_doc_values.cpp) ----
    double RawToPhysical(int set, int channel, double raw, int slot, bool noOffset, bool vernier,
                         bool noInvert) const;
    double DivToPhysical(int set, int channel, double divisions, int slot) const;
    double GetAnalogValue(int set, int channel, std::int64_t index, int which, int slot) const;
    double PulseChRawToPhysical(int set, int n, double raw, int slot) const;
    double PulseChDivToPhysical(int set, int n, double divisions, int slot) const;
    double GetPulseChValue(int set, int n, std::int64_t index, int which, int slot) const;
    // Mode 0 the maximum, 1 the minimum, 2 their mean (logic channels: the maximum); any other mode reads
    // like 0. Files without pairs give the plain value. Slot 0.
    double GetAnalogValueByRecState(int channel, std::int64_t index, int mode) const;
    double GetPulseChValueByRecState(int n, std::int64_t index, int mode) const;
    int GetLogicValueByRecState(int logicChannel, std::int64_t index, int mode) const;
    // A channel of a frequency-to-voltage unit that measures a pulse quantity.
    bool IsFvPulseChannel(int channel) const;

    // ---- Position texts (quon_doc_position.cpp) ----
    // `index` counts from the trigger when `triggerRelative`, else from the start of the recording.
    std::string FormatPositionText(std::int64_t index, int notation, bool triggerRelative, bool lineBreak,
                                   int slot = 0, bool fraction = false) const;
    std::string FormatPositionText64(std::int64_t index, int notation, bool triggerRelative, bool lineBreak,
                                     int slot = 0, bool fraction = false) const
    {
        return FormatPositionText(index, notation, triggerRelative, lineBreak, slot, fraction);
    }
    // The logging table's position column: no units, no trigger fraction.
    std::string FormatLoggingPosition(std::int64_t index, int notation, bool triggerRelative, bool lineBreak) const;
    std::string FormatLoggingDateTime(std::uint32_t index) const;
    // Style 0, 1 or 2 (others give the empty text).
    std::string FormatDateTimeText(std::uint32_t index, int style) const;
    double GetTriggerTimeFraction() const;

    // ---- Text conversion and binary extract (quon_doc_convert.cpp, quon_doc_store.cpp, quon_doc_extract.cpp) ----
    // Converts the recording of `slot` to CSV or separated text as `info` asks, with the header given or
    // the slot's own. True when the file was written (also when the user interrupted it); false when it
    // could not be created (message 20100 with `show`) or a write failed.
    bool DoCsvConvert(CsvConvertInfo& info, int slot, CWaveHeadInfo* head, bool show);
    // Checks, maps and loads info.SourcePath into slot 0, converts every channel it stores, unmaps it.
    bool LoadAndConvert(CsvConvertInfo& info, bool show);
    // After a conversion that failed: whether the whole rows that reached the disk stand under the
    // output's name.
    bool ConvertKeptRows() const { return convertKeptRows_; }
    // After a conversion that failed: whether it failed for want of room on the disk.
    bool ConvertDiskFull() const { return convertDiskFull_; }
    // Whether a conversion tells a full disk itself (the default), or leaves it to its caller, which asks
    // ConvertDiskFull and ConvertKeptRows (a batch tells it once, for all its files).
    void TellDiskFull(bool tell) { tellDiskFull_ = tell; }
    // Writes samples RangeFirst to RangeLast of the slot's recording as a new recording in the same layout
    // to info.OutputPath. Always true; failures are shown and leave StoreFailed set.
    bool DoExtractBinaryFile(CsvConvertInfo& info, int slot, CWaveHeadInfo* head, std::int32_t unused = 0);
    // "Converting..." and, within a batch of more than one file, "(2/5)".
    std::string GetConvertStatusText() const;
    // "source name -> output name".
    std::string GetConvertDetailText(const std::string& outputName) const;
    double SampleToSeconds(int index, bool fromStart) const;
    // The store side of the document: the text header, then the rows of the header's data format.
    void SerializeStore(CReplaceFile& file, CWaveHeadInfo& head, const std::string& outputName);
    // The GPS fixes of a data-format-14 recording instead of a text conversion: NMEA 0183 sentences for
    // every fix of the range, or a KML placemark at the recording's position; no text header. As
    // DoCsvConvert otherwise; a recording without its eight GPS items gives "No GPS data." and no file.
    enum class GpsExport { None, Nmea, Kml };
    bool DoGpsExport(CsvConvertInfo& info, int slot, GpsExport kind, bool show);
    // The local time zone's standard offset, negated, in minutes (UTC = local + bias): the NMEA writer's
    // UTC times. Tests set a fixed one.
    std::function<int()> TimeZoneBias;

    // ---- Views ----
    void AddView(IDocView* view);
    void RemoveView(IDocView* view);
    // The n-th view of the kind (within `frame` when given).
    IDocView* FindView(int kind, int n, const void* frame = nullptr) const;
    // How many of the first four views of the kind exist (never more than 4).
    int CountViews(int kind) const;
    // The first of the first four time-axis views (within `frame` when given) that is the active pane.
    IDocView* FindActiveWaveView(const void* frame = nullptr) const;

    // ---- Broadcasts to the views and tool windows (quon_doc_broadcast.cpp) ----
    // Every broadcast runs to its end before it returns. The views are walked in their order; FFT views
    // receive nothing. Tool windows are reached only while the program has a main window.
    void UpdateToolDlgs(int hint);
    void UpdateTimeCursorDisplays(int cursor);
    void UpdateVoltCsrDlg();
    void UpdateSectionDisplays(int k);
    void UpdateCsrDlg();
    void UpdateXyCsrDlg();
    // The Waveform Control rebuilds its rows (after a view's graph count or divide layout changed).
    void RebuildChSetDlgList();
    void RedrawTitleComments();
    // After user scaling, units or comments changed.
    void OnChannelScalingChanged();
    // After channel display settings changed.
    void OnChannelDisplayChanged();
    // After a view-settings file was loaded into the header.
    void ReloadViewsFromHeader();

    // ---- State ----
    std::string SettingsFileName;
    // The shorter name the view settings take where the folder refuses SettingsFileName as too long.
    std::string ShorterSettingsFileName;
    std::int32_t ActiveSlot = 0;        // the slot a text conversion converts
    std::uint8_t StoreFailed = 0;       // a conversion writer or the binary extract failed
    std::int32_t BatchCount = 0;        // size of the running batch conversion
    std::int32_t BatchIndex = 0;        // this file's place in it
    std::uint8_t Synthesized = 0;       // a joined recording made by synthesis
    std::int32_t ComposeCount = 0;
    std::string JoinedFilePath;         // the temporary joined file, deleted on closing
    std::array<ComposeFileEntry, kComposeFileMax> ComposeFiles{};
    char FieldSeparator = ',';  // the running conversion's, from CsvConvertInfo::Separator
    // Threads that format the rows of a text conversion (0: as many as the run's size and the machine's
    // cores suit) and the rows each formats at a time (0: as the row's size suits).
    int ConvertThreads = 0;
    std::uint32_t ConvertBlockRows = 0;
    // Every row formatted from its numbers one by one on the calling thread, without value-text tables or
    // the time column's integer shortcut: the plain way, which the tests hold the fast rows to.
    bool ConvertPerRow = false;

private:
    // The per-format dispatch of the writers and extracts (sample_format_table.cpp).
    friend struct SampleFormatTable;

    // The writers of the rows per data format; each returns true after the last row.
    bool SerializeStore6112(CReplaceFile& file, const CWaveHeadInfo& head, const std::uint8_t* data);
    bool SerializeStore6112RealTime(CReplaceFile& file, const CWaveHeadInfo& head, const std::uint8_t* data);
    bool SerializeStore6118(CReplaceFile& file, const CWaveHeadInfo& head, const std::uint8_t* data);
    bool SerializeStore6110(CReplaceFile& file, const CWaveHeadInfo& head, const std::uint8_t* data);
    bool SerializeStore6117(CReplaceFile& file, const CWaveHeadInfo& head, const std::uint8_t* data);
    // Data format 9 reads the whole mapping: its streams' blocks lie anywhere in the file.
    bool SerializeStore6119(CReplaceFile& file, const CWaveHeadInfo& head, const std::uint8_t* data);
    bool SerializeStoreVX6123(CReplaceFile& file, const CWaveHeadInfo& head, const std::uint8_t* data);
    bool SerializeStoreVX6122(CReplaceFile& file, const CWaveHeadInfo& head, const std::uint8_t* data);
    bool SerializeStoreNmea(CReplaceFile& file, const CWaveHeadInfo& head, const std::uint8_t* data);
    bool SerializeStoreKml(CReplaceFile& file, const CWaveHeadInfo& head, const std::uint8_t* data);
    // The rows of `rows` over the records from `data`, reporting a short data area and a failed write.
    bool WriteRecordRows(CReplaceFile& file, const CWaveHeadInfo& head, const std::uint8_t* data, ExportRecordRows& rows);
    // Notes the first failed write of a run ("The disk is full." for want of room, the reason for any other),
    // to be told by ShowWriteFailure once the file's fate is known.
    void ReportWriteFailure(const CReplaceFile& file);
    // Tells the failed write noted, with the file and what it now holds: the whole rows kept, or nothing.
    void ShowWriteFailure(bool kept);
    // The view state of a recording just loaded into slot 0.
    void ResetViewState(const CWaveHeadInfo& head);
    // Cuts slot 0's record count, its data offset set, to the whole records its file holds, and says so
    // to `messages` (when given) with the file's `path`.
    void LimitToRecordsHeld(const std::string& path, IMessageSink* messages);
    // Writes the view settings of slot 0 to `path` (a shorter name where the folder refuses it as too long);
    // whether they were written.
    bool WriteViewSettings(const std::string& path, IMessageSink& messages);
    // Whether a close writes the view settings (not for a lost recording, which is judged apart).
    bool SavesViewSettingsOnClose() const;
    // Why slot 0's view settings may not be written now (its file system does not answer); null when they
    // may, or when the recording is lost, which `lost` then says. A file being changed is waited for until
    // it is judged (about two seconds at most), asked on threads only.
    const char* ViewSettingsHeldBack(bool& lost) const;
    // Slot 0's header loaded again from its file as it is now, quietly; null when it does not load.
    std::unique_ptr<CWaveHeadInfo> LoadFileHeader() const;
    // Another document on the same file wrote into its header: the write is this one's own too, and each
    // edit this one left as the file had it (`before`) becomes the file's new one (`after`).
    void TakeHeaderWrite(const CQuonDoc& writer, const CWaveHeadInfo* before, const CWaveHeadInfo* after);

    struct FileSlot {
        CMappedFile Mapping;
        std::uint64_t DataOffset = 0;
        // Declared after the mapping: goes (stopping its build) before the mapping does.
        mutable CEnvelopeStore Envelopes;
    };
    const FileSlot* SlotAt(int slot) const;
    FileSlot* SlotAt(int slot);
    // The header of a slot whose samples can be read; null otherwise.
    const CWaveHeadInfo* ReadableHeader(int slot) const;

    IDocumentHost& host_;
    // Slot 0's header model is made with the document; those of slots 1 and 2, large and asked for by few
    // operations, when first asked for (from any thread).
    CWaveHeadInfo& SlotHeader(int slot) const;
    mutable std::array<std::unique_ptr<CWaveHeadInfo>, kFileSlotCount> headers_;
    mutable std::array<std::once_flag, kFileSlotCount> headerMade_;
    HeadViewState viewState_;
    std::array<FileSlot, kFileSlotCount> slots_;
    std::uint64_t mappedFileSize_ = 0;
    HeaderFingerprint headerFingerprint_;  // slot 0's header as loaded or last rewritten
    // The header's bytes as loaded, kept until a rewrite first needs the fingerprint's hash of them
    // (empty once hashed): most documents are never rewritten, so the open does not hash.
    std::vector<std::uint8_t> unhashedHeader_;
    std::string pathName_;
    bool modified_ = false;
    std::vector<IDocView*> views_;
    // While a conversion runs: its progress window and whether it may show messages.
    IProgressSink* progress_ = nullptr;
    bool showMessages_ = true;
    // The first failed write of the run in hand, until ShowWriteFailure tells it.
    bool writeFailed_ = false;
    bool writeDiskFull_ = false;
    int writeErrno_ = 0;
    std::string writeFailurePath_;
    bool tellDiskFull_ = true;
    bool convertKeptRows_ = false;
    bool convertDiskFull_ = false;
    mutable std::atomic<bool> lostReported_{false};
    // The hash of the view settings as the first window set itself up with them; none before such a window
    // or when they could not be made.
    std::optional<std::size_t> openedViewSettings_;
    bool viewSettingsSavedBeforeClose_ = false;
    GpsExport gpsExport_ = GpsExport::None;
};

}  // namespace quon
