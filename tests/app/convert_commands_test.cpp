// The conversion commands end to end: a recording opened in the program, the command from its key, the
// dialog answered, the file on disk; batches over several files; interruption from the progress window.
#include "app/app_document.h"
#include "app/convert_commands.h"
#include "app/core/convert_options.h"
#include "app/doc_template.h"
#include "app/wave_batch_convert_dlg.h"
#include "app/wave_file_save_dlg.h"
#include "document/quon_doc.h"
#include "frame_fixture.h"
#include "platform/int_spin_edit.h"
#include "platform/progress_dlg.h"
#include "support/conversion_fixture.h"
#include "support/full_disk.h"

#include <QAbstractButton>
#include <QDir>
#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <QComboBox>
#include <QListWidget>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>

#include <sys/resource.h>
#include <unistd.h>

namespace quon::test {
namespace {

class ConvertCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        AppParts parts = ProgramParts(profile_, messages_, print_);
        frame_ = StartApp(app_, std::move(parts), {});
        ASSERT_TRUE(frame_);
        messages_.context = [this] { return app_->ProgressDlg().StatusText().toStdString(); };
        commands_ = app_->ConvertCommands();
        ASSERT_NE(commands_, nullptr);
        commands_->runFileDialog = [this](QFileDialog& d) {
            ++dialogRuns_;
            return onDialog_ ? onDialog_(d) : int(QDialog::Rejected);
        };
        commands_->openExternal = [this](const std::string& path) {
            opened_.push_back(path);
            return openResult_;
        };
        frame_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
    }
    void TearDown() override
    {
        profile_.WriteInt("Main", "ConfirmExit", 0);
        if (frame_)
            frame_->GetMdiArea()->closeAllSubWindows();
        sectionDoc_.reset();
        app_.reset();
    }

    std::string Path(const std::string& name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }
    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = Path(name);
        EXPECT_TRUE(WriteFile(path, bytes));
        return path;
    }
    // Opens a recording in the program's own window.
    IOpenDocument* Open(const std::string& path)
    {
        IOpenDocument* doc = app_->OpenDocumentFile(path);
        EXPECT_NE(doc, nullptr);
        return doc;
    }
    // A time-axis window over an open recording whose view shows the section `first`..`last`.
    void ShowSection(const std::string& path, std::int64_t first, std::int64_t last)
    {
        sectionDoc_ = CAppDocument::Open(path, *app_);
        ASSERT_NE(sectionDoc_, nullptr);
        view_.range = {0, 0, first, last, true};
        auto* child = new TestChild(FrameWave);
        child->m_view = &view_;
        frame_->GetMdiArea()->addSubWindow(child);
        child->show();
        frame_->GetMdiArea()->setActiveSubWindow(child);
        commands_->activeDocument = [this] { return sectionDoc_.get(); };
    }
    // The batch dialog answered with `names` from the recordings' folder into `folder`.
    void Answer(const std::vector<std::string>& names, const std::string& folder, int format,
                const QString& thinOut = QStringLiteral("1"))
    {
        onDialog_ = [=, this](QFileDialog& d) {
            auto& batch = static_cast<CWaveBatchConvertDlg&>(d);
            shownFormat_ = batch.FormatList()->currentText().toStdString();
            shownTitle_ = batch.windowTitle().toStdString() + "|" + batch.labelText(QFileDialog::Accept).toStdString();
            batch.setDirectory(dir_.path());
            QString typed;
            for (const std::string& n : names)
                typed += QStringLiteral("\"%1\" ").arg(QString::fromStdString(n));
            batch.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
            batch.FolderEdit()->setText(QString::fromStdString(folder));
            batch.FormatList()->setCurrentIndex(format);
            batch.ThinOutEdit()->findChild<QLineEdit*>()->setText(thinOut);
            batch.done(QDialog::Accepted);
            return batch.result();
        };
    }
    // The dialog answered with `path` and the type `filterIndex`.
    static int Accept(QFileDialog& d, const std::string& path, int filterIndex)
    {
        auto& save = static_cast<CWaveFileSaveDlg&>(d);
        save.selectNameFilter(save.nameFilters()[filterIndex - 1]);
        emit save.filterSelected(save.selectedNameFilter());
        save.selectFile(QString::fromStdString(path));
        save.done(QDialog::Accepted);
        return save.result();
    }

    QTemporaryDir dir_;
    MemoryProfile profile_;
    ScriptedMessages messages_;
    Log log_;
    FakePrtGraph print_{log_};
    std::unique_ptr<CQuonApp> app_;
    CMainFrame* frame_ = nullptr;
    CConvertCommands* commands_ = nullptr;
    std::function<int(QFileDialog&)> onDialog_;
    int dialogRuns_ = 0;
    std::vector<std::string> opened_;
    bool openResult_ = true;
    FakeWaveView view_;
    std::shared_ptr<CAppDocument> sectionDoc_;
    std::string shownFormat_;
    std::string shownTitle_;
};

TEST_F(ConvertCommandsTest, CommandStatesFollowTheActiveWindow)
{
    QAction* all = frame_->Action(ID_SAVE_CSV_ALL);
    QAction* cursors = frame_->Action(ID_SAVE_CSV_CURSORS);
    ASSERT_TRUE(all && cursors);
    struct Case {
        int kind;
        bool withSection;
        bool all, cursors;
    };
    const Case cases[] = {
        {FrameWave, false, true, false}, {FrameWave, true, true, true}, {FrameXy, false, true, false},
        {FrameLogging, false, true, true}, {FrameFft, false, false, false}, {FrameNone, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        frame_->GetMdiArea()->closeAllSubWindows();
        QMdiSubWindow* child = nullptr;
        if (c.kind == FrameXy) {
            child = new TestXyChild;
        } else if (c.kind != FrameNone) {
            auto* t = new TestChild(c.kind);
            view_.range.sectionShown = c.withSection;
            t->m_view = c.kind == FrameWave ? &view_ : nullptr;
            child = t;
        }
        if (child) {
            frame_->GetMdiArea()->addSubWindow(child);
            child->show();
            frame_->GetMdiArea()->setActiveSubWindow(child);
        }
        frame_->UpdateCommandUI();
        EXPECT_EQ(all->isEnabled(), c.all);
        EXPECT_EQ(cursors->isEnabled(), c.cursors);
    }
    // Between cursors without section cursors does nothing, even when called.
    frame_->GetMdiArea()->closeAllSubWindows();
    ShowSection(Write("A.MEM", Fixture6121("MEM")), 1, 3);
    view_.range.sectionShown = false;
    commands_->OnSaveCsvFile(ID_SAVE_CSV_CURSORS);
    frame_->OnCommand(ID_SAVE_CSV_CURSORS);
    EXPECT_EQ(dialogRuns_, 0);
    EXPECT_TRUE(frame_->Action(ID_BATCH_CONVERT)->isEnabled());
}

TEST_F(ConvertCommandsTest, CtrlSConvertsTheOpenRecordingAndStoresTheChoices)
{
    const std::string source = Write("A0001.MEM", Fixture6121("MEM"));
    ASSERT_TRUE(Open(source));
    AppSettings& s = app_->Settings();
    s.CsvSaveFormat = 2;
    s.CsvSaveThinOut = 4;
    s.CsvSaveTimeNotation = 1;
    s.CsvExecute = 0;
    const std::string output = Path("out/A0001.CSV");
    QDir().mkpath(QString::fromStdString(Path("out")));
    std::vector<std::string> filters;
    onDialog_ = [&](QFileDialog& d) {
        auto& save = static_cast<CWaveFileSaveDlg&>(d);
        EXPECT_EQ(save.windowTitle(), "Convert all");
        EXPECT_EQ(save.GetFilterIndex(), 3);
        EXPECT_EQ(save.TimeNotationList()->currentIndex(), 1);
        for (const QString& f : save.nameFilters())
            filters.push_back(f.toStdString());
        save.ThinOutLineEdit()->setText("1");
        save.TimeNotationList()->setCurrentIndex(0);
        save.OpenAfterBox()->setChecked(true);
        for (int row = 0; row < save.LogicList()->count(); ++row)
            save.LogicList()->item(row)->setCheckState(Qt::Checked);
        save.setDirectory(QString::fromStdString(Path("out")));
        return Accept(d, output, 1);
    };
    QTest::keyClick(frame_, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(dialogRuns_, 1);
    EXPECT_EQ(filters.size(), 3u);  // no binary type for Convert All
    EXPECT_EQ(ReadText(output), ConversionFixtureMemText(source));
    EXPECT_EQ(s.CsvSaveFormat, 0);
    EXPECT_EQ(s.CsvSaveFilterIndex, 1);
    EXPECT_EQ(s.CsvSaveFolder, Path("out"));
    EXPECT_EQ(s.CsvSaveThinOut, 1);
    EXPECT_EQ(s.CsvSaveTimeNotation, 0);
    EXPECT_EQ(s.CsvExecute, 1);
    EXPECT_EQ(opened_, std::vector<std::string>{output});
    EXPECT_TRUE(messages_.texts.empty()) << messages_.texts.front();

    // Opening the result fails: the user is told.
    openResult_ = false;
    onDialog_ = [&](QFileDialog& d) { return Accept(d, output, 1); };
    QTest::keyClick(frame_, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(messages_.texts, std::vector<std::string>{"Unable to execute."});

    // Cancel changes no setting, whatever was changed in the dialog.
    const AppSettings before = s;
    onDialog_ = [&](QFileDialog& d) {
        auto& save = static_cast<CWaveFileSaveDlg&>(d);
        save.ThinOutLineEdit()->setText("9");
        save.TimeNotationList()->setCurrentIndex(3);
        save.selectNameFilter(save.nameFilters()[2]);
        save.done(QDialog::Rejected);
        return save.result();
    };
    QTest::keyClick(frame_, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(s.CsvSaveFormat, before.CsvSaveFormat);
    EXPECT_EQ(s.CsvSaveThinOut, before.CsvSaveThinOut);
    EXPECT_EQ(s.CsvSaveTimeNotation, before.CsvSaveTimeNotation);
    EXPECT_EQ(s.CsvSaveFolder, before.CsvSaveFolder);
    EXPECT_EQ(s.CsvExecute, before.CsvExecute);
}

// The dialog run for real and answered from the keyboard: the type from its list, a name without an
// extension, Return. The type chosen decides the extension and the field separator.
TEST_F(ConvertCommandsTest, DialogAnsweredFromTheKeyboardWritesTheChosenType)
{
    const std::string source = Write("A0001.MEM", Fixture6121("MEM"));
    ASSERT_TRUE(Open(source));
    commands_->runFileDialog = nullptr;
    struct Case {
        int type;
        const char* file;
        char separator;
    };
    for (const Case c : {Case{1, "conv.csv", ','}, Case{2, "conv.txt", ' '}, Case{3, "conv.txt", '\t'}}) {
        SCOPED_TRACE(c.type);
        const std::string folder = Path("type" + std::to_string(c.type));
        QDir().mkpath(QString::fromStdString(folder));
        AppSettings& s = app_->Settings();
        s.CsvSaveFormat = 0;
        s.CsvSaveFolder = folder;
        s.CsvExecute = 0;
        bool answered = false;
        QTimer::singleShot(0, frame_, [&] {
            auto* dialog = qobject_cast<CWaveFileSaveDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(types, nullptr);
            for (int i = 1; i < c.type; ++i)
                QTest::keyClick(types, Qt::Key_Down);
            // The logic channels are not shown in the recording's header: ticked here.
            dialog->Tabs()->setCurrentIndex(1);
            for (int row = 0; row < dialog->LogicList()->count(); ++row)
                dialog->LogicList()->item(row)->setCheckState(Qt::Checked);
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->clear();
            QTest::keyClicks(name, QStringLiteral("conv"));
            QTest::keyClick(name, Qt::Key_Return);
            answered = true;
        });
        QTest::keyClick(frame_, Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(answered);
        std::string expected = ConversionFixtureMemText(source);
        std::replace(expected.begin(), expected.end(), ',', c.separator);
        EXPECT_EQ(ReadText(folder + "/" + c.file), expected);
        EXPECT_EQ(s.CsvSaveFormat, c.type - 1);
        EXPECT_EQ(s.CsvSaveFolder, folder);
        EXPECT_TRUE(messages_.texts.empty()) << messages_.texts.front();
        EXPECT_FALSE(app_->ProgressDlg().isVisible());
    }
}

// After "Convert All" and Save, the first recording's window came to the front instead of the one the
// user converted from.
TEST_F(ConvertCommandsTest, ConvertingKeepsTheWindowThatWasActive)
{
    ASSERT_TRUE(Open(Write("A0001.MEM", Fixture6121("MEM"))));
    ASSERT_TRUE(Open(Write("A0002.MEM", Fixture6121("MEM"))));
    QMdiArea* area = frame_->GetMdiArea();
    ASSERT_EQ(area->subWindowList().size(), 2);
    QMdiSubWindow* second = area->subWindowList().at(1);
    area->setActiveSubWindow(second);
    ASSERT_EQ(area->activeSubWindow(), second);
    commands_->runFileDialog = nullptr;
    AppSettings& s = app_->Settings();
    s.CsvSaveFormat = 0;
    s.CsvSaveFolder = dir_.path().toStdString();
    s.CsvExecute = 0;
    bool answered = false;
    QTimer::singleShot(0, frame_, [&] {
        auto* dialog = qobject_cast<CWaveFileSaveDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->clear();
        QTest::keyClicks(name, QStringLiteral("second"));
        QTest::keyClick(name, Qt::Key_Return);
        answered = true;
    });
    QTest::keyClick(frame_, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(answered);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(Path("second.csv"))));
    // The desktop gives the main window back its activation when the dialog and the progress window close.
    if (QApplication::activeWindow() != frame_)
        frame_->activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == frame_; }));
    QTest::qWait(50);  // the second window must stay in front: time for a wrong activation to arrive
    EXPECT_EQ(area->activeSubWindow(), second);
    EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).last(), second) << "it stays the front window";
}

// A recording long enough that its rows are formatted on several threads, converted from Ctrl+S in the
// seconds notation: every row's time is the C library's text of its time from the trigger, before and
// after the trigger and across every change of the exponent, and the rows come in order.
TEST_F(ConvertCommandsTest, LongRecordingWritesEveryRowsSecondsAsTheCLibraryDoes)
{
    constexpr int kRecords = 300000;
    constexpr int kTrigger = 1234;
    Recording6121 spec;
    spec.logicUnits.clear();
    spec.triggerPosition = kTrigger;
    for (int k = 0; k < kRecords; ++k)
        spec.records.push_back({static_cast<std::int16_t>(k), static_cast<std::int16_t>(-k)});
    ASSERT_TRUE(Open(Write("LONG.MEM", Make6121(spec).Build())));
    AppSettings& s = app_->Settings();
    s.CsvExecute = 0;
    const std::string output = Path("LONG.CSV");
    onDialog_ = [&](QFileDialog& d) {
        static_cast<CWaveFileSaveDlg&>(d).TimeNotationList()->setCurrentIndex(ConvertTimeSeconds);
        return Accept(d, output, 1);
    };
    QTest::keyClick(frame_, Qt::Key_S, Qt::ControlModifier);
    const std::string text = ReadText(output);
    std::size_t at = text.find("\r\n", text.find("\"Time[s]\"")) + 2;
    int row = 0;
    for (; at < text.size(); ++row) {
        const std::size_t comma = text.find(',', at);
        const std::size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        double time = static_cast<double>(row - kTrigger) * 1e-5;  // the recording's period
        if (std::fabs(time) < 1e-10)
            time = 0.0;
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.8e", time);
        std::string reference = expected;
        reference.insert(reference.size() - 2, "0");  // three exponent digits
        ASSERT_EQ(text.substr(at, comma - at), reference) << "row " << row;
        at = end + 2;
    }
    EXPECT_EQ(row, kRecords);
    EXPECT_TRUE(messages_.texts.empty());
}

TEST_F(ConvertCommandsTest, TheOpenRecordingIsNeverTheOutput)
{
    const std::string source = Write("A0001.MEM", Fixture6121("MEM"));
    const std::string original = ReadText(source);
    ShowSection(source, 1, 3);
    struct Case {
        int type;
        std::string chosen;
    };
    // The last reaches the recording only once the placeholder extension becomes the function's own.
    for (const Case& c : {Case{1, source}, Case{4, source}, Case{4, Path("A0001.$_$")}}) {
        SCOPED_TRACE(c.type);
        messages_.texts.clear();
        onDialog_ = [&](QFileDialog& d) { return Accept(d, c.chosen, c.type); };
        commands_->OnSaveCsvFile(ID_SAVE_CSV_CURSORS);
        EXPECT_EQ(messages_.texts, std::vector<std::string>{"Failed to open the file.\n\n" + source});
        EXPECT_EQ(ReadText(source), original);
    }
}

TEST_F(ConvertCommandsTest, BinaryExtractTakesTheFunctionsExtensionAndAsksBeforeReplacing)
{
    const std::string source = Write("A0001.MEM", Fixture6121("MEM"));
    ShowSection(source, 1, 3);
    std::size_t types = 0;
    QString title;
    onDialog_ = [&](QFileDialog& d) {
        types = static_cast<std::size_t>(d.nameFilters().size());
        title = d.windowTitle();
        return Accept(d, Path("PART.$_$"), 4);
    };
    commands_->OnSaveCsvFile(ID_SAVE_CSV_CURSORS);
    EXPECT_EQ(types, 4u);
    EXPECT_EQ(title, "Convert between cursors");
    EXPECT_FALSE(FileExists(Path("PART.$_$")));
    const std::string extract = ReadText(Path("PART.MEM"));
    ASSERT_FALSE(extract.empty());
    EXPECT_EQ(extract.substr(12 * 6, 2), std::string("3\0", 2));  // three samples
    EXPECT_EQ(app_->Settings().CsvSaveFormat, CsvFormatBinary);
    EXPECT_TRUE(messages_.texts.empty());

    // The target now exists: the question comes first, and Cancel writes nothing.
    ASSERT_TRUE(WriteFile(Path("PART.MEM"), {'o', 'l', 'd'}));
    messages_.answers = {MsgAnswer::Cancel};
    commands_->OnSaveCsvFile(ID_SAVE_CSV_CURSORS);
    EXPECT_EQ(messages_.texts, std::vector<std::string>{Path("PART.MEM") +
                                                        " already exists.\nDo you want to replace it?"});
    EXPECT_EQ(ReadText(Path("PART.MEM")), "old");

    // A joined document offers no binary type.
    sectionDoc_->GetQuonDoc()->Synthesized = 1;
    onDialog_ = [&](QFileDialog& d) {
        types = static_cast<std::size_t>(d.nameFilters().size());
        return int(QDialog::Rejected);
    };
    commands_->OnSaveCsvFile(ID_SAVE_CSV_CURSORS);
    EXPECT_EQ(types, 3u);
}

// A joined recording opened from its file is as joined as one the synthesis made: Ctrl+Shift+S between
// its section cursors offers the text types only.
TEST_F(ConvertCommandsTest, JoinedFileOpenedFromDiskOffersNoBinaryType)
{
    Recording6121 source;
    source.records = {{1, 2}, {3, 4}, {5, 6}};
    const std::vector<Recording6121> sources = {source, source};
    ShowSection(Write("JOINED.HPW", MakeJoined6121(sources, 8, 3).Build()), 0, 2);
    ASSERT_EQ(sectionDoc_->GetQuonDoc()->Synthesized, 0);
    QStringList types;
    onDialog_ = [&](QFileDialog& d) {
        types = d.nameFilters();
        return int(QDialog::Rejected);
    };
    QTest::keyClick(frame_, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dialogRuns_, 1);
    EXPECT_EQ(types.size(), 3);
    for (const QString& type : types)
        EXPECT_FALSE(type.contains("Binary", Qt::CaseInsensitive)) << type.toStdString();
}

// ---- Batch ----

class BatchCommandTest : public ConvertCommandsTest {};

TEST_F(BatchCommandTest, TakenNamesGetTheNextFreeNumber)
{
    Write("X.MEM", Fixture6121("MEM"));
    const std::string out = Path("out");
    QDir().mkpath(QString::fromStdString(out));
    ASSERT_TRUE(WriteFile(out + "/X.CSV", {'a'}));
    ASSERT_TRUE(WriteFile(out + "/X-000.CSV", {'b'}));
    app_->Settings().CsvSaveFormat = CsvFormatBinary;
    Answer({"X.MEM"}, out, 0);
    QTest::keyClick(frame_, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(shownFormat_, "CSV(Comma separated)");
    EXPECT_EQ(shownTitle_, "Batch conversion|Convert...");
    EXPECT_EQ(ReadText(out + "/X-001.CSV"), ConversionFixtureMemText(Path("X.MEM")));
    EXPECT_EQ(ReadText(out + "/X.CSV"), "a");
    EXPECT_TRUE(messages_.texts.empty());
    EXPECT_EQ(app_->Settings().CsvSaveFolder, out);
    EXPECT_EQ(app_->Settings().WaveLoadFolder, dir_.path().toStdString());
}

// A name under which a link lies, also one that leads nowhere, was taken for a free one: the batch wrote
// through a link of the user's own onto the name it leads to, and onto another user's link it failed. Such
// a name is taken; the batch goes on to the next number.
TEST_F(BatchCommandTest, ANameWithALinkUnderItIsNoFreeName)
{
    Write("X.MEM", Fixture6121("MEM"));
    const std::string out = Path("out");
    QDir().mkpath(QString::fromStdString(out));
    std::filesystem::create_symlink("elsewhere.csv", out + "/X.CSV");
    std::filesystem::create_symlink("gone/nowhere.csv", out + "/X-000.CSV");
    // Another user's, where the test may make one.
    if (::geteuid() == 0) {
        ASSERT_EQ(::lchown((out + "/X-000.CSV").c_str(), 4242, 4242), 0);
    }
    app_->Settings().CsvSaveFormat = CsvFormatBinary;
    Answer({"X.MEM"}, out, 0);
    QTest::keyClick(frame_, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(ReadText(out + "/X-001.CSV"), ConversionFixtureMemText(Path("X.MEM")));
    EXPECT_FALSE(std::filesystem::exists(out + "/elsewhere.csv"));
    for (const char* link : {"/X.CSV", "/X-000.CSV"})
        EXPECT_TRUE(std::filesystem::is_symlink(out + link)) << link;
    EXPECT_TRUE(messages_.texts.empty()) << messages_.texts.front();
}

TEST_F(BatchCommandTest, TextFormatsWriteTxtFiles)
{
    Write("X.MEM", Fixture6121("MEM"));
    for (int format : {1, 2}) {
        const std::string out = Path("out" + std::to_string(format));
        QDir().mkpath(QString::fromStdString(out));
        Answer({"X.MEM"}, out, format);
        commands_->OnBatchConvert();
        const std::string text = ReadText(out + "/X.TXT");
        EXPECT_NE(text.find(format == 1 ? "\"Time[s]\" \"CH1[V]\"" : "\"Time[s]\"\t\"CH1[V]\""), std::string::npos);
        EXPECT_EQ(app_->Settings().CsvSaveFormat, format);
    }
}

TEST_F(BatchCommandTest, IntervalOutOfRangeConvertsNothing)
{
    Write("X.MEM", Fixture6121("MEM"));
    app_->Settings().CsvSaveThinOut = 3;
    Answer({"X.MEM"}, Path(""), 0, QStringLiteral("10001"));
    commands_->OnBatchConvert();
    EXPECT_EQ(messages_.texts, std::vector<std::string>{"Enter any value from 1 to 10000 for thinout count."});
    EXPECT_FALSE(FileExists(Path("X.CSV")));
    EXPECT_EQ(app_->Settings().CsvSaveThinOut, 3);
}

TEST_F(BatchCommandTest, NonRecordingReportedAndTheOthersConverted)
{
    Write("A.MEM", Fixture6121("MEM"));
    Write("B.MEM", Fixture6121("MEM"));
    ASSERT_TRUE(WriteFile(Path("C.MEM"), Bytes(600, 'x')));
    const std::string out = Path("out");
    QDir().mkpath(QString::fromStdString(out));
    Answer({"A.MEM", "B.MEM", "C.MEM"}, out, 0);
    commands_->OnBatchConvert();
    EXPECT_EQ(ReadText(out + "/A.CSV"), ConversionFixtureMemText(Path("A.MEM")));
    EXPECT_EQ(ReadText(out + "/B.CSV"), ConversionFixtureMemText(Path("B.MEM")));
    ASSERT_EQ(messages_.texts.size(), 2u);
    EXPECT_EQ(messages_.texts[0].rfind("This file is not a waveform file.", 0), 0u) << messages_.texts[0];
    // "Unable to convert any files." was false: two were.
    EXPECT_EQ(messages_.texts[1], "Unable to convert some files.\n\nThe following files were converted:\n" + out +
                                      "/A.CSV\n" + out + "/B.CSV\n\nThe following files were not converted:\n" + Path("C.MEM"));
    // The window still showed the second file when the third was refused.
    EXPECT_EQ(messages_.contexts[0], "Converting...(2/3)");
}

// A recording shorter on disk than its header states (an interrupted copy) was converted without a word.
// The batch converts its whole records, as the open and Convert All count them, names it once, and
// converts the files around it as before.
TEST_F(BatchCommandTest, AShortRecordingIsNamedAndItsWholeRecordsConverted)
{
    constexpr int kHeld = 6;
    const std::string shortPath = Path("B.MEM");
    Write("A.MEM", Fixture6121("MEM"));
    Write("C.MEM", Fixture6121("MEM"));
    const std::string whole = Path("whole");
    const std::string out = Path("out");
    QDir().mkpath(QString::fromStdString(whole));
    QDir().mkpath(QString::fromStdString(out));
    // What the records it holds give as a recording that states no more.
    Write("B.MEM", Counting6121(kHeld));
    Answer({"B.MEM"}, whole, 0);
    QTest::keyClick(frame_, Qt::Key_B, Qt::ControlModifier);
    ASSERT_TRUE(messages_.texts.empty()) << messages_.texts.front();
    // Ten records stated, six whole ones and part of the seventh held.
    Bytes cut = Counting6121(kHeld, 10);
    cut.insert(cut.end(), {0x00, 0x07});
    Write("B.MEM", cut);

    Answer({"A.MEM", "B.MEM", "C.MEM"}, out, 0);
    QTest::keyClick(frame_, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(messages_.texts, std::vector<std::string>{std::string(kFewerSamplesText) + "\n\n" + shortPath});
    EXPECT_EQ(ReadText(out + "/B.CSV"), ReadText(whole + "/B.CSV"));
    EXPECT_EQ(ReadText(out + "/A.CSV"), ConversionFixtureMemText(Path("A.MEM")));
    EXPECT_EQ(ReadText(out + "/C.CSV"), ConversionFixtureMemText(Path("C.MEM")));
}

// ---- A full disk ----

// A full disk kept the rows a conversion had written, the last of them cut inside a number; "The disk is
// full." named no file, and a batch then said "Unable to convert any files." of a file it had kept. The kept
// file ends with its last whole row, the message names it and says what it holds, the batch says which files
// it kept, and a file already there stays as it was.
class FullDiskConvertTest : public ConvertCommandsTest {
protected:
    static constexpr rlim_t kRoom = 100000;
    // `kept` is `complete` up to its last whole row within the room the full disk leaves.
    static void ExpectWholeRowsOf(const std::string& complete, const std::string& kept)
    {
        ASSERT_GT(complete.size(), kRoom);
        EXPECT_EQ(kept.size(), complete.rfind("\r\n", kRoom - 2) + 2);
        EXPECT_TRUE(complete.starts_with(kept));
    }
};

// The box said only "The disk is full." and the path, whether the file held the rows converted before or
// nothing at all.
TEST_F(FullDiskConvertTest, CtrlSSaysWhatTheFileKeeps)
{
    ASSERT_TRUE(Open(Write("A.MEM", Counting6121(40000))));
    const std::string complete = Path("complete.CSV");
    onDialog_ = [&](QFileDialog& d) { return Accept(d, complete, 1); };
    QTest::keyClick(frame_, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(messages_.texts.empty()) << messages_.texts.front();
    struct Case {
        const char* name;
        rlim_t room;
        bool kept;
    };
    for (const Case& c : {Case{"kept.CSV", kRoom, true}, Case{"none.CSV", 0, false}}) {
        SCOPED_TRACE(c.name);
        messages_.texts.clear();
        const std::string path = Path(c.name);
        onDialog_ = [&](QFileDialog& d) { return Accept(d, path, 1); };
        {
            const FullDisk full(c.room);
            ASSERT_TRUE(full.IsSet());
            QTest::keyClick(frame_, Qt::Key_S, Qt::ControlModifier);
        }
        if (c.kept) {
            EXPECT_EQ(messages_.texts, std::vector<std::string>{
                                           "The disk is full.\n\nThe rows converted before a failure were kept in:\n" + path});
            ExpectWholeRowsOf(ReadText(complete), ReadText(path));
        } else {
            EXPECT_EQ(messages_.texts, std::vector<std::string>{"The disk is full.\n\n" + path + "\n\nThe file was not written."});
            EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));
        }
    }
}

// The batch went on after the full disk with one more box a file, and its last box said "Unable to
// convert any files." after converting some. It stops at the full disk and its one box says what became
// of every file: converted, kept in part, not converted.
TEST_F(FullDiskConvertTest, ABatchStopsAtTheFullDiskAndSaysWhatBecameOfEachFile)
{
    Write("A.MEM", Counting6121(40000));
    Write("B.MEM", Fixture6121("MEM"));
    Write("C.MEM", Fixture6121("MEM"));
    Write("D.MEM", Fixture6121("MEM"));
    const std::string whole = Path("whole");
    const std::string out = Path("out");
    QDir().mkpath(QString::fromStdString(whole));
    QDir().mkpath(QString::fromStdString(out));
    Answer({"A.MEM"}, whole, 0);
    QTest::keyClick(frame_, Qt::Key_B, Qt::ControlModifier);
    ASSERT_TRUE(messages_.texts.empty()) << messages_.texts.front();
    ASSERT_TRUE(WriteFile(out + "/A.CSV", {'o', 'l', 'd'}));
    Answer({"B.MEM", "A.MEM", "C.MEM", "D.MEM"}, out, 0);
    {
        const FullDisk full(kRoom);
        ASSERT_TRUE(full.IsSet());
        QTest::keyClick(frame_, Qt::Key_B, Qt::ControlModifier);
    }
    const std::string kept = out + "/A-000.CSV";
    EXPECT_EQ(messages_.texts, std::vector<std::string>{"The disk is full.\n\n"
                                                        "The following files were converted:\n" + out + "/B.CSV\n\n"
                                                        "The rows converted before a failure were kept in:\n" + kept + "\n\n"
                                                        "The following files were not converted:\n" +
                                                        Path("C.MEM") + "\n" + Path("D.MEM")});
    EXPECT_EQ(ReadText(out + "/B.CSV"), ConversionFixtureMemText(Path("B.MEM")));
    ExpectWholeRowsOf(ReadText(whole + "/A.CSV"), ReadText(kept));
    EXPECT_EQ(ReadText(out + "/A.CSV"), "old");
    EXPECT_EQ(QDir(QString::fromStdString(out)).entryList(QDir::Files).join(' ').toStdString(), "A-000.CSV A.CSV B.CSV");
}

// ---- Interruption ----

class InterruptTest : public ConvertCommandsTest {
protected:
    bool eventFilter(QObject* watched, QEvent* event)
    {
        // Cancel clicked the moment the window shows, before the job has written its first row (or what
        // the test does instead).
        if (watched == &app_->ProgressDlg() && event->type() == QEvent::Show) {
            if (onShow_)
                onShow_();
            else
                app_->ProgressDlg().findChild<QAbstractButton*>(QStringLiteral("cancel"))->click();
            return false;
        }
        if (event->type() == QEvent::Timer && static_cast<QTimerEvent*>(event)->timerId() == timerId_) {
            ++ticks_;
            if (app_->ProgressDlg().isVisible()) {
                ++ticksWhileRunning_;
                if (QApplication::activeModalWidget() == &app_->ProgressDlg())
                    ++ticksBehindModal_;
            }
        }
        return false;
    }
    // Converts a long recording; Cancel is clicked as soon as the conversion runs.
    std::string ConvertWithCancel(MsgAnswer answer)
    {
        const std::string source = Write("LONG.MEM", Counting6121(kRecords));
        EXPECT_TRUE(Open(source));
        messages_.answers = {answer};
        const std::string output = Path("LONG.CSV");
        onDialog_ = [&](QFileDialog& d) {
            static_cast<CWaveFileSaveDlg&>(d).TimeNotationList()->setCurrentIndex(ConvertTimePoint);
            timerId_ = frame_->startTimer(1);
            return Accept(d, output, 1);
        };
        Watched([this] { QTest::keyClick(frame_, Qt::Key_S, Qt::ControlModifier); });
        return ReadText(output);
    }
    // `command` run with the progress window and the main window watched.
    void Watched(const std::function<void()>& command)
    {
        Filter filter{*this};
        frame_->installEventFilter(&filter);
        app_->ProgressDlg().installEventFilter(&filter);
        command();
        app_->ProgressDlg().removeEventFilter(&filter);
        frame_->removeEventFilter(&filter);
        if (timerId_)
            frame_->killTimer(timerId_);
    }
    static std::vector<std::string> Rows(const std::string& text)
    {
        std::vector<std::string> rows;
        const std::size_t titles = text.find("\"Point\"");
        std::istringstream in(text.substr(text.find("\r\n", titles) + 2));
        for (std::string row; std::getline(in, row);)
            rows.push_back(row);
        return rows;
    }
    // The rows of an interrupted conversion: some, numbered from 0 without a gap, and not all.
    static void ExpectInterruptedRows(const std::string& text)
    {
        const std::vector<std::string> rows = Rows(text);
        ASSERT_GT(rows.size(), 1000u);
        EXPECT_LT(rows.size(), static_cast<std::size_t>(kRecords));
        for (std::size_t k : {std::size_t{0}, rows.size() - 1})
            EXPECT_EQ(rows[k].substr(0, rows[k].find(',')), std::to_string(k)) << rows[k];
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    }
    struct Filter final : QObject {
        explicit Filter(InterruptTest& t) : test(t) {}
        bool eventFilter(QObject* o, QEvent* e) override { return test.eventFilter(o, e); }
        InterruptTest& test;
    };

    static constexpr int kRecords = 300000;
    std::function<void()> onShow_;
    int timerId_ = 0;
    int ticks_ = 0;
    int ticksWhileRunning_ = 0;
    int ticksBehindModal_ = 0;
};

TEST_F(InterruptTest, OkKeepsTheHeaderAndTheRowsWrittenSoFar)
{
    const std::string text = ConvertWithCancel(MsgAnswer::Ok);
    ASSERT_EQ(messages_.texts, std::vector<std::string>{"Interrupt processing?"});
    ExpectInterruptedRows(text);
    EXPECT_FALSE(app_->ProgressDlg().isVisible());
    EXPECT_TRUE(frame_->isEnabled());
}

TEST_F(InterruptTest, CancelLetsTheConversionFinish)
{
    const std::string text = ConvertWithCancel(MsgAnswer::Cancel);
    ASSERT_EQ(messages_.texts, std::vector<std::string>{"Interrupt processing?"});
    const std::vector<std::string> rows = Rows(text);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kRecords));
    EXPECT_EQ(rows.back().substr(0, 7), "299999,");
    // The other windows' timers ran while the rows were written, and no input reached them meanwhile.
    EXPECT_GT(ticksWhileRunning_, 0);
    EXPECT_EQ(ticksBehindModal_, ticksWhileRunning_);
}

// ---- Ended from outside ----

// A signal (the end without asking) while a conversion runs stops it as Cancel confirmed with OK does:
// nothing is asked, the header and the rows written so far are kept, nothing else is left beside the
// output, and the program then ends. It went on to the last row before.
class EndDuringConversionTest : public InterruptTest {
protected:
    void SetUp() override
    {
        InterruptTest::SetUp();
        // A question the end meets is cancelled with its box.
        messages_.answers = {MsgAnswer::Cancel, MsgAnswer::Cancel};
    }
    // What the folder holds besides `kept` and the recordings' view settings.
    QStringList Others(const QStringList& kept) const
    {
        QStringList others;
        for (const QString& name : QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            if (!kept.contains(name) && !name.endsWith(QStringLiteral(".HPS")))
                others << name;
        return others;
    }
    void ExpectTheProgramEnds()
    {
        EXPECT_FALSE(app_->ProgressDlg().isVisible());
        EXPECT_TRUE(QTest::qWaitFor([this] { return !frame_->isVisible(); }, 10000));
    }
};

TEST_F(EndDuringConversionTest, EndWhileItRunsStopsItWithoutAsking)
{
    onShow_ = [this] { app_->EndWithoutAsking(); };
    const std::string text = ConvertWithCancel(MsgAnswer::Cancel);
    EXPECT_TRUE(messages_.texts.empty()) << messages_.texts.front();
    ExpectInterruptedRows(text);
    EXPECT_EQ(Others({"LONG.MEM", "LONG.CSV"}), QStringList());
    ExpectTheProgramEnds();
}

TEST_F(EndDuringConversionTest, EndWhileInterruptProcessingIsAskedAnswersItOk)
{
    // Cancel pressed; the end comes while the question shows and cancels its box.
    messages_.context = [this] {
        app_->EndWithoutAsking();
        return std::string();
    };
    const std::string text = ConvertWithCancel(MsgAnswer::Cancel);
    EXPECT_EQ(messages_.texts, std::vector<std::string>{"Interrupt processing?"});
    ExpectInterruptedRows(text);
    EXPECT_EQ(Others({"LONG.MEM", "LONG.CSV"}), QStringList());
    ExpectTheProgramEnds();
}

TEST_F(EndDuringConversionTest, EndStopsABatchInItsFirstFileAndBeginsNoOther)
{
    Write("A.MEM", Counting6121(kRecords));
    Write("B.MEM", Counting6121(kRecords));
    const std::string out = Path("out");
    QDir().mkpath(QString::fromStdString(out));
    app_->Settings().CsvSaveTimeNotation = ConvertTimePoint;
    Answer({"A.MEM", "B.MEM"}, out, 0);
    onShow_ = [this] { app_->EndWithoutAsking(); };
    Watched([this] { QTest::keyClick(frame_, Qt::Key_B, Qt::ControlModifier); });
    EXPECT_TRUE(messages_.texts.empty()) << messages_.texts.front();
    ExpectInterruptedRows(ReadText(out + "/A.CSV"));
    EXPECT_EQ(QDir(QString::fromStdString(out)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"A.CSV"});
    ExpectTheProgramEnds();
}

// A binary extract has no Cancel of its own; the end stops it all the same, and the destination stays as
// it was.
TEST_F(EndDuringConversionTest, EndStopsABinaryExtractAndLeavesTheDestinationAsItWas)
{
    ShowSection(Write("A0001.MEM", Counting6121(kRecords)), 0, kRecords - 1);
    ASSERT_TRUE(WriteFile(Path("PART.MEM"), {'o', 'l', 'd'}));
    messages_.answers = {MsgAnswer::Ok};  // replace it
    onDialog_ = [this](QFileDialog& d) { return Accept(d, Path("PART.$_$"), 4); };
    onShow_ = [this] { app_->EndWithoutAsking(); };
    Watched([this] { commands_->OnSaveCsvFile(ID_SAVE_CSV_CURSORS); });
    EXPECT_EQ(messages_.texts.size(), 1u);  // only the question before it began
    EXPECT_TRUE(ReadText(Path("PART.MEM")) == "old") << "replaced";
    EXPECT_EQ(Others({"A0001.MEM", "PART.MEM"}), QStringList());
    ExpectTheProgramEnds();
}

}  // namespace
}  // namespace quon::test
