/*
 * Checks which views and tool windows a document's change notices reach, in what order and with
 * what arguments. Fake views and tool windows append the calls they record to one shared log under
 * their own names, so a single comparison covers the order across both groups. The fixture adds
 * five views to a document whose host hands out the recording tool windows; a test calls the
 * document, then compares the log, clearing it before the next case. Setting the host's tool
 * pointer to null plays a program without a main window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/quon_doc.h"
#include "document_fixture.h"

namespace quon::test {
namespace {

using Log = std::vector<std::string>;

// A view that writes every broadcast call it receives into the shared log under its own name.
struct LoggingView final : IDocView {
    LoggingView(Log& log, std::string name, int kind) : log(log), name(std::move(name)), kind(kind) {}
    int GetDocViewKind() const override { return kind; }
    const void* GetParentFrame() const override { return nullptr; }
    bool IsActivePane() const override { return false; }
    void RefreshView(int hint) override { Put("RefreshView " + std::to_string(hint)); }
    void RedrawTitle() override { Put("RedrawTitle"); }
    void ResetFromHeader(int first, bool relayout, bool redraw) override
    {
        // The arguments follow one another without separators: first 0 with relayout and redraw
        // both true is logged as "ResetFromHeader 011".
        Put("ResetFromHeader " + std::to_string(first) + std::to_string(relayout) + std::to_string(redraw));
    }
    void ReloadFromHeader(int first, bool redraw) override
    {
        Put("ReloadFromHeader " + std::to_string(first) + std::to_string(redraw));
    }
    void UpdateCursorRow(int cursor) override { Put("UpdateCursorRow " + std::to_string(cursor)); }
    void UpdateSectionRows(int k) override { Put("UpdateSectionRows " + std::to_string(k)); }
    void UpdateColumnTitles() override { Put("UpdateColumnTitles"); }
    void RedrawAllItems() override { Put("RedrawAllItems"); }
    void RepaintNow() override { Put("RepaintNow"); }
    void Put(const std::string& call) { log.push_back(name + " " + call); }

    // Held by reference, so the log has to outlive the view.
    Log& log;
    std::string name;
    int kind;
};

// One recorder per tool window; every call goes into the shared log with the window's name.
struct Recorder {
    // Null until RecordingTools fills it in; Put dereferences it unchecked, so a window used
    // outside that set needs its log assigned first.
    Log* log = nullptr;
    std::string name;
    void Put(const std::string& call) const { log->push_back(name + " " + call); }
    // Brings its own leading space, so the flag can be appended straight to the call's name, as in
    // "UpdateContents 1".
    static std::string B(bool b) { return b ? " 1" : " 0"; }
};
struct Csr final : ICsrDlg, Recorder {
    void UpdateContents(bool force) override { Put("UpdateContents" + B(force)); }
    void UpdateValues() override { Put("UpdateValues"); }
    void UpdateRowColors() override { Put("UpdateRowColors"); }
    void UpdateRowLabels() override { Put("UpdateRowLabels"); }
};
struct Volt final : IVoltCsrDlg, Recorder {
    void UpdateContents() override { Put("UpdateContents"); }
    void UpdateValues() override { Put("UpdateValues"); }
};
struct Rng final : IRngCsrDlg, Recorder {
    void UpdateContents() override { Put("UpdateContents"); }
};
struct Info final : IInfoDlg, Recorder {
    void UpdateContents(bool force) override { Put("UpdateContents" + B(force)); }
    void UpdateComments() override { Put("UpdateComments"); }
};
struct Srch final : ISrchDlg, Recorder {
    void UpdateContents(bool force) override { Put("UpdateContents" + B(force)); }
    void UpdateRowLabels() override { Put("UpdateRowLabels"); }
    void UpdateLevelRowColors() override { Put("UpdateLevelRowColors"); }
};
struct Calc final : ICalcDlg, Recorder {
    void UpdateContents() override { Put("UpdateContents"); }
    void UpdateRowLabels() override { Put("UpdateRowLabels"); }
};
struct ChSet final : IChSetDlg, Recorder {
    void UpdateChannelList(bool rebuild) override { Put("UpdateChannelList" + B(rebuild)); }
    void RefreshWaveRows() override { Put("RefreshWaveRows"); }
    void RefreshXyRows() override { Put("RefreshXyRows"); }
    void RefreshWavePage() override { Put("RefreshWavePage"); }
    // The four row selections leave no trace in the log, so a broadcast that made one would not
    // fail a test here.
    void SelectAnalogRow(int) override {}
    void SelectPulseRow(int) override {}
    void SelectLogicRow(int) override {}
    void SelectXyRow(int) override {}
};
struct XyCsr final : IXyCsrDlg, Recorder {
    void UpdateFromActiveView() override { Put("UpdateFromActiveView"); }
    void RefreshValues() override { Put("RefreshValues"); }
};

// Owns one recording window of each kind and hands out their addresses, so the set must live as
// long as a document may ask for its tool windows.
class RecordingTools final : public IToolDlgSet {
public:
    explicit RecordingTools(Log& log)
    {
        // Both arrays run in the same order, since the index alone ties a window to its name. A
        // new window needs an entry in each and a higher loop bound; otherwise its log stays null.
        Recorder* all[] = {&csr, &volt, &rng, &info, &srch, &calc, &chSet, &xy};
        const char* names[] = {"Csr", "VoltCsr", "RngCsr", "Info", "Srch", "Calc", "ChSet", "XyCsr"};
        for (int i = 0; i < 8; ++i) {
            all[i]->log = &log;
            all[i]->name = names[i];
        }
    }
    ICsrDlg* GetCsrDlg() override { return &csr; }
    IVoltCsrDlg* GetVoltCsrDlg() override { return &volt; }
    IRngCsrDlg* GetRngCsrDlg() override { return &rng; }
    IInfoDlg* GetInfoDlg() override { return &info; }
    ISrchDlg* GetSrchDlg() override { return &srch; }
    ICalcDlg* GetCalcDlg() override { return &calc; }
    IChSetDlg* GetChSetDlg() override { return &chSet; }
    IXyCsrDlg* GetXyCsrDlg() override { return &xy; }

    Csr csr;
    Volt volt;
    Rng rng;
    Info info;
    Srch srch;
    Calc calc;
    ChSet chSet;
    XyCsr xy;
};

// Lets a test choose the tool windows the document finds, or take them away in the middle of a
// test, because the pointer is read again on each request.
class BroadcastHost final : public TestHost {
public:
    IToolDlgSet* GetToolDlgs() override { return tools; }
    IToolDlgSet* tools = nullptr;  // null: no main window
};

// The views are added in the constructor body, when the members they point to already exist, and
// log_ holds only what the test itself sets off unless adding a view broadcasts something.
class DocumentBroadcast : public ::testing::Test {
protected:
    DocumentBroadcast()
    {
        host_.tools = &tools_;
        for (IDocView* v : Views())
            doc_.AddView(v);
    }
    // The views are declared after doc_ and so are destroyed before it. Removing them in this
    // body, while both sides are still alive, keeps the document from holding pointers to dead
    // views.
    ~DocumentBroadcast() override
    {
        for (IDocView* v : Views())
            doc_.RemoveView(v);
    }

    // The kinds are mixed on purpose of order: the logging view stands between two wave views, so
    // the expected logs show that views are called in the order they were added and not grouped by
    // kind.
    std::vector<IDocView*> Views() { return {&wave1_, &logging_, &fft_, &wave2_, &xy_}; }

    // Members are built in this order: the log comes before the tools and views that bind to it,
    // and the host before the document that is given it.
    Log log_;
    RecordingTools tools_{log_};
    BroadcastHost host_;
    CQuonDoc doc_{host_};
    LoggingView wave1_{log_, "wave1", DocViewWave};
    LoggingView logging_{log_, "logging", DocViewLogging};
    // A kind that none of the tested broadcasts addresses; a line starting with "fft" in the log
    // would make the comparison fail.
    LoggingView fft_{log_, "fft", 3};
    LoggingView wave2_{log_, "wave2", DocViewWave};
    LoggingView xy_{log_, "xy", DocViewXy};
};

TEST_F(DocumentBroadcast, ScalingChangeReachesViewsThenFiveToolWindows)
{
    doc_.OnChannelScalingChanged();
    EXPECT_EQ(log_, (Log{"wave1 RefreshView 10", "logging UpdateColumnTitles", "logging RedrawAllItems",
                         "wave2 RefreshView 10", "xy RefreshView 10", "Csr UpdateRowLabels", "Calc UpdateRowLabels",
                         "ChSet RefreshWaveRows", "Srch UpdateRowLabels", "Info UpdateComments"}));
}

TEST_F(DocumentBroadcast, WithoutMainWindowOnlyViewsHearIt)
{
    // The constructor has already set the tools, so this takes them away from a document that has
    // its views.
    host_.tools = nullptr;
    doc_.OnChannelScalingChanged();
    EXPECT_EQ(log_, (Log{"wave1 RefreshView 10", "logging UpdateColumnTitles", "logging RedrawAllItems",
                         "wave2 RefreshView 10", "xy RefreshView 10"}));
    log_.clear();
    // Hints 0 to 9 are the ones that do refresh tool windows when there are any, so an empty log
    // here comes from the missing main window.
    for (int hint = 0; hint < 10; ++hint)
        doc_.UpdateToolDlgs(hint);
    doc_.UpdateCsrDlg();
    doc_.UpdateVoltCsrDlg();
    doc_.UpdateXyCsrDlg();
    EXPECT_TRUE(log_.empty());
}

// Hints 0 and 8 reach the same eight windows in the same order and differ only in the flag passed
// to four of them, 1 against 0. Hints 10, 12 and -1 reach no tool window.
TEST_F(DocumentBroadcast, HintsChooseTheToolWindowRefreshes)
{
    const struct {
        int hint;
        Log calls;
    } cases[] = {
        {0, {"Csr UpdateContents 1", "VoltCsr UpdateContents", "RngCsr UpdateContents", "Calc UpdateContents",
             "ChSet UpdateChannelList 1", "Srch UpdateContents 1", "XyCsr UpdateFromActiveView",
             "Info UpdateContents 1"}},
        {1, {"Csr UpdateContents 1", "VoltCsr UpdateContents", "ChSet RefreshWaveRows", "Srch UpdateContents 1"}},
        {2, {"ChSet RefreshXyRows", "XyCsr UpdateFromActiveView"}},
        {3, {"ChSet RefreshWavePage"}},
        {4, {"ChSet RefreshWavePage"}},
        {5, {"Csr UpdateValues"}},
        {6, {"Csr UpdateRowColors", "ChSet RefreshWaveRows", "Srch UpdateLevelRowColors", "Info UpdateContents 1"}},
        {7, {"ChSet RefreshXyRows", "Srch UpdateContents 1", "Info UpdateContents 1"}},
        {8, {"Csr UpdateContents 0", "VoltCsr UpdateContents", "RngCsr UpdateContents", "Calc UpdateContents",
             "ChSet UpdateChannelList 0", "Srch UpdateContents 0", "XyCsr UpdateFromActiveView",
             "Info UpdateContents 0"}},
        {9, {"Csr UpdateContents 1", "VoltCsr UpdateContents", "RngCsr UpdateContents", "ChSet RefreshWaveRows",
             "Srch UpdateContents 1"}},
        {10, {}},
        {12, {}},
        {-1, {}},
    };
    for (const auto& c : cases) {
        log_.clear();
        doc_.UpdateToolDlgs(c.hint);
        EXPECT_EQ(log_, c.calls) << "hint " << c.hint;
    }
}

TEST_F(DocumentBroadcast, ViewBroadcastsReachOnlyTheirKinds)
{
    const struct {
        // A pointer to member function, so that one loop can run broadcasts that take no
        // arguments.
        void (CQuonDoc::*run)();
        Log calls;
    } cases[] = {
        {&CQuonDoc::RedrawTitleComments, {"wave1 RedrawTitle", "wave2 RedrawTitle", "xy RedrawTitle"}},
        {&CQuonDoc::OnChannelDisplayChanged,
         {"wave1 RefreshView 13", "logging RepaintNow", "wave2 RefreshView 13", "xy RefreshView 13"}},
        {&CQuonDoc::ReloadViewsFromHeader,
         {"wave1 ResetFromHeader 011", "logging RepaintNow", "wave2 ResetFromHeader 011", "xy ReloadFromHeader 01"}},
    };
    for (const auto& c : cases) {
        log_.clear();
        (doc_.*c.run)();
        EXPECT_EQ(log_, c.calls);
    }
    // Cleared once for both calls, so the comparison also fixes that each one serves the logging
    // view before its tool window.
    log_.clear();
    doc_.UpdateTimeCursorDisplays(1);
    doc_.UpdateSectionDisplays(0);
    EXPECT_EQ(log_, (Log{"logging UpdateCursorRow 1", "Csr UpdateValues", "logging UpdateSectionRows 0",
                         "RngCsr UpdateContents"}));
}

TEST(DocumentBroadcastAlone, CursorMoveWithoutLoggingViewsOnlyRefreshesTheCursorWindow)
{
    Log log;
    RecordingTools tools(log);
    BroadcastHost host;
    host.tools = &tools;
    CQuonDoc doc(host);
    // Declared after the document and thus destroyed first, which is why it is removed by hand at
    // the end of the test.
    LoggingView wave(log, "wave", DocViewWave);
    doc.AddView(&wave);
    doc.UpdateTimeCursorDisplays(0);
    // Asks the XY cursor window for RefreshValues, whereas the hints that reach this window make
    // it call UpdateFromActiveView.
    doc.UpdateXyCsrDlg();
    EXPECT_EQ(log, (Log{"Csr UpdateValues", "XyCsr RefreshValues"}));
    doc.RemoveView(&wave);
}

}  // namespace
}  // namespace quon::test
