#include "support/conversion_fixture.h"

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
    for (int k = 0; k < 5; ++k) {
        const auto a = static_cast<std::int16_t>(12345 + 1000 * (k - 1));
        const auto b = static_cast<std::int16_t>(-200 + 3 * k);
        if (pairs)
            spec.records.push_back({a, static_cast<std::int16_t>(a - 7), b, static_cast<std::int16_t>(b - 1)});
        else
            spec.records.push_back({a, b});
        spec.logic.push_back(static_cast<std::uint8_t>(k % 2 ? 0x5A : 0xA5));
    }
    RecordingBuilder rec = Make6121(spec);
    const int hc = rec.IndexOf("HC");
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
    for (int k = 0; k < count; ++k)
        spec.records.push_back({static_cast<std::int16_t>(k), static_cast<std::int16_t>(-k)});
    RecordingBuilder rec = Make6121(spec);
    rec.Block(rec.IndexOf("HC")).Cell(33, "1");
    rec.Block(rec.IndexOf("HC") + 1).Cell(33, "1");
    return rec.Build();
}

std::string ReadText(const std::string& path)
{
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

}  // namespace quon::test
