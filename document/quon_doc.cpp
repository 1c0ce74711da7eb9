#include "document/quon_doc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>
#include <string_view>
#include <tuple>

#include "common/file_path.h"
#include "common/replace_file.h"
#include "common/user_name.h"
#include "document/file_check.h"
#include "document/wave_setting_file.h"
#include "formats/header_journal.h"
#include "formats/header_rewriter.h"
#include "resources/string_table.h"

namespace quon {
namespace {

constexpr int kFailedToSave = 20120;

}  // namespace

CQuonDoc::CQuonDoc(IDocumentHost& host) : host_(host)
{
    std::call_once(headerMade_[0], [this] { headers_[0] = std::make_unique<CWaveHeadInfo>(); });
}

CQuonDoc::~CQuonDoc() = default;

CWaveHeadInfo& CQuonDoc::SlotHeader(int slot) const
{
    const auto i = static_cast<std::size_t>(std::clamp(slot, 0, kFileSlotCount - 1));
    // Slot 0's is there from the start; the sample readers ask for it without the once-check.
    if (i != 0)
        std::call_once(headerMade_[i], [this, i] { headers_[i] = std::make_unique<CWaveHeadInfo>(); });
    return *headers_[i];
}

CWaveHeadInfo& CQuonDoc::Header(int slot)
{
    return SlotHeader(slot);
}

const CWaveHeadInfo& CQuonDoc::Header(int slot) const
{
    return SlotHeader(slot);
}

// ---- Lifecycle ----

std::string CQuonDoc::MakeSettingsFileName(const std::string& path)
{
    const std::string extension = GetPathExtension(path);
    const std::string name = ChangePathExtension(path, "HPS");
    return extension.empty() ? name : InsertBeforeExtension(name, "_" + extension);
}

std::vector<std::string> CQuonDoc::SettingsFileNames(const std::string& path)
{
    constexpr std::size_t kExtension = 4;  // ".HPS"
    return NamesThatFit(MakeSettingsFileName(path), kExtension);
}

namespace {

// What kind of file the user is told a file under a journal's name is.
std::string KindOfFile(std::uint32_t type)
{
    switch (type) {
    case S_IFREG:
        return "a file";
    case S_IFDIR:
        return "a folder";
    case S_IFLNK:
        return "a symbolic link";
    case S_IFIFO:
        return "a named pipe (FIFO)";
    case S_IFSOCK:
        return "a socket";
    default:
        return "a device";
    }
}

// Why the file under a journal's name was left as it is, and what the user may do.
std::string WhyUnused(const UnusedJournal& journal)
{
    switch (journal.Reason) {
    case UnusedJournal::Why::AnotherFile:
        return "It is your undo journal of another file, " + journal.Of +
               ", and was left as it is. If a header save of that file was cut short, put the journal beside it "
               "under that file's name followed by .hdrjournal, and open that file.";
    case UnusedJournal::Why::DoesNotFit:
        return "It is your undo journal of this file's name, but the file is not as that save left it (it was "
               "changed since, or the journal is another file's), so it was left as it is. If the file is as it "
               "should be, remove the journal.";
    case UnusedJournal::Why::NotTrusted:
        break;
    }
    const std::string kind = KindOfFile(journal.Type);
    if (journal.Owner != ::geteuid()) {
        const std::string name = UserNameOf(journal.Owner);
        return "It is " + kind + " of another user (" + (name.empty() ? std::string() : name + ", ") + "user ID " +
               std::to_string(journal.Owner) + "): ask that user or the administrator to look at it.";
    }
    if (journal.Type != S_IFREG)
        return "It is " + kind + " of yours, not an undo journal.";
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(journal.Mode));
    return std::string("Others may read or write it (mode ") + mode +
           "). If it is yours, make it private (chmod 600) and open the file again.";
}

}  // namespace

void TellUnusedJournals(const std::string& path, const std::vector<UnusedJournal>& unused, IMessageSink& messages)
{
    if (unused.empty())
        return;
    std::string text = kUnusedJournalText;
    for (const UnusedJournal& journal : unused)
        text += "\n\n" + journal.Path + "\n" + WhyUnused(journal);
    messages.Show(text + "\n\n" + path, MsgIcon::Warning, MsgButtons::Ok);
}

namespace {

// Header bytes beyond this are loaded from the mapping instead of a copy.
constexpr std::uint64_t kMaxCopiedHeader = std::uint64_t{1} << 20;
// Most headers lie within the first read.
constexpr std::size_t kFirstHeaderRead = 16 * 1024;

// Cuts the header's record count to the whole interleaved records in `dataBytes`; true when it was cut.
bool LimitToWholeRecords(CWaveHeadInfo& head, std::uint64_t dataBytes)
{
    if ((head.Format != DataFormat1 && head.Format != DataFormat10) || head.RecordSize[0] <= 0)
        return false;
    const std::uint64_t held = dataBytes / static_cast<std::uint64_t>(head.RecordSize[0]);
    if (held >= head.DataLength)
        return false;
    head.DataLength = static_cast<std::uint32_t>(held);
    head.SampleCount = static_cast<std::int32_t>(std::min<std::uint64_t>(held, 0x7FFFFFFF));
    return true;
}

// The leading bytes of a mapped recording that its header load reads, read through the file: the first
// touch of a mapped page costs more than reading the whole header. Empty (the load then reads the
// mapping) for a header too large to copy or bytes that cannot be read.
std::vector<std::uint8_t> ReadHeaderBytes(const CMappedFile& file, std::vector<std::uint8_t> leading)
{
    // The leading bytes read for the check serve when they are all the first read would give.
    std::vector<std::uint8_t> bytes = std::move(leading);
    const std::size_t first = std::min<std::size_t>(file.Size(), kFirstHeaderRead);
    if (bytes.size() != first) {
        bytes.assign(first, 0);
        if (!file.ReadAt(0, bytes))
            return {};
    }
    const std::uint64_t extent = CWaveHeadInfo::HeaderLoadExtent(bytes, file.Size());
    if (extent > kMaxCopiedHeader)
        return {};
    const std::size_t read = bytes.size();
    bytes.resize(static_cast<std::size_t>(extent));
    if (extent > read && !file.ReadAt(read, std::span(bytes).subspan(read)))
        return {};
    return bytes;
}

}  // namespace

bool CQuonDoc::OnOpenDocument(const std::string& path)
{
    IMessageSink& messages = host_.Messages();
    // A header rewrite cut short (a crash, a power cut) is undone before anything reads the header.
    std::vector<UnusedJournal> unused;
    RecoverHeaderJournal(path, &unused);
    TellUnusedJournals(path, unused, messages);
    // One open of the file serves the check, the header's bytes and the mapping.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    std::vector<std::uint8_t> leading;
    const LeadingRead read = ReadLeadingBytes(fd, kFirstHeaderRead, leading);
    const int error = read == LeadingRead::Read ? 0 : errno;
    if (CheckFileBytes(path, read, leading, true, messages, error) != WaveFileRecording) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    if (!MappingWaveFile(path, 0, fd))
        return false;
    const CMappedFile& mapping = slots_[0].Mapping;
    std::vector<std::uint8_t> headerBytes = ReadHeaderBytes(mapping, std::move(leading));
    CWaveHeadInfo& head = Header(0);
    const std::span<const std::uint8_t> loaded = headerBytes.empty() ? mapping.Bytes() : std::span<const std::uint8_t>(headerBytes);
    // A header that passed the check but does not load (blocks cut off, a layout the loader refuses) is
    // reported once: the loader may have said why already.
    CountingMessageSink loadMessages(messages);
    host_.LoadHeader(LoadArchive{loaded, path, &loadMessages, mapping.Size(), host_.HackMode()}, head);
    ResetViewState(head);
    if (!head.LoadStatus) {
        UnmappingWaveFile(0);
        if (loadMessages.Shown() == 0)
            messages.Show(LoadString(20104) + "\n\n" + path, MsgIcon::Warning, MsgButtons::Ok);
        return false;
    }
    SetDataOffset(0, head.GetDataOffset());
    LimitToRecordsHeld(path, &messages);
    // A later time-only change is no loss while the header read here is still the file's.
    slots_[0].Mapping.FingerprintLeading(headerBytes.size());
    headerFingerprint_ = TakeUnhashedHeaderFingerprint(head, mapping.Size());
    unhashedHeader_.clear();
    if (headerFingerprint_.Valid) {
        const std::size_t n = std::size_t{headerFingerprint_.BlockCount} * kHeaderBlockSize;
        if (headerBytes.size() >= n) {
            headerBytes.resize(n);
            unhashedHeader_ = std::move(headerBytes);
        } else {
            headerFingerprint_.Hash = HashHeaderBytes(mapping.Bytes().first(n));
        }
    }
    head.FileName = GetPathFileName(path);
    head.FileSize = mapping.Size();
    // A recording named as long as its folder allows has its view settings under a shorter name.
    const std::vector<std::string> settingsNames = SettingsFileNames(path);
    SettingsFileName = settingsNames.front();
    ShorterSettingsFileName = settingsNames.size() > 1 ? settingsNames[1] : std::string();
    if (!ShorterSettingsFileName.empty() && !FileExists(SettingsFileName) && FileExists(ShorterSettingsFileName))
        SettingsFileName = ShorterSettingsFileName;
    // A file made for another recording is skipped without a word.
    if (!head.Joined && host_.AutoLoadSetting() && FileExists(SettingsFileName))
        LoadWaveSettingFile(SettingsFileName, path, true);
    if (head.HasSecondTimebase())
        messages.Show(LoadString(20123), MsgIcon::Warning, MsgButtons::Ok);
    SetPathName(path);
    return true;
}

// A file cut short (an interrupted copy, a card pulled out) states more records than it holds. Every
// reader, view and conversion works on the whole records present; the user is told once.
void CQuonDoc::LimitToRecordsHeld(const std::string& path, IMessageSink* messages)
{
    if (LimitToWholeRecords(Header(0), GetSampleDataSize(0)) && messages)
        messages->Show(std::string(kFewerSamplesText) + "\n\n" + path, MsgIcon::Warning, MsgButtons::Ok);
}

bool CQuonDoc::RewriteHeader(std::string* reason)
{
    if (!IsMapped(0))
        return false;
    // Nothing is written where the last ask of the file has not come back.
    if (!slots_[0].Mapping.WaitAnswered()) {
        if (reason)
            *reason = kFileSystemNotAnsweringText;
        return false;
    }
    // A file changed under the program may hold another recording's samples under the same header: the
    // edits of this one are not written into it.
    if (RecordingLost(0)) {
        if (reason)
            *reason = kChangedSinceOpenedText;
        return false;
    }
    if (!unhashedHeader_.empty()) {
        headerFingerprint_.Hash = HashHeaderBytes(unhashedHeader_);
        unhashedHeader_ = {};
    }
    // A recording opened twice: the other documents on the file.
    std::vector<CQuonDoc*> others;
    for (CQuonDoc* other : host_.OpenDocuments())
        if (other && other != this && other->IsMapped(0) && other->slots_[0].Mapping.SameFile(slots_[0].Mapping) &&
            std::find(others.begin(), others.end(), other) == others.end())
            others.push_back(other);
    const std::unique_ptr<CWaveHeadInfo> before = others.empty() ? nullptr : LoadFileHeader();
    // The caller tells the user, once, what failed.
    const bool written = RewriteWaveFileHeader(Header(0), GetSlotPath(0), headerFingerprint_, nullptr, {}, reason);
    // Whatever the rewrite wrote (a rolled-back journal too) is the program's own change, not a loss: for
    // every document on the file.
    slots_[0].Mapping.TakeOwnWrite();
    if (!others.empty()) {
        const std::unique_ptr<CWaveHeadInfo> after = LoadFileHeader();
        for (CQuonDoc* other : others)
            other->TakeHeaderWrite(*this, before.get(), after.get());
    }
    return written;
}

std::unique_ptr<CWaveHeadInfo> CQuonDoc::LoadFileHeader() const
{
    const CMappedFile& mapping = slots_[0].Mapping;
    if (!mapping.IsMapped())
        return nullptr;
    const std::vector<std::uint8_t> bytes = ReadHeaderBytes(mapping, {});
    auto head = std::make_unique<CWaveHeadInfo>();
    NullMessageSink quiet;
    const auto loaded = bytes.empty() ? mapping.Bytes() : std::span<const std::uint8_t>(bytes);
    host_.LoadHeader(LoadArchive{loaded, mapping.Path(), &quiet, mapping.Size(), host_.HackMode()}, *head);
    return head->LoadStatus ? std::move(head) : nullptr;
}

namespace {

// The fields of a channel that a header save writes and the user edits.
template <typename Record>
auto ScalingEdits(const Record& ch)
{
    return std::tie(ch.ScalingOn, ch.ScalingRatio, ch.ScalingOffset, ch.ScalingInput1, ch.ScalingInput2,
                    ch.ScalingOutput1, ch.ScalingOutput2, ch.ScalingUnit, ch.Comment);
}

template <typename Record>
void CopyScalingEdits(const Record& from, Record& to)
{
    to.ScalingOn = from.ScalingOn;
    to.ScalingRatio = from.ScalingRatio;
    to.ScalingOffset = from.ScalingOffset;
    to.ScalingInput1 = from.ScalingInput1;
    to.ScalingInput2 = from.ScalingInput2;
    to.ScalingOutput1 = from.ScalingOutput1;
    to.ScalingOutput2 = from.ScalingOutput2;
    to.ScalingUnit = from.ScalingUnit;
    to.Comment = from.Comment;
}

// Each edit of `mine` still as the file had it (`before`) becomes the file's new one (`after`); an edit of
// its own not saved yet stays.
void TakeSavedEdits(const CWaveHeadInfo& before, const CWaveHeadInfo& after, CWaveHeadInfo& mine)
{
    if (mine.Title == before.Title)
        mine.Title = after.Title;
    for (std::size_t i = 0; i < mine.AnalogCh.size(); ++i)
        if (ScalingEdits(mine.AnalogCh[i]) == ScalingEdits(before.AnalogCh[i]))
            CopyScalingEdits(after.AnalogCh[i], mine.AnalogCh[i]);
    for (std::size_t i = 0; i < mine.PulseCh.size(); ++i)
        if (ScalingEdits(mine.PulseCh[i]) == ScalingEdits(before.PulseCh[i]))
            CopyScalingEdits(after.PulseCh[i], mine.PulseCh[i]);
    for (std::size_t u = 0; u < mine.LogicUnit.size(); ++u)
        for (std::size_t b = 0; b < mine.LogicUnit[u].LogicCh.size(); ++b) {
            std::string& comment = mine.LogicUnit[u].LogicCh[b].Comment;
            if (comment == before.LogicUnit[u].LogicCh[b].Comment)
                comment = after.LogicUnit[u].LogicCh[b].Comment;
        }
}

}  // namespace

void CQuonDoc::TakeHeaderWrite(const CQuonDoc& writer, const CWaveHeadInfo* before, const CWaveHeadInfo* after)
{
    if (RecordingLostFlag(0) || !slots_[0].Mapping.TakeOwnWrite())
        return;
    // The header on disk is the writer's: a save from here checks the file against it.
    headerFingerprint_ = writer.headerFingerprint_;
    unhashedHeader_ = {};
    if (!before || !after)
        return;
    TakeSavedEdits(*before, *after, Header(0));
    OnChannelScalingChanged();
    RedrawTitleComments();
}

void CQuonDoc::OnCloseDocument()
{
    // A lost recording's view was written, when it could be, before the message that told of the loss
    // (KeepLostViewSettings); written here it might follow that message with a second one. Nothing is asked
    // of the file unless they are to be written.
    const bool saves = !lostReported_ && !viewSettingsSavedBeforeClose_ && SavesViewSettingsOnClose();
    bool lost = false;
    const char* heldBack = saves ? ViewSettingsHeldBack(lost) : nullptr;
    // A recording found lost only now is written for as a lost one is: not where its name leads to no file.
    const bool writes = saves && (!lost || (!lostReported_ && slots_[0].Mapping.NameLeadsToFile()));
    // The joined file goes, unless its name leads to another file now: a cleaner may have removed it, and a
    // later join may have taken the free name.
    const bool joinedFileOurs = Synthesized && !JoinedFilePath.empty() &&
                                !(IsMapped(0) && slots_[0].Mapping.NameLeadsToOtherFile(JoinedFilePath));
    UnmappingWaveFile(0);
    headerFingerprint_ = {};
    unhashedHeader_ = {};
    if (writes) {
        GatheredMessages failures;
        if (heldBack)
            failures.Show(WriteFailureText(LoadString(kFailedToSave), SettingsFileName, heldBack), MsgIcon::Warning,
                          MsgButtons::Ok);
        else
            WriteViewSettings(SettingsFileName, failures);
        // At quit the main window is gone: a box then would stand alone on the screen.
        if (!failures.texts.empty() && !host_.IsQuitting())
            host_.Messages().Show(ViewSettingsNotWrittenMessage(failures.texts), MsgIcon::Warning, MsgButtons::Ok);
    }
    host_.DocumentClosing(*this);
    if (IToolDlgSet* tools = host_.GetToolDlgs())
        if (ICalcDlg* calc = tools->GetCalcDlg())
            calc->DocumentClosing(*this);
    // A joined file already gone (a temporary-folder cleaner) is nothing to report.
    if (joinedFileOurs && std::remove(JoinedFilePath.c_str()) != 0 && errno != ENOENT) {
        std::string text = std::strerror(errno);
        if (text.size() > 128)
            text.resize(128);
        host_.Messages().Show(text + "\n\n" + JoinedFilePath, MsgIcon::Error, MsgButtons::Ok);
    }
}

bool CQuonDoc::SavesViewSettingsOnClose() const
{
    // A document that never opened has no settings file name and nothing worth saving.
    return !host_.IsShiftKeyDown() && host_.AutoSaveSetting() && !Synthesized && !SettingsFileName.empty();
}

const char* CQuonDoc::ViewSettingsHeldBack(bool& lost) const
{
    lost = lostReported_.load();
    if (lost || !IsMapped(0))
        return nullptr;
    // The settings file lies beside the recording, on the same file system: nothing is written where an
    // ask of it has not come back. A file being changed is waited for until it is judged (asked on threads
    // only), and written for as an intact or a lost recording is.
    switch (slots_[0].Mapping.Judgement()) {
    case CMappedFile::Known::Whole: return nullptr;
    case CMappedFile::Known::NotAnswering: return kFileSystemNotAnsweringText;
    case CMappedFile::Known::Changing: return kFileBeingChangedText;
    case CMappedFile::Known::Lost: break;
    }
    lost = true;
    return nullptr;
}

bool CQuonDoc::SaveViewSettingsBeforeClose(IMessageSink& messages)
{
    if (viewSettingsSavedBeforeClose_ || !IsMapped(0))
        return true;
    viewSettingsSavedBeforeClose_ = true;
    // A lost recording's were written, when they could be, as its loss was told.
    if (lostReported_ || !SavesViewSettingsOnClose())
        return true;
    bool lost = false;
    if (const char* heldBack = ViewSettingsHeldBack(lost)) {
        messages.Show(WriteFailureText(LoadString(kFailedToSave), SettingsFileName, heldBack), MsgIcon::Warning,
                      MsgButtons::Ok);
        return false;
    }
    // None for a file that is gone.
    if (lost && !slots_[0].Mapping.NameLeadsToFile())
        return true;
    return WriteViewSettings(SettingsFileName, messages);
}

std::string CQuonDoc::ViewSettingsNotWrittenMessage(const std::vector<std::string>& failures)
{
    std::string text = failures.size() == 1 ? kViewSettingNotWrittenText : kViewSettingsNotWrittenText;
    for (const std::string& failure : failures)
        text += "\n\n" + failure;
    return text;
}

void CQuonDoc::ResetViewState(const CWaveHeadInfo& head)
{
    viewState_ = HeadViewState{};
    viewState_.WaveFirstSample = head.SheetFirstSample;
    viewState_.WaveLastSample = head.SheetLastSample;
}

bool CQuonDoc::LoadWaveSettingFile(const std::string& path, const std::string& secondPath, bool check)
{
    CWaveHeadInfo& head = Header(0);
    if (check && !CheckWaveSettingFile(head, path, host_.Messages()))
        return false;
    return ReadWaveSettingFile(head, viewState_, path, false, host_.Messages());
}

namespace {

// Holds back what a first try would tell, for a second try that may make it needless.
class HeldMessages final : public IMessageSink {
public:
    MsgAnswer Show(const std::string& text, MsgIcon icon, MsgButtons buttons) override
    {
        held_.push_back({text, icon, buttons});
        return MsgAnswer::Ok;
    }
    void PassOn(IMessageSink& to) const
    {
        for (const Held& message : held_)
            to.Show(message.Text, message.Icon, message.Buttons);
    }

private:
    struct Held {
        std::string Text;
        MsgIcon Icon;
        MsgButtons Buttons;
    };
    std::vector<Held> held_;
};

}  // namespace

bool CQuonDoc::SaveWaveSettingFile(const std::string& path)
{
    // At quit the main window is gone: a box then would stand alone on the screen.
    NullMessageSink quiet;
    WriteViewSettings(path, host_.IsQuitting() ? quiet : host_.Messages());
    return true;
}

bool CQuonDoc::WriteViewSettings(const std::string& path, IMessageSink& messages)
{
    HeldMessages held;
    int failure = 0;
    std::string written = path;
    if (WriteWaveSettingFile(Header(0), viewState_, path, false, held, &failure))
        return true;
    // A folder that takes shorter names than it states (vfat, exFAT) refuses the whole name as too long.
    const bool shorter = path == SettingsFileName && !ShorterSettingsFileName.empty() && path != ShorterSettingsFileName;
    if (shorter && failure == ENAMETOOLONG) {
        SettingsFileName = ShorterSettingsFileName;
        written = SettingsFileName;
        held = HeldMessages();
        failure = 0;
        if (WriteWaveSettingFile(Header(0), viewState_, SettingsFileName, false, held, &failure))
            return true;
    }
    // Another user's link under the name is left alone, and what the user placed is then not kept: said as
    // any failed write is.
    held.PassOn(messages);
    return false;
}

bool CQuonDoc::KeepLostViewSettings()
{
    // Kept as an intact recording's close keeps them: not at all without "AutoSaveSetting", never for a
    // joined recording.
    if (!host_.AutoSaveSetting() || Synthesized || SettingsFileName.empty())
        return true;
    // No view settings for a file that is gone, nor where its file system does not answer (asked on a
    // thread, never here).
    if (!slots_[0].Mapping.NameLeadsToFile())
        return false;
    // The message that tells of the loss says when they could not be kept; no second one.
    NullMessageSink quiet;
    return WriteViewSettings(SettingsFileName, quiet);
}

namespace {

std::optional<std::size_t> HashOfViewSettings(const CWaveHeadInfo& head, const HeadViewState& view)
{
    const std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[kSettingFileMaxSize]);
    if (!buffer)
        return std::nullopt;
    const int size = PrepareFileBuffer(head, view, std::span(buffer.get(), kSettingFileMaxSize), false);
    if (size < 0)
        return std::nullopt;
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(buffer.get()), static_cast<std::size_t>(size)));
}

}  // namespace

void CQuonDoc::NoteOpenedViewSettings()
{
    if (!openedViewSettings_)
        openedViewSettings_ = HashOfViewSettings(Header(0), viewState_);
}

bool CQuonDoc::ViewSettingsChangedSinceOpened() const
{
    const std::optional<std::size_t> now = HashOfViewSettings(Header(0), viewState_);
    return !openedViewSettings_ || !now || *now != *openedViewSettings_;
}

int CQuonDoc::GetComposeFiles(std::span<ComposeFileEntry> entries) const
{
    if (entries.empty())
        return 0;
    if (!Synthesized) {
        entries[0] = ComposeFileEntry{pathName_, 0};
        return 1;
    }
    const std::size_t limit = std::min<std::size_t>(entries.size(), kComposeFileMax);
    std::size_t n = 0;
    while (n < limit && !ComposeFiles[n].Path.empty()) {
        entries[n] = ComposeFiles[n];
        ++n;
    }
    return static_cast<int>(n);
}

void CQuonDoc::SetComposeFiles(const std::string& joinedFilePath, std::span<const ComposeFileEntry> entries)
{
    const std::size_t n = std::min<std::size_t>(entries.size(), kComposeFileMax);
    std::copy_n(entries.begin(), n, ComposeFiles.begin());
    Synthesized = 1;
    ComposeCount = static_cast<std::int32_t>(n);
    JoinedFilePath = joinedFilePath;
    // The program's own file in its folder: a cleaner removing its name takes nothing from the mapping.
    if (slots_[0].Mapping.IsMapped() && slots_[0].Mapping.Path() == joinedFilePath)
        slots_[0].Mapping.JudgeByOpenFile();
    for (IDocView* view : views_)
        if (view->GetDocViewKind() == DocViewWave)
            view->RefreshFrameCaption();
}

// ---- Mapping ----

const CQuonDoc::FileSlot* CQuonDoc::SlotAt(int slot) const
{
    return slot >= 0 && slot < kFileSlotCount ? &slots_[static_cast<std::size_t>(slot)] : nullptr;
}

CQuonDoc::FileSlot* CQuonDoc::SlotAt(int slot)
{
    return slot >= 0 && slot < kFileSlotCount ? &slots_[static_cast<std::size_t>(slot)] : nullptr;
}

bool CQuonDoc::MappingWaveFile(const std::string& path, int slot)
{
    return MappingWaveFile(path, slot, ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
}

bool CQuonDoc::MappingWaveFile(const std::string& path, int slot, int fd)
{
    FileSlot* s = SlotAt(slot);
    if (!s || !UnmappingWaveFile(slot)) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    s->DataOffset = 0;
    switch (s->Mapping.Map(path, fd)) {
    case CMappedFile::Result::Mapped:
        mappedFileSize_ = s->Mapping.Size();
        // A batch conversion maps file after file into one document: each may be lost once.
        lostReported_ = false;
        return true;
    case CMappedFile::Result::OpenFailed:
        return false;
    case CMappedFile::Result::MapFailed:
        host_.Messages().Show(LoadString(20119), MsgIcon::Warning, MsgButtons::Ok);
        return false;
    }
    return false;
}

bool CQuonDoc::UnmappingWaveFile(int slot)
{
    FileSlot* s = SlotAt(slot);
    if (!s)
        return false;
    if (!s->Mapping.IsMapped())
        return true;
    s->Envelopes.Release();
    if (!s->Mapping.Unmap())
        return false;
    s->DataOffset = 0;
    return true;
}

bool CQuonDoc::IsMapped(int slot) const
{
    const FileSlot* s = SlotAt(slot);
    return s && s->Mapping.IsMapped();
}

std::string CQuonDoc::GetSlotPath(int slot) const
{
    const FileSlot* s = SlotAt(slot);
    return s ? s->Mapping.Path() : std::string();
}

std::uint64_t CQuonDoc::GetDataOffset(int slot) const
{
    const FileSlot* s = SlotAt(slot);
    return s ? s->DataOffset : 0;
}

void CQuonDoc::SetDataOffset(int slot, std::uint64_t offset)
{
    if (FileSlot* s = SlotAt(slot)) {
        if (s->DataOffset != offset)
            s->Envelopes.Release();
        s->DataOffset = offset;
    }
}

CEnvelopeStore* CQuonDoc::EnvelopeStore(int slot) const
{
    const FileSlot* s = SlotAt(slot);
    return s ? &s->Envelopes : nullptr;
}

const std::uint8_t* CQuonDoc::GetSampleData(int slot) const
{
    const FileSlot* s = SlotAt(slot);
    if (!s || !s->Mapping.IsMapped() || s->DataOffset >= s->Mapping.Size())
        return nullptr;
    return s->Mapping.Data() + s->DataOffset;
}

std::size_t CQuonDoc::GetSampleDataSize(int slot) const
{
    const FileSlot* s = SlotAt(slot);
    if (!s || !s->Mapping.IsMapped() || s->DataOffset >= s->Mapping.Size())
        return 0;
    return s->Mapping.Size() - s->DataOffset;
}

bool CQuonDoc::RecordingLost(int slot) const
{
    const FileSlot* s = SlotAt(slot);
    if (!s)
        return false;
    const bool wasUnsettled = s->Mapping.Unsettled();
    const bool lost = s->Mapping.CheckLost();
    // Found changing here first, or asked and not back yet: the watch asks it again soon rather than at its
    // next round, and its windows draw again once it is known whole.
    if (lost && !s->Mapping.Lost() && !s->Mapping.NotAnswering() && !(wasUnsettled && s->Mapping.Unsettled()))
        host_.RecordingChanging(*this);
    return lost;
}

bool CQuonDoc::RecordingJudgedLost(int slot) const
{
    const FileSlot* s = SlotAt(slot);
    return s && s->Mapping.Settle() == CMappedFile::Judged::Lost;
}

bool CQuonDoc::RecordingLostFlag(int slot) const
{
    const FileSlot* s = SlotAt(slot);
    return s && (s->Mapping.Lost() || s->Mapping.Cut());
}

bool CQuonDoc::RecordingMarkedLost(int slot) const
{
    const FileSlot* s = SlotAt(slot);
    return s && s->Mapping.Lost();
}

bool CQuonDoc::ReportRecordingLost(int slot) const
{
    if (lostReported_.exchange(true))
        return true;
    // The slot's path: a batch conversion maps its sources into a document of its own.
    std::string path = GetSlotPath(slot);
    if (path.empty())
        path = pathName_;
    // While the program quits, nobody is told.
    host_.RecordingLost(*this, path, host_.IsQuitting() ? std::string() : std::string(kRecordingLostText) + "\n\n" + path);
    return true;
}

const CWaveHeadInfo* CQuonDoc::ReadableHeader(int slot) const
{
    if (!GetSampleData(slot))
        return nullptr;
    const CWaveHeadInfo& head = SlotHeader(slot);
    return head.DataLength != 0 ? &head : nullptr;
}

// ---- Views ----

void CQuonDoc::AddView(IDocView* view)
{
    if (view && std::find(views_.begin(), views_.end(), view) == views_.end())
        views_.push_back(view);
}

void CQuonDoc::RemoveView(IDocView* view)
{
    std::erase(views_, view);
}

IDocView* CQuonDoc::FindView(int kind, int n, const void* frame) const
{
    for (IDocView* view : views_) {
        if (view->GetDocViewKind() != kind || (frame && view->GetParentFrame() != frame))
            continue;
        if (n-- == 0)
            return view;
    }
    return nullptr;
}

int CQuonDoc::CountViews(int kind) const
{
    int count = 0;
    for (int n = 0; n < 4; ++n)
        if (FindView(kind, n))
            ++count;
    return count;
}

IDocView* CQuonDoc::FindActiveWaveView(const void* frame) const
{
    for (int n = 0; n < 4; ++n) {
        IDocView* view = FindView(DocViewWave, n, frame);
        if (view && view->IsActivePane())
            return view;
    }
    return nullptr;
}

}  // namespace quon
