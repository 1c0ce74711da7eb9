// Recordings of data format 14 in the document: the readers over records placed by the unit slots, the
// text conversion, the NMEA and KML writers of the GPS fixes, and damaged files through all of them. The
// file check refuses this model for opening, so the tests load the recordings directly.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <filesystem>
#include <string>
#include <vector>

#include "common/byte_order.h"
#include "document/csv_convert_info.h"
#include "document_fixture.h"
#include "support/conversion_fixture.h"
#include "support/recording_builder.h"

namespace quon::test {
namespace {

class Format14DocumentTest : public ::testing::Test {
protected:
    void SetUp() override { doc_.TimeZoneBias = [] { return -540; }; }

    void Load(const Bytes& file)
    {
        MapAndLoad(doc_, dir_.Path("A0001.MEM"), file);
    }

    CsvConvertInfo Request(const std::string& name)
    {
        CsvConvertInfo info;
        info.OutputPath = dir_.Path(name);
        SelectStored(doc_.Header(0), info);
        info.PulseSelection[0].Selected = doc_.Header(0).PulseCh[0].Saved;
        return info;
    }

    ScratchDir dir_;
    TestHost host_;
    CQuonDoc doc_{host_};
};

TEST_F(Format14DocumentTest, ReadersFollowTheUnitSlots)
{
    Load(MakeVX6122(GpsRecordingVX6122({1, 1, 0})).Build());
    const CWaveHeadInfo& head = doc_.Header(0);
    ASSERT_EQ(head.LoadStatus, 1);
    EXPECT_EQ(doc_.GetAnalogRaw(0, 0, 2, 0, 0, true, false), 1002);
    EXPECT_EQ(doc_.GetAnalogRaw32(0, 1, 2, 0, 0), 65538u);
    EXPECT_EQ(doc_.GetPulseChRaw(0, 0, 2, 0, 0), 14);
    EXPECT_EQ(doc_.GetPulseChRaw(0, 1, 2, 0, 0), 0);  // no place
    EXPECT_DOUBLE_EQ(doc_.GetAnalogRawFloat(0, 264, 1, 0, 0), 3.5);
    // Logic channel n of the word is its bit n, counted in the recorder's byte order.
    const struct {
        int unit, bit;
        std::int64_t index;
        int value;
    } logic[] = {{0, 0, 1, 1}, {0, 1, 1, 0}, {0, 2, 1, 1}, {0, 2, 2, 0}, {1, 0, 0, 0}, {2, 0, 0, 1}};
    for (const auto& c : logic)
        EXPECT_EQ(doc_.GetLogicBit(0, c.unit, c.bit, c.index, 0, 0), c.value) << c.unit << "/" << c.bit << "@" << c.index;
    // The packed GPS items: satellites (slot 249) from the flags word, the time bit (slot 252), HDOP (247).
    EXPECT_EQ(doc_.GetAnalogRaw32(0, 249, 0, 0, 0), 8u);
    EXPECT_EQ(doc_.GetAnalogRaw32(0, 252, 0, 0, 0), 1u);
    EXPECT_EQ(doc_.GetAnalogRaw32(0, 252, 2, 0, 0), 0u);
    EXPECT_EQ(doc_.GetAnalogRaw32(0, 247, 0, 0, 0), 12u);
    EXPECT_EQ(doc_.GetAnalogRaw32(0, 240, 0, 0, 0), 0x821DAFE0u);  // latitude, whole
    EXPECT_EQ(doc_.GetAnalogRaw32(0, 1, 3, 0, 0), 0u);  // past the last sample
}

TEST_F(Format14DocumentTest, SatellitesOfTheFlagsWord)
{
    RecordingVX6122 spec = GpsRecordingVX6122({0});
    PutBigEndianLong(spec.data.data() + 10 + 28, 0x00FC0000u);  // the flags word of sample 0
    Load(MakeVX6122(spec).Build());
    ASSERT_EQ(doc_.Header(0).LoadStatus, 1);
    EXPECT_EQ(doc_.GetAnalogRaw32(0, 249, 0, 0, 0), 63u);
}

TEST_F(Format14DocumentTest, ConvertsToItsRowsByteForByte)
{
    Load(MakeVX6122(GpsRecordingVX6122({1, 1, 0})).Build());
    ASSERT_EQ(doc_.Header(0).LoadStatus, 1);
    CsvConvertInfo info = Request("out.csv");
    ASSERT_TRUE(doc_.DoCsvConvert(info, 0, nullptr, true));
    const std::string text = ReadText(info.OutputPath);
    // The rows after the column titles: slot 0, slot 1 (32-bit), pulse 1, logic channels 0-7.
    const auto titles = text.find("\"Time[s]\"");
    ASSERT_NE(titles, std::string::npos) << text;
    const std::string rows = text.substr(text.find("\r\n", titles) + 2);
    EXPECT_EQ(rows,
              "0.0000000000e+000,+1.0000000e+003,+6.5536000e+004,+0.000000e+000,0,0,0,0,0,0,0,0\r\n"
              "1.0000000000e+000,+1.0010000e+003,+6.5537000e+004,+7.000000e+000,1,0,1,0,0,0,0,0\r\n"
              "2.0000000000e+000,+1.0020000e+003,+6.5538000e+004,+1.400000e+001,0,0,0,0,0,0,0,0\r\n");
    EXPECT_TRUE(host_.messages.texts.empty());
}

TEST_F(Format14DocumentTest, NmeaWritesOneTripleAFix)
{
    const struct {
        const char* name;
        std::vector<int> tbits;
        std::vector<int> fixes;  // the samples that start a fix
    } cases[] = {
        {"time bit never changes", {1, 1, 1, 1}, {0}},
        {"a new fix at sample 2", {1, 1, 0, 0}, {0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(MakeVX6122(GpsRecordingVX6122(c.tbits)).Build());
        ASSERT_EQ(doc_.Header(0).LoadStatus, 1);
        CsvConvertInfo info = Request("gps.nmea");
        ASSERT_TRUE(doc_.DoGpsExport(info, 0, CQuonDoc::GpsExport::Nmea, true));
        std::string expected;
        for (int s : c.fixes) {
            // 10:20:30.125 local, nine hours ahead of UTC, plus s seconds.
            const std::string time = s == 0 ? "012030.125" : "012032.125";
            const std::string checks = s == 0 ? "41" : "43";
            expected += "$GPGGA," + time + ",3530.0000,N,13915.0000,E,1,08,01.2,00160.1,M,0036.7,M,000.0,0000*" + checks + "\r\n";
            expected += "$GPRMC," + time + ",A,3530.0000,N,13915.0000,E,0030.00,123.45,170524,,*" + (s == 0 ? "38" : "3A") + "\r\n";
            expected += "$GPVTG,123.45,T,,M,0030.00,N,0055.56,K*51\r\n";
        }
        EXPECT_EQ(ReadText(info.OutputPath), expected);
    }
    EXPECT_TRUE(host_.messages.texts.empty());
}

TEST_F(Format14DocumentTest, KmlPlacemarkOnlyWithAValidFirstPosition)
{
    const struct {
        const char* fix;
        bool placemark;
    } cases[] = {{"1", true}, {"0", false}};
    for (const auto& c : cases) {
        RecordingVX6122 spec = GpsRecordingVX6122({1});
        spec.gpsFix = c.fix;
        spec.gpsLatitude = "35.123456";
        spec.gpsLongitude = "138.5";
        Load(MakeVX6122(spec).Build());
        ASSERT_EQ(doc_.Header(0).LoadStatus, 1);
        CsvConvertInfo info = Request("gps.kml");
        ASSERT_TRUE(doc_.DoGpsExport(info, 0, CQuonDoc::GpsExport::Kml, true));
        std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">\r\n<Document>\r\n";
        if (c.placemark)
            expected += "<Placemark>\r\n<description>\r\nStart Trigger Point.\r\n</description>\r\n<Point>\r\n"
                        "  <coordinates>138.500000,35.123456</coordinates>\r\n</Point>\r\n</Placemark>\r\n";
        expected += "</Document>\r\n</kml>\r\n";
        EXPECT_EQ(ReadText(info.OutputPath), expected) << c.fix;
    }
}

TEST_F(Format14DocumentTest, WithoutTheEightGpsItemsNothingIsWritten)
{
    // Seven of the GPS unit's eight slots.
    RecordingVX6122 seven = GpsRecordingVX6122({1, 0});
    seven.unitSlots.pop_back();
    for (const auto kind : {CQuonDoc::GpsExport::Nmea, CQuonDoc::GpsExport::Kml}) {
        host_.messages.texts.clear();
        Load(MakeVX6122(seven).Build());
        ASSERT_EQ(doc_.Header(0).LoadStatus, 1);
        CsvConvertInfo info = Request("none.txt");
        EXPECT_FALSE(doc_.DoGpsExport(info, 0, kind, true));
        EXPECT_EQ(doc_.StoreFailed, 1);
        EXPECT_FALSE(std::filesystem::exists(info.OutputPath));
        ASSERT_EQ(host_.messages.texts.size(), 1u);
        EXPECT_EQ(host_.messages.texts[0], "No GPS data.");
    }
}

// Cut-short and bit-flipped files: every reader at every sample the header claims, the text rows and the
// GPS writers stay inside the file.
TEST_F(Format14DocumentTest, DamagedFilesNeverReadOutsideTheMapping)
{
    RecordingVX6122 withGps = GpsRecordingVX6122({1, 0, 1, 0, 1});
    withGps.gpsFix = "1";
    withGps.gpsLatitude = "35.1";
    withGps.gpsLongitude = "139.2";
    const Bytes seed = MakeVX6122(withGps).Build();
    for (const Bytes& file : DamagedCopies(seed, 240, 13, 60, 54)) {
        Load(file);
        const CWaveHeadInfo& head = doc_.Header(0);
        if (head.LoadStatus != 1)
            continue;
        const std::int64_t n = std::min<std::int64_t>(head.DataLength, 64);
        for (std::int64_t i = 0; i < n; ++i) {
            for (int ch : {0, 1, 240, 246, 249, 252, 264}) {
                doc_.GetAnalogRaw(0, ch, i, 0, 0, false, true);
                doc_.GetAnalogRaw32(0, ch, i, 0, 0);
                doc_.GetAnalogRawFloat(0, ch, i, 0, 0);
            }
            doc_.GetPulseChRaw(0, 0, i, 0, 0);
            doc_.GetLogicBit(0, 0, 2, i, 0, 0);
        }
        CsvConvertInfo info = Request("damaged.csv");
        for (auto& e : info.AnalogSelection)
            e.Selected = 1;
        doc_.DoCsvConvert(info, 0, nullptr, false);
        doc_.DoGpsExport(info, 0, CQuonDoc::GpsExport::Nmea, false);
        doc_.DoGpsExport(info, 0, CQuonDoc::GpsExport::Kml, false);
    }
}

}  // namespace
}  // namespace quon::test
