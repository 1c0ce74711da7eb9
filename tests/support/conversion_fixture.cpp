/*
 * Builds recordings in memory from simple formulas, so that a test can work out a sample's value
 * by hand, and gives the text one of them must convert to. The 6121 functions fill a spec, turn it
 * into blocks with Make6121, then patch cells or add blocks before Build() gives the bytes. The
 * VX6122 function returns its spec instead, with the records already packed byte by byte. The
 * expected text is tied to the numbers in Fixture6121, so a change to one needs the matching
 * change in the other.
 */
#include "support/conversion_fixture.h"

#include "common/byte_order.h"

#include <array>
#include <bit>
#include <fstream>
#include <sstream>

namespace quon::test {

Bytes Fixture6121(const std::string& function)
{
    Recording6121 spec;
    spec.function = function;
    spec.title = " Run A ";
    spec.comments = {"Inlet", "Outlet"};
    spec.units = {"V", "V"};
    spec.samplesPerDiv = 10;
    spec.timePerDiv = "100ms";
    spec.triggerPosition = 2;
    const bool pairs = function != "MEM";
    // Record 0 has code 11345, in the expected text 11345 x 0.0001 + 0.5 = 1.6345; record 4 has
    // 15345, which gives 2.0345.
    for (int k = 0; k < 5; ++k) {
        const auto a = static_cast<std::int16_t>(12345 + 1000 * (k - 1));
        const auto b = static_cast<std::int16_t>(-200 + 3 * k);
        if (pairs)
            spec.records.push_back({a, static_cast<std::int16_t>(a - 7), b, static_cast<std::int16_t>(b - 1)});
        else
            spec.records.push_back({a, b});
        // The text's LA1 to LA4 are the high nibble, top bit first: 0xA5 gives 1,0,1,0 and 0x5A
        // gives 0,1,0,1.
        spec.logic.push_back(static_cast<std::uint8_t>(k % 2 ? 0x5A : 0xA5));
    }
    RecordingBuilder rec = Make6121(spec);
    const int hc = rec.IndexOf("HC");
    // Cell 33 is the factor and cell 34 the offset. Channel 1's block is reached as hc + 1, so it
    // must directly follow channel 0's.
    rec.Block(hc).Cell(33, "0.0001").Cell(34, "0.5");
    rec.Block(hc + 1).Cell(33, "0.0001");
    rec.Add("HPE6121_1").Be16(16, 2);
    rec.Add("HPE6121_2").Be32(12, 1).Be32(16, static_cast<std::uint32_t>(-1));
    return rec.Build();
}

Bytes Counting6121(int count, long long dataLength)
{
    Recording6121 spec;
    spec.logicUnits.clear();
    spec.samplesPerDiv = 10;
    spec.timePerDiv = "100ms";
    spec.dataLength = dataLength;
    // The casts wrap past the 16-bit range: k = 32768 is stored as -32768.
    for (int k = 0; k < count; ++k)
        spec.records.push_back({static_cast<std::int16_t>(k), static_cast<std::int16_t>(-k)});
    RecordingBuilder rec = Make6121(spec);
    rec.Block(rec.IndexOf("HC")).Cell(33, "1");
    rec.Block(rec.IndexOf("HC") + 1).Cell(33, "1");
    return rec.Build();
}

std::string ReadText(const std::string& path)
{
    // Binary mode keeps the \r\n line ends, which the expected text spells out.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string ConversionFixtureMemText(const std::string& path)
{
    return "\"Run A\",\"" + path + "\"\r\n"
        "\"Shot\",\"(Data Num)\",\"Trig Date\",\"Trig Time\"\r\n"
        "\" : 4ms\",\"5\",\"24-05-17\",\"10:20:30.00\"\r\n"
        "\r\n"
        "\"CH\",\"Unit\",\"Mode\",\"Range\",\"Comment\",\"Scaling\",\"Ratio\",\"Offset\",\"EU\",\"Filter\"\r\n"
        "\"CH1\",\"\",\"\",\"\",\"Inlet\",\"OFF\",\"-\",\"-\",\"V\",\"-\"\r\n"
        "\"CH2\",\"\",\"\",\"\",\"Outlet\",\"OFF\",\"-\",\"-\",\"V\",\"-\"\r\n"
        "\"LA1\",\"-\",\"-\",\"-\",\"\",\"-\",\"-\",\"-\",\"-\",\"-\"\r\n"
        "\"LA2\",\"-\",\"-\",\"-\",\"\",\"-\",\"-\",\"-\",\"-\",\"-\"\r\n"
        "\"LA3\",\"-\",\"-\",\"-\",\"\",\"-\",\"-\",\"-\",\"-\",\"-\"\r\n"
        "\"LA4\",\"-\",\"-\",\"-\",\"\",\"-\",\"-\",\"-\",\"-\",\"-\"\r\n"
        "\r\n"
        "\"Event\",\"Time\",\"Comment\"\r\n"
        "1, 0d0h 0m0.001s,\r\n"
        "2,-0d0h 0m0.001s,\r\n"
        "\r\n"
        "\"Time[s]\",\"CH1[V]\",\"CH2[V]\",\"LA1\",\"LA2\",\"LA3\",\"LA4\"\r\n"
        "-2.00000000e-003,+1.63450e+000,-2.00000e-002,1,0,1,0\r\n"
        "-1.00000000e-003,+1.73450e+000,-1.97000e-002,0,1,0,1\r\n"
        "0.00000000e+000,+1.83450e+000,-1.94000e-002,1,0,1,0\r\n"
        "1.00000000e-003,+1.93450e+000,-1.91000e-002,0,1,0,1\r\n"
        "2.00000000e-003,+2.03450e+000,-1.88000e-002,1,0,1,0\r\n";
}

namespace {

constexpr std::array<std::uint32_t, 8> kGpsFix = {0x821DAFE0, 0x884CC950, 0x800004D2, 12345, 5556, 0, 0xF0500C, 0x0D22016F};

}  // namespace

RecordingVX6122 GpsRecordingVX6122(const std::vector<int>& tbits)
{
    RecordingVX6122 spec;
    spec.analogMap = "12";
    spec.unitMap = "10" "10000" "10000000" "00000000";
    spec.timePerDiv = "100s";
    spec.triggerText = "240517   102030.125";
    spec.recordSize = kGpsRecordingVX6122Size;
    spec.unitSlots = {UnitSlotText('A', ' ', 0, 0, 0), UnitSlotText('A', '2', 0, 1, 1), UnitSlotText('I', ' ', 0, 0, 3),
                      UnitSlotText('P', ' ', 0, 0, 4), UnitSlotText('S', ' ', 0, 0, 21)};
    // The last argument is the item's byte offset in the record, halved: the GPS items run from 5
    // (byte 10) to 19 (byte 38), and the "S" slot's 21 is byte 42.
    for (int u = 0; u < 4; ++u)
        for (int c = 0; c < 2; ++c)
            spec.unitSlots.push_back(UnitSlotText('G', ' ', u, c + 2, 5 + 2 * (c + 2 * u)));
    spec.dataLength = static_cast<long long>(tbits.size());
    for (std::size_t k = 0; k < tbits.size(); ++k) {
        std::array<std::uint8_t, kGpsRecordingVX6122Size> r{};
        PutBigEndianShort(r.data(), static_cast<std::uint16_t>(1000 + k));
        PutBigEndianLong(r.data() + 2, static_cast<std::uint32_t>(65536 + k));
        r[6] = 0xFF;
        r[7] = k % 2 ? 0x05 : 0x00;
        PutBigEndianShort(r.data() + 8, static_cast<std::uint16_t>(7 * k));
        // The time bit is the top bit of the last GPS word, clear in kGpsFix and set here for a
        // nonzero entry of `tbits`.
        for (std::size_t i = 0; i < kGpsFix.size(); ++i)
            PutBigEndianLong(r.data() + 10 + 4 * i, i == 7 && tbits[k] ? kGpsFix[i] | 0x80000000u : kGpsFix[i]);
        const float calc = 2.5f + static_cast<float>(k);
        PutBigEndianLong(r.data() + 42, std::bit_cast<std::uint32_t>(calc));
        spec.data.insert(spec.data.end(), r.begin(), r.end());
    }
    return spec;
}

}  // namespace quon::test
