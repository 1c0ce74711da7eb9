// The program run on an empty profile and closed: the print engine keeps its settings in section "Print".
#include "program_run.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>

namespace quon {
namespace {

// Runs the program twice on one temporary profile and inspects the settings file between the runs
// and after them. The first run starts from an empty directory and must leave exactly the keys
// PrintKeys builds, a few of them also checked by value. The test then edits one stored value,
// which the second run must leave alone. Both runs and the file search share m_dir, so ProfileFile
// has something to find only after a run.
class PrintProfileRunTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Starts the program, lets it close its main window at once and waits for it to end.
    void RunOnce()
    {
        QProcess p;
        test::RunProgramOnce(p, m_dir.path(), "quonview-print-test-");
    }

    // The profile file the program wrote.
    QString ProfileFile() const
    {
        // Searches at any depth below config and takes the first match in no set order, so the
        // result is definite only while one .conf file exists there. No match gives an empty
        // string, which the test rejects before opening it.
        QDirIterator it(m_dir.filePath("config"), {"*.conf"}, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    }

    QTemporaryDir m_dir;
};

std::set<QString> PrintKeys()
{
    std::set<QString> keys;
    for (const char* k :
         {"PrtSection", "PrtRange", "PrtTemplate", "PrtTemplateXY", "Portrait", "UseTemplateFile",
          "TemplateFilePath", "ColorMode", "Fit1Page", "MultiplesOf5Div", "1cmGrid", "Margin", "PrtHeader",
          "HeaderLogFont", "HeaderFontSize", "HeaderFont", "FixedWidthColor", "FixedWidthColorXY", "GridFlag",
          "GridFlagXY", "GridFlagFrame", "GridFlagVLine", "GridFlagHLine", "GridBack", "GridFrameWidth",
          "GridFrame", "GridLineWidth", "GridLine", "GridDot", "GaugeAddition", "GaugeOn", "GaugeObeyWaveColor",
          "MaxVGaugeCount", "MaxXYGaugeCount", "ZeroPosComment", "ZeroPosLogFont", "ZeroPosFontSize",
          "ZeroPosFont", "AddTipGauge", "VGaugeFlag", "TGaugeFlag", "XGaugeFlag", "YGaugeFlag", "GaugePenWidth",
          "GaugePen", "GaugeLogFont", "TGaugeLogFont", "GaugeFontSize", "TGaugeFontSize", "VGaugeFontDirection",
          "TGaugeFontDirection", "XGaugeFontDirection", "YGaugeFontDirection", "GaugeFont", "TGaugeFont",
          "AnalogChMarker", "LogicChMarker", "ChMarkerLogFont", "ChMarkerFontSize", "ChInfo", "ChInfoLogFont",
          "ChInfoFontSize", "ChInfoFont", "MarkerValue", "CsrValueLogFont", "CsrValueFontSize",
          "LoggingPortrait", "LoggingLogFont", "LoggingFontSize", "LoggingMargin"})
        keys.insert(k);
    // Each family expands to its base name plus an index from 0, so "Wave" with 272 gives Wave0 to
    // Wave271.
    const struct {
        const char* base;
        int count;
    } families[] = {{"Wave", 272},         {"PulseWave", 2},         {"LogicWave", 32},
                    {"XYWave", 16},        {"WavePenWidth", 272},    {"PulsePenWidth", 2},
                    {"LogicWavePenWidth", 32}, {"XYWavePenWidth", 16}, {"XYLine", 16}};
    for (const auto& f : families)
        for (int i = 0; i < f.count; ++i)
            keys.insert(QString("%1%2").arg(f.base).arg(i));
    return keys;
}

TEST_F(PrintProfileRunTest, EmptyProfileGetsEveryPrintKeyAndKeepsStoredValues)
{
    RunOnce();
    const QString file = ProfileFile();
    ASSERT_FALSE(file.isEmpty());
    {
        QSettings ini(file, QSettings::IniFormat);
        ini.beginGroup("Print");
        const QStringList stored = ini.childKeys();
        const std::set<QString> keys(stored.begin(), stored.end());
        // Whole sets are compared, so an extra key fails as well as a missing one; a key added to
        // the section must be added to PrintKeys too.
        EXPECT_EQ(keys, PrintKeys());
        EXPECT_EQ(ini.value("PrtTemplateXY").toInt(), 9);
        EXPECT_EQ(ini.value("Margin").toString(), "20 20 20 20");
        EXPECT_EQ(ini.value("Portrait").toInt(), 1);
        // Leaves the group because the names below carry the "Print/" prefix themselves.
        ini.endGroup();
        // The cursor window's own settings stay in its section.
        EXPECT_FALSE(ini.contains("Print/ValFormat"));
        // Reaches the file at the latest when ini is destroyed at the end of this block, before
        // the second run starts.
        ini.setValue("Print/PrtTemplate", 3);
    }
    RunOnce();
    QSettings ini(file, QSettings::IniFormat);
    EXPECT_EQ(ini.value("Print/PrtTemplate").toInt(), 3);
}

}  // namespace
}  // namespace quon
