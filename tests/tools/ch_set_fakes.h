/*
 * Replaces everything around the channel window, so that its real controls can be driven and the
 * effect read back from plain containers. The fixture fills a document header, gives three views
 * matching display records and makes the first wave view the active one. The window reaches its
 * views, message sink and cursor windows through the host, so host.wave and host.xy decide which
 * view it sees. What it writes lands in that view's records, while redraw hints and several of the
 * setters are logged in call order. Display setters change nothing for a channel without a record,
 * so a channel has to be seeded before a test can edit it.
 */
#pragma once
// The Waveform Control over fake views: display records by channel with the redraws asked for, a fake XY
// view with 16 pairs, and a host that hands the window its views, message sink and cursor windows.
#include "tools/ch_set_dlg.h"

#include "app/frame_fixture.h"
#include "common/profile.h"
#include "document/quon_doc.h"
#include "formats/wave_head_info.h"
#include "platform/color_list_ctrl.h"
#include "platform/num_spin_ctrl.h"
#include "ports/tool_view_host.h"
#include "ports/xy_view_services.h"
#include "support/port_fakes.h"
#include "tools/ch_set_wave_page.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <map>

namespace quon::test {


// Display records by (kind, channel), with the redraws asked of the view.
struct FakeRecords {
    // The first half of the key is the kind. The fixture files analog channels under 0, logic bits
    // under 1 and pulse channels under 2, so logic bit 3 is {1, 3}.
    std::map<std::pair<int, int>, ChDisplayValues> records;
    std::vector<int> refreshes;
    std::vector<int> siblingRefreshes;
    CQuonDoc* doc = nullptr;
    // Kept separately by each view; -1 until a row is stored.
    int chSetRow = -1;

    // Returns false for a channel without a record and leaves out as it was, so the caller must
    // not read out after a false.
    bool Get(int kind, int channel, ChDisplayValues& out) const
    {
        const auto it = records.find({kind, channel});
        if (it == records.end())
            return false;
        out = it->second;
        return true;
    }
    // For seeding only: operator[] creates a default record when there is none, which would make
    // an absent channel look known to Get. The setters go through Find for that reason.
    ChDisplayValues& R(int kind, int channel) { return records[{kind, channel}]; }
    // The scale fields of a record, as the views' SetChannelScale takes them.
    void Scale(int kind, int channel, const ChDisplayValues& v)
    {
        // The whole of v is copied first and six fields are then put back from the old record.
        // Whatever is not restored below comes from v, present included, so a field added to
        // ChDisplayValues counts as a scale field unless it is restored here too.
        if (ChDisplayValues* r = Find(kind, channel)) {
            const ChDisplayValues keep = *r;
            *r = v;
            r->show = keep.show;
            r->color = keep.color;
            r->graph = keep.graph;
            r->invert = keep.invert;
            r->gauge = keep.gauge;
            r->lineWidth = keep.lineWidth;
        }
    }
    // Null when there is no record. The pointer stays good while other records are added, because
    // std::map does not move its nodes.
    ChDisplayValues* Find(int kind, int channel)
    {
        const auto it = records.find({kind, channel});
        return it == records.end() ? nullptr : &it->second;
    }
};

// Wave view whose display calls work on the inherited records. Graph, unit and gauge settings are
// plain members, so a test can preset them and read them afterwards.
class FakeChWaveView final : public test::FakeWaveView, public FakeRecords {
public:
    void RefreshView(int hint) override { refreshes.push_back(hint); }
    void RefreshSiblingViews(int hint) override { siblingRefreshes.push_back(hint); }
    CQuonDoc* GetDocument() const override { return doc; }
    bool GetChannelDisplay(int kind, int channel, ChDisplayValues& out) const override
    {
        return Get(kind, channel, out);
    }
    void SetChannelShow(int kind, int channel, std::uint8_t show) override
    {
        if (ChDisplayValues* r = Find(kind, channel))
            r->show = show;
    }
    void SetChannelColor(int kind, int channel, ColorRef color) override
    {
        if (ChDisplayValues* r = Find(kind, channel))
            r->color = color;
    }
    void SetChannelScale(int kind, int channel, const ChDisplayValues& v) override { Scale(kind, channel, v); }
    // The call carries no kind, so the change goes to kind 0, the analog records.
    void SetChannelInvert(int channel, int invert) override
    {
        if (ChDisplayValues* r = Find(0, channel))
            r->invert = invert;
    }
    int GetChSetRow() const override { return chSetRow; }
    void SetChSetRow(int row) override { chSetRow = row; }

    // Graphs, logic units, gauges and the drawing order.
    int GetGraphCount() const override { return graphCount; }
    int GetLogicPositionCount() const override { return GetLogicPositionCountFor(graphCount); }
    // Table lookup by graph count: 4 graphs give positions[3] = 4, 5 graphs give 2, 9 graphs give
    // 1. A count outside 1 to 16 gives 1 and does not touch the table.
    int GetLogicPositionCountFor(int count) const override { return count >= 1 && count <= 16 ? positions[count - 1] : 1; }
    bool IsLogicPositionPercent() const override { return percent; }
    // The unit indexes a fixed array without a range check here, in the position getter and in
    // both setters, so it must lie in 0 to 31.
    int GetLogicUnitGraph(int unit) const override { return unitGraph[static_cast<std::size_t>(unit)]; }
    int GetLogicUnitPosition(int unit) const override { return unitPosition[static_cast<std::size_t>(unit)]; }
    void SetLogicUnitGraph(int unit, int graph) override
    {
        unitGraph[static_cast<std::size_t>(unit)] = graph;
        calls.push_back("unit graph " + std::to_string(unit) + " " + std::to_string(graph));
    }
    void SetLogicUnitPosition(int unit, int position) override
    {
        unitPosition[static_cast<std::size_t>(unit)] = position;
        calls.push_back("unit position " + std::to_string(unit) + " " + std::to_string(position));
    }
    // The + k shifts the result so that it differs from the plain modulo used for channels: with k
    // = 1, unit 0 goes to graph 1 and unit 1 to graph 0. With k = 0 the result is 0.
    int GetLogicUnitDivGraph(int unit, int k) const override { return (unit + k) % (k + 1); }
    // Units fill a position k + 1 at a time: with k = 1, units 4 and 5 both get position 2.
    int GetLogicUnitDivPosition(int unit, int k) const override { return unit / (k + 1); }
    void SetChannelGraph(int kind, int channel, int graph) override
    {
        if (ChDisplayValues* r = Find(kind, channel))
            r->graph = graph;
        // Logged even when the channel has no record, so the log shows what was asked and the
        // record what was changed.
        calls.push_back("graph " + std::to_string(kind) + " " + std::to_string(channel) + " " + std::to_string(graph));
    }
    void SetChannelGauge(int kind, int channel, std::uint8_t gauge) override
    {
        if (ChDisplayValues* r = Find(kind, channel))
            r->gauge = gauge;
    }
    void SetChannelLineWidth(int kind, int channel, int width) override
    {
        if (ChDisplayValues* r = Find(kind, channel))
            r->lineWidth = width;
    }
    // Under k + 1 graphs a channel goes to graph channel mod (k + 1).
    int GetChannelDivGraph(int kind, int channel, int k) const override { return channel % (k + 1); }
    void BringAnalogToFront(int channel, bool redraw) override { front.push_back({channel, redraw}); }
    // Only the count changes. Records and units keep their graphs, so new assignments appear only
    // if the caller writes them. With refresh set, a change to 2 graphs is logged as "count 2
    // refresh".
    void ChangeGraphCount(int count, bool refresh) override
    {
        graphCount = count;
        calls.push_back("count " + std::to_string(count) + (refresh ? " refresh" : ""));
    }
    int GetGaugeKind() const override { return gaugeKind; }
    // The flag is dropped; a test can check the kind but not whether a redraw was asked for.
    void ChangeGaugeKind(int type, bool) override { gaugeKind = type; }
    int GetGaugeNumber() const override { return gaugeNumber; }
    void ChangeGaugeNumber(int number) override { gaugeNumber = number; }

    int graphCount = 1;
    std::array<int, 16> positions{4, 4, 4, 4, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1};
    bool percent = false;
    std::array<int, 32> unitGraph{};
    std::array<int, 32> unitPosition{};
    std::vector<std::pair<int, bool>> front;
    // One log shared by the graph, unit and count setters, so a test can check their order against
    // each other. Calls that bring a channel to the front go to front instead.
    std::vector<std::string> calls;
    int gaugeKind = 1;
    int gaugeNumber = 2;
};

// XY view with display records like the wave view's, plus the state of each pair. Pair channels
// and graphs sit in maps that hold only what was set, with the defaults worked out in the getters.
class FakeChXyView final : public NullXyView, public FakeRecords {
public:
    bool IsActivePane() const override { return true; }
    void RefreshView(int hint) override { refreshes.push_back(hint); }
    void RefreshSiblingViews(int hint) override { siblingRefreshes.push_back(hint); }
    std::vector<std::uint8_t> BuildFileCommentBuffer() const override { return {}; }
    // These three answer 1 whatever the show field of a record says; display state comes from
    // GetChannelDisplay.
    std::uint8_t GetAnalogShow(int, int) const override { return 1; }
    std::uint8_t GetPulseShow(int, int) const override { return 1; }
    std::uint8_t GetLogicShow(int, int) const override { return 1; }
    ViewRecordRange GetRecordRange() const override { return {}; }
    CQuonDoc* GetDocument() const override { return doc; }
    bool GetChannelDisplay(int kind, int channel, ChDisplayValues& out) const override
    {
        return Get(kind, channel, out);
    }
    int GetChSetRow() const override { return chSetRow; }
    void SetChSetRow(int row) override { chSetRow = row; }
    // The pair indexes a 16-entry array unchecked, as it does for the colours, so it must lie in 0
    // to 15.
    bool IsPairShown(int pair) const override { return shown[static_cast<std::size_t>(pair)]; }
    void SetPairShown(int pair, bool on) override { shown[static_cast<std::size_t>(pair)] = on; }
    // X: analog channel `pair`, Y: pulse channel `pair`, unless set.
    int GetPairChannel(int pair, int axis) const override
    {
        // The channel comes back packed into one number, laid out as SetPairChannel stores it.
        // Pair 3 without an entry gives 3 on axis 0 and 0x10003 on axis 1.
        const auto it = channels.find({pair, axis});
        return it != channels.end() ? it->second : axis ? (1 << 16) | pair : pair;
    }
    void SetPairChannel(int pair, int axis, int unit, int channel, int kind) override
    {
        // Unit from bit 24, kind from bit 16, channel below: unit 0, kind 1, channel 3 becomes
        // 0x10003. The channel must fit in 16 bits, or it would run into the kind.
        channels[{pair, axis}] = unit << 24 | kind << 16 | channel;
    }
    ColorRef GetPairColor(int pair) const override { return colors[static_cast<std::size_t>(pair)]; }
    void SetPairColor(int pair, ColorRef c) override { colors[static_cast<std::size_t>(pair)] = c; }
    int GetPairGraph(int pair) const override
    {
        // Without an entry even pairs lie on graph 0 and odd pairs on graph 1.
        const auto it = graphs.find(pair);
        return it != graphs.end() ? it->second : pair % 2;
    }
    void SetPairGraph(int pair, int graph) override { graphs[pair] = graph; }
    int GetPairGraphCount() const override { return pairGraphs; }
    void BringPairToTop(int pair, bool redraw) override { top.push_back({pair, redraw}); }
    void SetChannelScale(int kind, int channel, const ChDisplayValues& v) override { Scale(kind, channel, v); }

    std::map<std::pair<int, int>, int> channels;
    std::map<int, int> graphs;
    int pairGraphs = 4;
    std::vector<std::pair<int, bool>> top;

    std::array<bool, 16> shown{};
    std::array<ColorRef, 16> colors{};
};

// One object plays both cursor windows. Each interface has its own counters, so a test can tell
// which of the two was told to update.
class RecordingVoltCsr final : public IVoltCsrDlg, public IXyCsrDlg {
public:
    void UpdateContents() override { ++voltContents; }
    void UpdateValues() override { ++voltValues; }
    void UpdateFromActiveView() override { ++xyFromView; }
    void RefreshValues() override { ++xyValues; }
    int voltValues = 0;
    int xyValues = 0;
    // Both only for the broadcast that refreshes every window (hint 0).
    int voltContents = 0;
    int xyFromView = 0;
};

// One object in four roles. GetToolDlgs returns the host itself, so a document built on it finds
// the window under test and the cursor recorder by the same route as its other services.
class FakeHost final : public IFloatDlgHost, public NullToolViewHost, public IToolDlgSet, public IDocumentHost {
public:
    // IFloatDlgHost
    void SetLastToolDlg(CFloatDlg*) override {}
    void FocusNextToolDlg(CFloatDlg*, bool) override {}
    bool IsToolDlgLayered() const override { return false; }
    int GetLayeredBlendActive() const override { return 100; }
    int GetLayeredBlendInactive() const override { return 100; }
    Profile& GetToolDlgProfile() override { return profile; }
    void FocusMainFrame() override {}
    IWaveView* GetActiveWaveView() const override { return wave; }
    // IToolViewHost
    IXyView* GetActiveXyView() const override { return xy; }
    // The same sink as Messages(), so messages from the window and from the document add up in one
    // count.
    IMessageSink& GetToolDlgMessages() override { return messages; }
    void EnsureCsrDlgOpen() override {}
    std::string GetUserDataFolder() const override { return {}; }
    void SetAutoLoadCalcFile(const std::string&) override {}
    // IToolDlgSet
    ICsrDlg* GetCsrDlg() override { return nullptr; }
    IVoltCsrDlg* GetVoltCsrDlg() override { return &cursors; }
    IRngCsrDlg* GetRngCsrDlg() override { return nullptr; }
    IInfoDlg* GetInfoDlg() override { return nullptr; }
    ISrchDlg* GetSrchDlg() override { return nullptr; }
    ICalcDlg* GetCalcDlg() override { return nullptr; }
    IChSetDlg* GetChSetDlg() override { return dlg; }
    IXyCsrDlg* GetXyCsrDlg() override { return &cursors; }
    // IDocumentHost
    IMessageSink& Messages() override { return messages; }
    IToolDlgSet* GetToolDlgs() override { return this; }

    MemoryProfile profile;
    // Declared before messages, which is built on it: members are constructed in declaration order
    // and destroyed in reverse.
    NullMessageSink silent;
    CountingMessageSink messages{silent};
    RecordingVoltCsr cursors;
    // Not owned. A null view means that no view of that type is active.
    IWaveView* wave = nullptr;
    IXyView* xy = nullptr;
    CChSetDlg* dlg = nullptr;
};

// Analog 0, 2 and 5 (UPD 1, no scaling, Z 0, D 10), pulse 1 and logic unit 0 with bits 0 and 3.
inline void FillHeader(CWaveHeadInfo& head)
{
    head.LayoutSets[0].VerticalDivisions = 10;
    for (const int ch : {0, 2, 5})
        head.Analog(ch)->Saved = 1;
    head.Pulse(1)->Saved = 1;
    head.Logic(0)->Saved = 1;
    // Bits 0 and 3 here match the records {1, 0} and {1, 3} seeded in SetUp; change both together.
    head.Logic(0)->LogicCh[0].DisplayOn = 1;
    head.Logic(0)->LogicCh[3].DisplayOn = 1;
}

// A shown channel with zoom index 1 at the 50 percent position; fields not set here keep the
// defaults of ChDisplayValues.
inline ChDisplayValues Record(ColorRef colour)
{
    ChDisplayValues d;
    d.present = true;
    d.show = 1;
    d.color = colour;
    d.zoomIndex = 1;
    d.positionPercent = 50;
    return d;
}

class ChSetDlgTest : public testing::Test {
protected:
    void SetUp() override
    {
        FillHeader(doc.Header(0));
        // Each view gets its own copy of the same records, so a test can see which of them the
        // window wrote to. The casts give the braced list a single element type, without which the
        // loop would not compile.
        for (FakeRecords* r : {static_cast<FakeRecords*>(&wave), static_cast<FakeRecords*>(&wave2),
                               static_cast<FakeRecords*>(&xy)}) {
            r->doc = &doc;
            r->R(0, 0) = Record(Rgb(255, 0, 0));
            r->R(0, 2) = Record(Rgb(0, 255, 0));
            r->R(0, 5) = Record(Rgb(0, 0, 255));
            r->R(2, 1) = Record(Rgb(255, 255, 0));
            r->R(1, 0) = Record(Rgb(0, 255, 255));
            r->R(1, 3) = Record(Rgb(255, 0, 255));
        }
        // Runs after the common records and replaces some of them: analog 0, 2 and 5 and pulse 1
        // of the XY view end up in this colour, not in the ones given above.
        for (int p = 0; p < 16; ++p) {
            xy.R(0, p) = Record(Rgb(10, 20, 30));
            xy.R(2, p) = Record(Rgb(10, 20, 30));
        }
        doc.SetPathName("/data/A0001.MEM");
        // Only the wave view is active at first. A test of the XY side has to set host.xy itself.
        host.wave = &wave;
        // A delay this long keeps a timed redraw from firing in the middle of a test and adding to
        // the recorded hints.
        dlg.Page()->SetRedrawDelay(60000);
        host.dlg = &dlg;
    }
    // A failed ASSERT leaves this helper only, not the test that called it.
    void Open()
    {
        ASSERT_TRUE(dlg.Create(nullptr));
        dlg.UpdateChannelList(true);
    }
    void ClearRedraws()
    {
        // wave2 is not cleared, so its lists keep what they held before the call.
        for (FakeRecords* r : {static_cast<FakeRecords*>(&wave), static_cast<FakeRecords*>(&xy)}) {
            r->refreshes.clear();
            r->siblingRefreshes.clear();
        }
    }
    template <class W>
    W* Control(int id) const
    {
        // Controls carry their numeric id in decimal as object name. Null when no child has both
        // that name and type W.
        return dlg.findChild<W*>(QString::number(id));
    }
    CNumSpinCtrl* Spin(int id) const { return Control<CNumSpinCtrl>(id); }
    void SelectRow(int row)
    {
        CColorListCtrl* list = dlg.ChannelList();
        // Goes through the selection model, so the list reports the change as it would for a
        // click. The old selection is dropped and column 0 is widened to the whole row.
        list->selectionModel()->select(list->model()->index(row, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Variable mode on the selected channel through the radio button.
    void ToVariable() { QTest::mouseClick(Control<QRadioButton>(CChSetWavePage::IDC_MODE_VARIABLE), Qt::LeftButton); }
    void Type(CNumSpinCtrl* spin, const QString& text)
    {
        spin->GetEdit()->setFocus();
        // With everything selected the first key replaces the old text. An empty text sends no
        // key, so the old content would stay. No Return follows; committing is left to the test.
        spin->GetEdit()->selectAll();
        QTest::keyClicks(spin->GetEdit(), text);
    }
    std::string Cell(int row, int column) const { return dlg.ChannelList()->GetRowText(row, column).toStdString(); }

    // The order matters: doc and dlg are built on host, and destruction runs backwards, so the
    // window goes first, while the host, document and views it may refer to still exist.
    FakeHost host;
    CQuonDoc doc{host};
    FakeChWaveView wave;
    FakeChWaveView wave2;
    FakeChXyView xy;
    CChSetDlg dlg{host};
};

// A view of the document as its broadcasts see it.
class DocViewRecorder final : public IDocView {
public:
    int GetDocViewKind() const override { return DocViewWave; }
    const void* GetParentFrame() const override { return nullptr; }
    bool IsActivePane() const override { return true; }
    // Keeps each hint in order of arrival, so a test can check both the number and the kind of
    // broadcasts.
    void RefreshView(int hint) override { hints.push_back(hint); }
    std::vector<int> hints;
};

}  // namespace quon::test
