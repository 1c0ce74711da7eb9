// The Waveform Control window and its channel display page over fake views: rows, cells, ticks, colours,
// the page's conversions and redraws, the broadcast hints and the profile.
#include "tools/ch_set_dlg.h"

#include "app/frame_fixture.h"
#include "common/profile.h"
#include "document/quon_doc.h"
#include "formats/wave_head_info.h"
#include "platform/color_list_ctrl.h"
#include "platform/num_spin_ctrl.h"
#include "tools/ch_set_wave_page.h"
#include "views/core/tool_view_host.h"
#include "views/core/xy_view_services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

namespace quon {
namespace {

// Display records by (kind, channel), with the redraws asked of the view.
struct FakeRecords {
    std::map<std::pair<int, int>, ChDisplayValues> records;
    std::vector<int> refreshes;
    std::vector<int> siblingRefreshes;
    CQuonDoc* doc = nullptr;
    int chSetRow = -1;

    bool Get(int kind, int channel, ChDisplayValues& out) const
    {
        const auto it = records.find({kind, channel});
        if (it == records.end())
            return false;
        out = it->second;
        return true;
    }
    ChDisplayValues& R(int kind, int channel) { return records[{kind, channel}]; }
    ChDisplayValues* Find(int kind, int channel)
    {
        const auto it = records.find({kind, channel});
        return it == records.end() ? nullptr : &it->second;
    }
};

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
    void SetChannelScale(int kind, int channel, const ChDisplayValues& v) override
    {
        if (ChDisplayValues* r = Find(kind, channel)) {
            const ChDisplayValues keep = *r;
            *r = v;
            r->show = keep.show;
            r->color = keep.color;
            r->graph = keep.graph;
            r->invert = keep.invert;
        }
    }
    void SetChannelInvert(int channel, int invert) override
    {
        if (ChDisplayValues* r = Find(0, channel))
            r->invert = invert;
    }
    int GetChSetRow() const override { return chSetRow; }
    void SetChSetRow(int row) override { chSetRow = row; }
};

class FakeChXyView final : public IXyView, public FakeRecords {
public:
    bool IsActivePane() const override { return true; }
    void RefreshView(int hint) override { refreshes.push_back(hint); }
    void RefreshSiblingViews(int hint) override { siblingRefreshes.push_back(hint); }
    void RedrawTitle() override {}
    std::vector<std::uint8_t> BuildFileCommentBuffer() const override { return {}; }
    void ExtractFileCommentBuffer(const std::vector<std::uint8_t>&) override {}
    std::uint8_t GetAnalogShow(int, int) const override { return 1; }
    std::uint8_t GetPulseShow(int, int) const override { return 1; }
    std::uint8_t GetLogicShow(int, int) const override { return 1; }
    void ReloadFromHeader(int, bool) override {}
    void StoreCursorSettingsToHeader(CWaveHeadInfo&) const override {}
    void StoreGraphSettingsToHeader(CWaveHeadInfo&) const override {}
    void FeedbackWaveCommentInfoToHead(CWaveHeadInfo&) override {}
    void SetupViewFromHeader() override {}
    void OnTemplateLoad() override {}
    void OnTemplateSave() override {}
    ViewRecordRange GetRecordRange() const override { return {}; }
    int GetGraphCount() const override { return 1; }
    CQuonDoc* GetDocument() const override { return doc; }
    bool GetChannelDisplay(int kind, int channel, ChDisplayValues& out) const override
    {
        return Get(kind, channel, out);
    }
    int GetChSetRow() const override { return chSetRow; }
    void SetChSetRow(int row) override { chSetRow = row; }
    bool IsPairShown(int pair) const override { return shown[static_cast<std::size_t>(pair)]; }
    void SetPairShown(int pair, bool on) override { shown[static_cast<std::size_t>(pair)] = on; }
    // X: analog channel `pair`, Y: pulse channel `pair`.
    int GetPairChannel(int pair, int axis) const override { return axis ? (1 << 16) | pair : pair; }
    ColorRef GetPairColor(int pair) const override { return colors[static_cast<std::size_t>(pair)]; }
    void SetPairColor(int pair, ColorRef c) override { colors[static_cast<std::size_t>(pair)] = c; }
    int GetPairGraph(int pair) const override { return pair % 2; }

    std::array<bool, 16> shown{};
    std::array<ColorRef, 16> colors{};
};

class RecordingVoltCsr final : public IVoltCsrDlg, public IXyCsrDlg {
public:
    void UpdateContents() override {}
    void UpdateValues() override { ++voltValues; }
    void UpdateFromActiveView() override {}
    void RefreshValues() override { ++xyValues; }
    int voltValues = 0;
    int xyValues = 0;
};

class FakeHost final : public IFloatDlgHost, public IToolViewHost, public IToolDlgSet, public IDocumentHost {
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
    NullMessageSink silent;
    CountingMessageSink messages{silent};
    RecordingVoltCsr cursors;
    IWaveView* wave = nullptr;
    IXyView* xy = nullptr;
    CChSetDlg* dlg = nullptr;
};

// Analog 0, 2 and 5 (UPD 1, no scaling, Z 0, D 10), pulse 1 and logic unit 0 with bits 0 and 3.
void FillHeader(CWaveHeadInfo& head)
{
    head.LayoutSets[0].VerticalDivisions = 10;
    for (const int ch : {0, 2, 5})
        head.Analog(ch)->Saved = 1;
    head.Pulse(1)->Saved = 1;
    head.Logic(0)->Saved = 1;
    head.Logic(0)->LogicCh[0].DisplayOn = 1;
    head.Logic(0)->LogicCh[3].DisplayOn = 1;
}

ChDisplayValues Record(ColorRef colour)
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
        for (int p = 0; p < 16; ++p) {
            xy.R(0, p) = Record(Rgb(10, 20, 30));
            xy.R(2, p) = Record(Rgb(10, 20, 30));
        }
        doc.SetPathName("/data/A0001.MEM");
        host.wave = &wave;
        dlg.Page()->SetRedrawDelay(60000);
        host.dlg = &dlg;
    }
    void Open()
    {
        ASSERT_TRUE(dlg.Create(nullptr));
        dlg.UpdateChannelList(true);
    }
    void ClearRedraws()
    {
        for (FakeRecords* r : {static_cast<FakeRecords*>(&wave), static_cast<FakeRecords*>(&xy)}) {
            r->refreshes.clear();
            r->siblingRefreshes.clear();
        }
    }
    template <class W>
    W* Control(int id) const
    {
        return dlg.findChild<W*>(QString::number(id));
    }
    CNumSpinCtrl* Spin(int id) const { return Control<CNumSpinCtrl>(id); }
    void SelectRow(int row)
    {
        CColorListCtrl* list = dlg.ChannelList();
        list->selectionModel()->select(list->model()->index(row, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Variable mode on the selected channel through the radio button.
    void ToVariable() { QTest::mouseClick(Control<QRadioButton>(CChSetWavePage::IDC_MODE_VARIABLE), Qt::LeftButton); }
    void Type(CNumSpinCtrl* spin, const QString& text)
    {
        spin->GetEdit()->setFocus();
        spin->GetEdit()->selectAll();
        QTest::keyClicks(spin->GetEdit(), text);
    }
    std::string Cell(int row, int column) const { return dlg.ChannelList()->GetRowText(row, column).toStdString(); }

    FakeHost host;
    CQuonDoc doc{host};
    FakeChWaveView wave;
    FakeChWaveView wave2;
    FakeChXyView xy;
    CChSetDlg dlg{host};
};

TEST_F(ChSetDlgTest, RowsCaptionAndRememberedRowPerView)
{
    Open();
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Waveform Control <A0001.MEM>");
    CColorListCtrl* list = dlg.ChannelList();
    ASSERT_EQ(list->GetRowCount(), 6);
    const int ids[] = {0, 2, 5, 1, 0, 3};
    const int kinds[] = {0, 0, 0, 2, 1, 1};
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(list->GetRowId(row), ids[row]);
        EXPECT_EQ(list->GetRowKind(row), kinds[row]);
    }
    EXPECT_EQ(list->GetRowItem(1)->colour, Rgb(0, 255, 0));
    EXPECT_EQ(list->GetSelectedRow(0), 0);
    EXPECT_EQ(dlg.Group()->title().toStdString(), "CH1[V]");

    // Each view remembers its row; a view never seen selects row 0.
    SelectRow(3);
    EXPECT_EQ(wave.chSetRow, 3);
    EXPECT_EQ(dlg.Page()->GetKind(), 2);
    host.wave = &wave2;
    dlg.UpdateChannelList(false);
    EXPECT_EQ(list->GetSelectedRow(0), 0);
    SelectRow(4);
    host.wave = &wave;
    dlg.UpdateChannelList(false);
    EXPECT_EQ(list->GetSelectedRow(0), 3);
    host.wave = &wave2;
    dlg.UpdateChannelList(false);
    EXPECT_EQ(list->GetSelectedRow(0), 4);
    EXPECT_EQ(dlg.Page()->GetKind(), 1);

    // No view: an empty, disabled list and an empty caption; a view fills it again.
    host.wave = nullptr;
    dlg.UpdateChannelList(false);
    EXPECT_EQ(list->GetRowCount(), 0);
    EXPECT_FALSE(list->isEnabled());
    EXPECT_TRUE(dlg.Group()->title().isEmpty());
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Waveform Control");
    host.wave = &wave;
    dlg.UpdateChannelList(false);
    EXPECT_EQ(list->GetRowCount(), 6);
    EXPECT_TRUE(list->isEnabled());
}

TEST_F(ChSetDlgTest, ZoomCellShowsInvertAndVariableMode)
{
    wave.R(0, 2).zoomIndex = 8;
    wave.R(0, 2).invert = 1;
    Open();
    EXPECT_EQ(Cell(1, 2), "-x1/10");
    EXPECT_EQ(Cell(0, 2), "x1");
    EXPECT_EQ(Cell(0, 5), "5");
    EXPECT_EQ(Cell(0, 6), "-5");
    EXPECT_EQ(Cell(4, 1), "G1");
    EXPECT_EQ(Cell(4, 4), "Posn1");
    wave.R(0, 2).variable = 1;
    wave.R(0, 2).upper = 10;
    dlg.RefreshWaveRows();
    EXPECT_EQ(Cell(1, 2), "---");
    EXPECT_EQ(Cell(1, 5), "+1.0000E+01");
}

TEST_F(ChSetDlgTest, TickingAChannelShowsItRedrawsAndBroadcasts)
{
    Open();
    ClearRedraws();
    CColorListCtrl* list = dlg.ChannelList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->GetRowLayout(2).checkBox.center());
    EXPECT_EQ(wave.R(0, 5).show, 0);
    EXPECT_EQ(wave.refreshes, std::vector<int>{6});
    EXPECT_EQ(wave.siblingRefreshes, std::vector<int>{6});
    // Hint 1 came back as a refresh of the rows: the check stays as the view has it.
    EXPECT_FALSE(list->GetRowCheck(2));
    // The window's own refresh of a check is not taken for a click.
    ClearRedraws();
    wave.R(0, 5).show = 1;
    dlg.RefreshWaveRows();
    EXPECT_TRUE(list->GetRowCheck(2));
    EXPECT_TRUE(wave.refreshes.empty());
}

TEST_F(ChSetDlgTest, SwatchClickRecoloursWithTheChosenColour)
{
    Open();
    CColorListCtrl* list = dlg.ChannelList();
    int asked = 0;
    dlg.pickColor = [&](ColorRef& c, QWidget*) {
        ++asked;
        EXPECT_EQ(c, Rgb(255, 255, 0));
        c = Rgb(1, 2, 3);
        return true;
    };
    ClearRedraws();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->GetRowLayout(3).swatch.center());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(wave.R(2, 1).color, Rgb(1, 2, 3));
    EXPECT_EQ(list->GetRowItem(3)->colour, Rgb(1, 2, 3));
    EXPECT_EQ(wave.refreshes, std::vector<int>{6});
    // Cancel changes nothing.
    dlg.pickColor = [](ColorRef& c, QWidget*) { c = 0; return false; };
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->GetRowLayout(3).swatch.center());
    EXPECT_EQ(wave.R(2, 1).color, Rgb(1, 2, 3));
}

TEST_F(ChSetDlgTest, XyListShowsPairsAsXAndYRows)
{
    host.wave = nullptr;
    host.xy = &xy;
    Open();
    CColorListCtrl* list = dlg.XyList();
    EXPECT_FALSE(dlg.ChannelList()->isVisibleTo(&dlg));
    EXPECT_TRUE(list->isVisibleTo(&dlg));
    ASSERT_EQ(list->GetRowCount(), 32);
    EXPECT_EQ(list->GetRowText(0, 0).toStdString(), "XY1[X AXIS]");
    EXPECT_EQ(list->GetRowText(1, 0).toStdString(), "XY1[Y AXIS]");
    EXPECT_EQ(list->GetRowText(31, 0).toStdString(), "XY16[Y AXIS]");
    EXPECT_EQ(list->GetRowText(2, 1).toStdString(), "G2");
    EXPECT_EQ(list->GetRowText(3, 1).toStdString(), "");
    EXPECT_EQ(list->GetRowText(3, 2).toStdString(), "[c]");  // this bare header names no pulse channel
    // The Y row's place selects the pulse channel of the axis on the page.
    list->selectionModel()->select(list->model()->index(3, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(dlg.Page()->GetKind(), 2);
    EXPECT_EQ(dlg.Page()->GetChannel(), 1);
    EXPECT_EQ(xy.chSetRow, 3);

    ClearRedraws();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->GetRowLayout(2).checkBox.center());
    EXPECT_TRUE(xy.shown[1]);
    EXPECT_EQ(xy.refreshes, std::vector<int>{6});
    EXPECT_TRUE(list->GetRowCheck(2));
    // A Y row has no check box: a click there changes nothing.
    ClearRedraws();
    EXPECT_TRUE(list->GetRowLayout(3).checkBox.isEmpty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(list->GetRowLayout(3).row.left() + 4,
                                                                   list->GetRowLayout(3).row.center().y()));
    EXPECT_FALSE(xy.shown[2]);
    EXPECT_TRUE(xy.shown[1]);
    EXPECT_TRUE(xy.refreshes.empty());
}

TEST_F(ChSetDlgTest, ZoomModeShowsLimitsAndSliderRange)
{
    Open();
    EXPECT_EQ(Control<QLabel>(CChSetWavePage::IDC_UPPER_TEXT)->text().toStdString(), "5");
    EXPECT_EQ(Control<QLabel>(CChSetWavePage::IDC_LOWER_TEXT)->text().toStdString(), "-5");
    auto* slider = Control<QSlider>(CChSetWavePage::IDC_SLIDER);
    auto* zoom = Control<QComboBox>(CChSetWavePage::IDC_ZOOM_LIST);
    EXPECT_EQ(slider->value(), 50);
    // x2 from the list: at once, and the slider spans -150..250.
    ClearRedraws();
    zoom->setCurrentIndex(6);
    emit zoom->activated(6);
    EXPECT_EQ(wave.R(0, 0).zoomIndex, 2);
    EXPECT_EQ(wave.R(0, 0).zoom, 2.0);
    EXPECT_EQ(wave.refreshes, std::vector<int>{8});
    EXPECT_EQ(slider->minimum(), -150);
    EXPECT_EQ(slider->maximum(), 250);
    zoom->setCurrentIndex(0);
    emit zoom->activated(0);
    EXPECT_EQ(slider->minimum(), 48);
    EXPECT_EQ(slider->maximum(), 52);
    EXPECT_EQ(Cell(0, 2), "x1/50");

    // User scaling G 2, H 1 at x1 and P 50.
    doc.Header(0).SetScalingOn(0, 0, 1);
    doc.Header(0).SetScalingRatio(0, 0, 2.0);
    doc.Header(0).SetScalingOffset(0, 0, 1.0);
    zoom->setCurrentIndex(5);
    emit zoom->activated(5);
    EXPECT_EQ(Control<QLabel>(CChSetWavePage::IDC_UPPER_TEXT)->text().toStdString(), "11");
    EXPECT_EQ(Control<QLabel>(CChSetWavePage::IDC_LOWER_TEXT)->text().toStdString(), "-9");
}

TEST_F(ChSetDlgTest, SliderMovesRedrawOnceAfterThePause)
{
    dlg.Page()->SetRedrawDelay(100);
    Open();
    ClearRedraws();
    auto* slider = Control<QSlider>(CChSetWavePage::IDC_SLIDER);
    for (const int s : {40, 30, 20})
        slider->setValue(s);
    EXPECT_EQ(wave.R(0, 0).positionPercent, 80);
    EXPECT_DOUBLE_EQ(wave.R(0, 0).position, 0.6);
    EXPECT_EQ(Cell(0, 4), "80%");  // the row follows at once
    EXPECT_TRUE(wave.refreshes.empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !wave.refreshes.empty(); }, 2000));
    QTest::qWait(150);
    EXPECT_EQ(wave.refreshes, std::vector<int>{8});
    EXPECT_GE(host.cursors.voltValues, 3);

    // Enter in the position edit redraws at once.
    ClearRedraws();
    auto* position = Control<QLineEdit>(CChSetWavePage::IDC_POSITION);
    position->setText(QStringLiteral("30"));
    QTest::keyClick(position, Qt::Key_Return);
    EXPECT_EQ(wave.refreshes, std::vector<int>{8});
    EXPECT_EQ(wave.R(0, 0).positionPercent, 30);
    // A position that is no number is refused with a message and changes nothing.
    ClearRedraws();
    position->setText(QStringLiteral("3x"));
    QTest::keyClick(position, Qt::Key_Return);
    EXPECT_EQ(host.messages.Shown(), 1);
    EXPECT_EQ(wave.R(0, 0).positionPercent, 30);
    EXPECT_TRUE(wave.refreshes.empty());

    // Leaving the window with a redraw pending redraws at once.
    ClearRedraws();
    dlg.Page()->SetRedrawDelay(60000);
    slider->setValue(60);
    EXPECT_TRUE(dlg.Page()->IsViewUpdatePending());
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&dlg, &deactivate);
    EXPECT_EQ(wave.refreshes, std::vector<int>{8});
    EXPECT_FALSE(dlg.Page()->IsViewUpdatePending());
}

TEST_F(ChSetDlgTest, VariableModeConvertsLimitsAndRange)
{
    Open();
    ToVariable();
    EXPECT_EQ(wave.R(0, 0).variable, 1);
    ClearRedraws();
    Type(Spin(CChSetWavePage::IDC_UPPER), "10");
    Type(Spin(CChSetWavePage::IDC_LOWER), "0");
    QTest::keyClick(Spin(CChSetWavePage::IDC_LOWER)->GetEdit(), Qt::Key_Return);
    const ChDisplayValues& r = wave.R(0, 0);
    EXPECT_DOUBLE_EQ(r.zoom, 1.0);
    EXPECT_DOUBLE_EQ(r.position, -1.0);
    EXPECT_DOUBLE_EQ(r.variableZoom, 0.5);
    EXPECT_DOUBLE_EQ(r.upper, 10.0);
    EXPECT_DOUBLE_EQ(r.lower, 0.0);
    EXPECT_DOUBLE_EQ(Spin(CChSetWavePage::IDC_RANGE)->GetValue(), 0.5);
    EXPECT_DOUBLE_EQ(Spin(CChSetWavePage::IDC_VAR_POSITION)->GetValue(), 0.0);
    EXPECT_EQ(wave.refreshes, std::vector<int>{8});
    EXPECT_EQ(Cell(0, 2), "---");
    EXPECT_EQ(Cell(0, 3), "+5.0000E-01");

    // The page's menu switches Variable values between the exponent form and fixed point; rows in zoom
    // mode keep their texts.
    QMenu* menu = dlg.Page()->BuildContextMenu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_TRUE(menu->actions()[1]->isChecked());
    menu->actions()[0]->trigger();
    EXPECT_EQ(dlg.GetExp(), 0);
    EXPECT_EQ(Cell(0, 3), "0.500000");
    EXPECT_EQ(Cell(0, 5), "10.000000");
    EXPECT_EQ(Cell(1, 4), "50%");
    EXPECT_EQ(Spin(CChSetWavePage::IDC_UPPER)->GetEdit()->text().trimmed().toStdString(), "10.000000");
    delete menu;
    // No menu in zoom mode.
    SelectRow(1);
    EXPECT_EQ(dlg.Page()->BuildContextMenu(), nullptr);
}

// Reset by the channel's input unit and mode and the recording function, on a loaded 6121 header.
TEST_F(ChSetDlgTest, ResetPutsTheZeroAtTheBottomOrInTheMiddle)
{
    const struct {
        const char* unit;
        const char* mode;
        bool rms;
        double position, upper, lower;
    } cases[] = {
        {"6149 F_V", "VOLTAGE", false, 0.0, 10.0, 0.0},
        {"6141 F_V", "VOLTAGE", false, 50.0, 5.0, -5.0},
        {"6141 F_V", "FREQUENCY", false, 0.0, 10.0, 0.0},
        {"6141 F_V", "VOLTAGE", true, 0.0, 10.0, 0.0},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        test::Recording6121 spec;
        spec.function = c.rms ? "RMS_REC" : "MEM";
        spec.countsPerDiv = 3200;
        spec.ranges = {"1V", "1V"};
        spec.records = {c.rms ? std::vector<std::int16_t>{0, 0, 0, 0} : std::vector<std::int16_t>{0, 0}};
        spec.logic = {0};
        test::RecordingBuilder rec = test::Make6121(spec);
        rec.Block(rec.IndexOf("HC")).Cell(2, c.unit).Cell(16, c.mode);
        const std::string path = dir.filePath(QStringLiteral("A%1.MEM").arg(&c - cases)).toStdString();
        ASSERT_TRUE(test::WriteFile(path, rec.Build()));
        CQuonDoc file(host);
        ASSERT_TRUE(file.OnOpenDocument(path));
        wave.doc = &file;
        wave.R(0, 0) = Record(Rgb(255, 0, 0));
        if (!dlg.IsCreated()) {
            ASSERT_TRUE(dlg.Create(nullptr));
        }
        dlg.UpdateChannelList(true);
        ToVariable();
        QTest::mouseClick(Control<QPushButton>(CChSetWavePage::IDC_RESET), Qt::LeftButton);
        const ChDisplayValues& r = wave.R(0, 0);
        EXPECT_DOUBLE_EQ(Spin(CChSetWavePage::IDC_VAR_POSITION)->GetValue(), c.position) << c.unit << c.mode;
        EXPECT_DOUBLE_EQ(r.variableZoom, 0.5) << c.unit << c.mode;
        EXPECT_DOUBLE_EQ(r.upper, c.upper) << c.unit << c.mode;
        EXPECT_DOUBLE_EQ(r.lower, c.lower) << c.unit << c.mode;
        wave.doc = &doc;
        dlg.UpdateChannelList(true);
    }
}

// A view of the document as its broadcasts see it.
class DocViewRecorder final : public IDocView {
public:
    int GetDocViewKind() const override { return DocViewWave; }
    const void* GetParentFrame() const override { return nullptr; }
    bool IsActivePane() const override { return true; }
    void RefreshView(int hint) override { hints.push_back(hint); }
    std::vector<int> hints;
};

TEST_F(ChSetDlgTest, InvertSetsHeaderAndViewAndRedrawsTheDocument)
{
    DocViewRecorder first, second;
    doc.AddView(&first);
    doc.AddView(&second);
    Open();
    auto* invert = Control<QCheckBox>(CChSetWavePage::IDC_INVERT);
    ASSERT_TRUE(invert->isVisibleTo(&dlg));
    QTest::mouseClick(invert, Qt::LeftButton, {}, QPoint(6, invert->height() / 2));
    EXPECT_EQ(doc.Header(0).Analog(0)->Inverted, 1);
    EXPECT_EQ(wave.R(0, 0).invert, 1);
    EXPECT_EQ(Cell(0, 2), "-x1");
    EXPECT_EQ(first.hints, std::vector<int>{13});
    EXPECT_EQ(second.hints, std::vector<int>{13});
    doc.RemoveView(&first);
    doc.RemoveView(&second);
    // Pulse rows hide Invert; logic rows disable every control and show 50 on 0..100.
    SelectRow(3);
    EXPECT_FALSE(invert->isVisibleTo(&dlg));
    SelectRow(4);
    auto* slider = Control<QSlider>(CChSetWavePage::IDC_SLIDER);
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_FALSE(Control<QComboBox>(CChSetWavePage::IDC_ZOOM_LIST)->isEnabled());
    EXPECT_EQ(slider->value(), 50);
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 100);
}

// What each broadcast hint makes the window do: rebuild, rewrite the rows, reload the page, or nothing.
TEST_F(ChSetDlgTest, BroadcastHintsReachTheirCall)
{
    Open();
    const struct {
        int hint;
        bool rebuilt, rowsRewritten, pageReloaded;
    } cases[] = {
        {0, true, true, true},    {1, false, true, false},  {2, false, false, false}, {3, false, true, true},
        {4, false, true, true},   {5, false, false, false}, {6, false, true, false},  {7, false, false, false},
        {8, false, false, false}, {9, false, true, false},
    };
    for (const auto& c : cases) {
        dlg.UpdateChannelList(true);
        SelectRow(0);
        // A new channel in the header, a new colour and a new zoom in the view.
        doc.Header(0).Analog(7)->Saved = 1;
        wave.R(0, 7) = Record(Rgb(9, 9, 9));
        wave.R(0, 0).color = Rgb(7, 7, 7);
        wave.R(0, 0).zoomIndex = 2;
        doc.UpdateToolDlgs(c.hint);
        CColorListCtrl* list = dlg.ChannelList();
        EXPECT_EQ(list->GetRowCount() == 7, c.rebuilt) << c.hint;
        EXPECT_EQ(list->GetRowItem(0)->colour == Rgb(7, 7, 7), c.rowsRewritten) << c.hint;
        EXPECT_EQ(Control<QLabel>(CChSetWavePage::IDC_UPPER_TEXT)->text() == QStringLiteral("2.5"), c.pageReloaded)
            << c.hint;
        doc.Header(0).Analog(7)->Saved = 0;
        wave.records.erase({0, 7});
        wave.R(0, 0) = Record(Rgb(255, 0, 0));
    }
}

TEST_F(ChSetDlgTest, ProfileKeysAreWrittenOnCloseAndReadBack)
{
    Open();
    dlg.SetExp(0);
    dlg.ChannelList()->setColumnWidth(2, 77);
    dlg.XyList()->setColumnWidth(7, 33);
    dlg.Close();
    EXPECT_EQ(host.profile.GetInt("ChSetDlg", "Exp", -1), 0);
    EXPECT_EQ(host.profile.GetString("ChSetDlg", "ColWidth", ""), "100 100 77 100 100 100 100 ");
    EXPECT_EQ(host.profile.GetString("ChSetDlg", "ColXyWidth", ""), "100 100 100 100 100 100 100 33 ");
    EXPECT_FALSE(host.profile.GetString("ChSetDlg", "Placement", "").empty());

    CChSetDlg again(host);
    ASSERT_TRUE(again.Create(nullptr));
    EXPECT_EQ(again.GetExp(), 0);
    EXPECT_EQ(again.ChannelList()->columnWidth(2), 77);
    EXPECT_EQ(again.XyList()->columnWidth(7), 33);
    // A width below 10 is taken as 10.
    again.Close();
    host.profile.WriteString("ChSetDlg", "ColWidth", "3 ");
    CChSetDlg third(host);
    ASSERT_TRUE(third.Create(nullptr));
    EXPECT_EQ(third.ChannelList()->columnWidth(0), 10);
}

}  // namespace
}  // namespace quon
