#pragma once
// The header model of one recording: identification, time base, trigger, the per-channel records, the
// sample-record layout, the raw header blocks and the user's edits. What the views show of the recording
// is kept beside it (formats/head_view_state.h).
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/color.h"
#include "common/date_time.h"
#include "common/zoom_tables.h"
#include "formats/channel_counts.h"
#include "formats/head_view_state.h"
#include "formats/header_block_store.h"
#include "formats/load_archive.h"

namespace quon {

inline constexpr int kLogicItemsPerUnit = 128;     // LogicChInfo records per unit
inline constexpr int kXyPairCount = 16;
inline constexpr int kXyPairSetCount = 16;
inline constexpr int kGraphCount = 16;
inline constexpr int kGraphNameMaxLength = 20;
inline constexpr int kEventMarkMax = 1000;
inline constexpr int kEventCommentSize = 80;
inline constexpr int kSegmentMax = 1000;
inline constexpr int kLayoutSetMax = 1;            // only layout set 0 exists
inline constexpr int kFunctionSlots = 5;           // MEM, REC, RMS, XYC, HAR
inline constexpr int kXyPulseFlag = 0x10000;       // GetXyChannelRef: the reference is a pulse channel
inline constexpr int kNoInputModule = 128;         // GetInputModuleIndex: no known module
inline constexpr int kLogicChannelBase = 272;      // GetChannelDataOffset: logic unit u is 272 + u
inline constexpr int kFormat8AnalogMax = 16;      // channels the 2048-byte header of format 8 describes
inline constexpr int kPulseChannelBase = 304;      // GetChannelDataOffset: format-14 pulse channel p is 304 + p

// Data-format code: which header layout, parsers, sample readers and writers apply.
enum DataFormat : std::int32_t {
    DataFormat0 = 0,
    DataFormat1 = 1,
    DataFormat2 = 2,
    DataFormat3 = 3,
    DataFormat5 = 5,    // the real-time application's own files (never loaded)
    DataFormat8 = 8,    // the 2048-byte "TAVIK6110" header
    DataFormat9 = 9,    // chunked files
    DataFormat10 = 10,  // handled like 1
    DataFormat11 = 11,
    DataFormat13 = 13,
    DataFormat14 = 14,
};

// Instrument type, decided from the model text (2, 8 and 13 are never given).
enum MachineType : std::int32_t {
    MachineType0 = 0, MachineType1 = 1, MachineType2 = 2, MachineType3 = 3, MachineType4 = 4,
    MachineType5 = 5, MachineType6 = 6, MachineType7 = 7, MachineType8 = 8, MachineType9 = 9,
    MachineType10 = 10, MachineType11 = 11, MachineType12 = 12, MachineType13 = 13, MachineType14 = 14,
    MachineType15 = 15, MachineType16 = 16, MachineType17 = 17, MachineType18 = 18,
};

// Recording function.
enum FunctionCode : std::int32_t {
    FunctionMem = 0,
    FunctionRec = 1,
    FunctionRms = 2,
    FunctionXyc = 3,
    FunctionHar = 4,
    FunctionRM = 5,
    FunctionFft = 6,
    FunctionPow = 7,
    FunctionOther = 10,
};

// Sample-record layout: one code per combination of data format and function.
enum SampleLayout : std::int32_t {
    SampleLayout0 = 0, SampleLayout1 = 1, SampleLayout2 = 2, SampleLayout3 = 3, SampleLayout4 = 4,
    SampleLayout5 = 5, SampleLayout6 = 6, SampleLayout7 = 7, SampleLayout8 = 8, SampleLayout9 = 9,
    SampleLayout10 = 10, SampleLayout11 = 11, SampleLayout12 = 12,
};

// Entries of AnalogChInfo::ChannelSettings (and PulseChInfo::InputSettings).
enum ChannelSettingIndex : int {
    kSettingZeroPosition = 3,   // zero position in percent
    kSettingLsbPerDiv = 7,      // entries 7 and 8 hold a double
    kSettingZeroCode = 9,
    kSettingFilter = 6,         // format 9: the filter choice of strain inputs
    kSettingMode = 10,
    kSettingDisplayCode = 15,
    kSettingZoomCode = 16,
};

// Kinds of channel as the tool windows and the graph assignment number them.
enum ChannelKind : int {
    ChannelKindAnalog = 0,
    ChannelKindLogic = 1,
    ChannelKindPulse = 2,
};

// Channels one graph holds at most, per kind (a logic unit counts as its four channels).
inline constexpr int kGraphAnalogCapacity = 144;
inline constexpr int kGraphPulseCapacity = 16;
inline constexpr int kGraphLogicCapacity = 128;

// The six-colour cycle of channels whose instrument gives no colour: red, green, blue, yellow, magenta, cyan.
inline constexpr std::array<ColorRef, 6> kChannelColorCycle = {
    Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(255, 255, 0), Rgb(255, 0, 255), Rgb(0, 255, 255)};

// Entry index mod 16 of the graded palette, the colours of format-14 channels and XY pairs that set none.
ColorRef GradedPaletteColor(int index);

// One layout set: what the text parsers say about the sample record.
struct SampleRecordLayout {
    std::int32_t AnalogCount = 0;
    std::int32_t PulseCount = 0;
    std::int32_t LogicUnitCount = 0;
    std::int32_t TimeDivisions = 10;
    std::int32_t VerticalDivisions = 10;
};

struct AnalogChInfo {
    std::uint8_t Saved = 0;
    std::uint8_t Output = 0;
    std::int32_t Kind = 0;   // 0 not stored, 1 analog, 2 calculation, 3 W, 4/5 module inputs, 7 GPS item
    std::int32_t InputKind = 0;
    std::int32_t RangeIndex = 0;
    std::uint16_t ZeroCodeWord = 0;
    std::array<std::int32_t, 10> RangeSettings{};
    std::array<std::int32_t, 17> ChannelSettings{};
    std::array<std::int32_t, kGraphCount> GraphByLayout{};
    std::int32_t Graph = 0;
    std::int32_t TwoPoint = 0;
    std::int32_t ScalingOn = 0;
    double ScalingRatio = 1.0;
    double ScalingOffset = 0.0;
    double ScalingInput1 = 1.0;
    double ScalingInput2 = 0.0;
    double ScalingOutput1 = 1.0;
    double ScalingOutput2 = 0.0;
    std::string ScalingUnit;
    std::int32_t LimitsSet = 0;
    double UpperLimit = 1.0;
    double LowerLimit = -1.0;
    double Vernier = 1.0;
    std::int32_t Inverted = 0;
    std::uint8_t SpareFlag = 0;
    double AuxRatio = 1.0;
    double AuxOffset = 0.0;
    std::string Comment;
    std::string FileComment;
    std::array<std::int32_t, 14> ChannelTriggerSettings{};
    std::string ColumnName;
    std::string ExtraText;
    std::int32_t ConvertSetting = 0;
    double ConvertRatio = 1.0;   // physical = raw x ConvertRatio + ConvertOffset
    double ConvertOffset = 0.0;
    std::uint8_t DisplayOn = 0;
    std::uint8_t GaugeOn = 0;
    ColorRef Color = 0;
    std::int32_t DrawSettingA = 0;
    std::int32_t LineWidth = 1;
    std::int32_t DrawSettingB = 0;
    std::int32_t ChannelNumber = 0;
    std::int32_t ChannelExtra = 0;
    double Zoom = 1.0;
    double Position = 0.0;
    double LimitZoom = 1.0;
    double LimitPosition = 0.0;
    double SpareDouble1 = 0.0;
    double SpareDouble2 = 0.0;
    std::int32_t GpsMask = -1;
    std::int32_t GpsShift = 0;
    std::uint8_t WaveListed = 1;     // the graph settings and the waveform control list the channel
    std::uint8_t LoggingListed = 1;  // the logging table offers the channel
    std::uint8_t Convertible = 1;    // the conversions offer and write the channel

    std::int32_t DisplayCode() const { return ChannelSettings[kSettingDisplayCode]; }
    std::int32_t ZoomCode() const { return ChannelSettings[kSettingZoomCode]; }
    void SetDisplayCode(std::int32_t code) { ChannelSettings[kSettingDisplayCode] = code; }
    void SetZoomCode(std::int32_t code) { ChannelSettings[kSettingZoomCode] = code; }
    // Entries 7-8 of ChannelSettings hold the LSB per DIV as a double.
    double LsbPerDiv() const;
    void SetLsbPerDiv(double value);
};

struct PulseChInfo {
    std::uint8_t Saved = 0;
    std::uint8_t Output = 0;
    std::int32_t Mode = 0;   // 1 revolution ("r/s"), otherwise count ("c")
    std::int32_t RangeIndex = 0;
    std::array<std::int32_t, 17> InputSettings{};  // indexed like AnalogChInfo::ChannelSettings
    std::int32_t ModuleFlag = 1;
    std::array<std::int32_t, kGraphCount> GraphByLayout{};
    std::int32_t Graph = 0;
    std::int32_t TwoPointCount = 0;       // two-point scaling in count mode
    std::int32_t TwoPointRevolution = 0;  // two-point scaling in revolution mode
    std::int32_t ScalingOn = 0;
    double ScalingRatio = 1.0;
    double ScalingOffset = 0.0;
    double ScalingInput1 = 1.0;
    double ScalingInput2 = 0.0;
    double ScalingOutput1 = 1.0;
    double ScalingOutput2 = 0.0;
    std::string ScalingUnit;
    std::int32_t LimitsSet = 0;
    double UpperLimit = 1.0;
    double LowerLimit = -1.0;
    std::string Comment;
    std::array<std::int32_t, 7> PulseSettings{};
    std::array<std::int32_t, 2> ModeRange{};  // range setting of count mode (0) and revolution mode (1)
    std::int32_t DivisorSetting = 1;
    std::string FileComment;
    double ConvertRatio = 1.0;
    double ConvertOffset = 0.0;
    std::uint8_t DisplayOn = 0;
    std::uint8_t GaugeOn = 0;
    ColorRef Color = 0;
    std::int32_t DrawSettingA = 0;
    std::int32_t LineWidth = 1;
    std::int32_t DrawSettingB = 0;
    std::int32_t ChannelNumber = 0;
    std::int32_t ChannelExtra = 0;
    double Zoom = 1.0;
    double Position = 0.0;
    double LimitZoom = 1.0;
    double LimitPosition = 0.0;

    std::int32_t ZoomCode() const { return InputSettings[kSettingZoomCode]; }
};

struct LogicChInfo {
    std::uint8_t Enabled = 1;
    std::uint8_t Output = 0;     // set at load when the unit is stored; the conversions' selection
    std::uint8_t DisplayOn = 0;  // set at load when the bit is shown
    std::int32_t DisplayCode = 0;
    ColorRef Color = 0;
    std::string Comment;
    std::int32_t ItemSetting = 0;
    std::string ExtraText;

    // Each load resets these records to their defaults, whose texts are empty: clearing a
    // text costs a fraction of assigning an empty one.
    LogicChInfo() = default;
    LogicChInfo(const LogicChInfo&) = default;
    LogicChInfo(LogicChInfo&&) = default;
    LogicChInfo& operator=(const LogicChInfo& other)
    {
        Enabled = other.Enabled;
        Output = other.Output;
        DisplayOn = other.DisplayOn;
        DisplayCode = other.DisplayCode;
        Color = other.Color;
        AssignText(Comment, other.Comment);
        ItemSetting = other.ItemSetting;
        AssignText(ExtraText, other.ExtraText);
        return *this;
    }
    LogicChInfo& operator=(LogicChInfo&&) = default;

private:
    static void AssignText(std::string& to, const std::string& from)
    {
        if (from.empty())
            to.clear();
        else
            to = from;
    }
};

// The records of one logic unit. The loaders fill only the first four (one per bit); the others are
// kept apart and made on the first write, so that a model that never writes them copies and resets
// four records a unit instead of 128. A read of one never written answers the defaults.
class LogicItems {
public:
    static constexpr std::size_t kInline = kLogicBitsPerUnit;
    static constexpr std::size_t kFurther = kLogicItemsPerUnit - kLogicBitsPerUnit;

    LogicItems() = default;
    LogicItems(const LogicItems& other) : first_(other.first_), further_(CopyOf(other.further_)) {}
    LogicItems(LogicItems&&) noexcept = default;
    LogicItems& operator=(const LogicItems& other)
    {
        first_ = other.first_;
        if (!other.further_)
            further_.reset();
        else if (further_)
            *further_ = *other.further_;
        else
            further_ = CopyOf(other.further_);
        return *this;
    }
    LogicItems& operator=(LogicItems&&) noexcept = default;

    static constexpr std::size_t size() { return kLogicItemsPerUnit; }
    const LogicChInfo& operator[](std::size_t i) const
    {
        if (i < kInline)
            return first_[i];
        return further_ ? (*further_)[i - kInline] : Default();
    }
    LogicChInfo& operator[](std::size_t i)
    {
        if (i < kInline)
            return first_[i];
        if (!further_)
            further_ = std::make_unique<Further>();
        return (*further_)[i - kInline];
    }

private:
    using Further = std::array<LogicChInfo, kFurther>;
    static std::unique_ptr<Further> CopyOf(const std::unique_ptr<Further>& from)
    {
        return from ? std::make_unique<Further>(*from) : nullptr;
    }
    static const LogicChInfo& Default()
    {
        static const LogicChInfo item;
        return item;
    }

    std::array<LogicChInfo, kInline> first_{};
    std::unique_ptr<Further> further_;
};

struct LogicUnitInfo {
    std::uint8_t Saved = 0;
    std::int32_t Graph = 0;
    std::array<std::int32_t, kGraphCount> GraphByLayout{};
    std::array<std::int32_t, kGraphCount> RowByLayout{};
    std::array<std::int32_t, 4> UnitSettings{};
    std::array<std::int32_t, 3> UnitBinarySettings{};
    LogicItems LogicCh;
};

struct XyGraphPair {
    std::int32_t XKind = 0;  // 1 pulse channel, 0 analog
    std::int32_t YKind = 0;
    std::int32_t XSet = 0;
    std::int32_t YSet = 0;
    std::int32_t XChannel = -1;
    std::int32_t YChannel = -1;
    std::uint8_t Show = 0;
    // Whether the pair may take a row of the X gauge and of the Y gauges (field 7, bytes 1 and 2).
    std::uint8_t XGauge = 1;
    std::uint8_t YGauge = 1;
    std::array<std::int32_t, kGraphCount> GraphByLayout{};
    std::int32_t Graph = 0;
    std::int32_t FileGraph = 0;
    ColorRef Color = 0;
    std::int32_t DrawSetting = 0;
    std::int32_t LineWidth = 1;
    std::int32_t PairIndex = 0;
    std::int32_t PairExtra = 0;
};

struct EventMark {
    std::int32_t Id = 0;
    std::uint32_t Position = 0;
    std::int32_t Value = 0;
    std::array<char, kEventCommentSize> Comment{};  // not necessarily terminated

    // The comment up to its first NUL, at most 80 characters.
    std::string CommentText() const;
    // Bounded copy: at most 80 characters, the rest zero.
    void SetComment(const std::string& text);
};

// Trigger settings of the parameter blocks.
struct TriggerSettingsRecord {
    std::array<std::int32_t, kFunctionSlots> A{};
    std::int32_t B = 0;
    std::array<std::int32_t, kFunctionSlots> C{};
    std::int32_t D = 0;
    std::int32_t E = 0;
    std::int32_t F = 0;
    std::int32_t G = 0;
};

class CWaveHeadInfo {
public:
    CWaveHeadInfo();

    // Resets every field to its default and clears the raw block store; the first step of every load.
    void Init();

    // ---- Graph names, graph division (wave_head_info.cpp) ----
    std::string GetGraphName(int graph) const;
    bool SetGraphName(int graph, const std::string& name);
    int GetWaveDivideNum(int sheet) const;
    int GetDivisionCount() const;

    // ---- Raw block access and cell conversions (wave_head_info_cells.cpp) ----
    std::span<const std::uint8_t> FirstBlock() const { return Blocks.Block(BlockGroup::First, 0); }
    std::span<const std::uint8_t> SecondBlock() const { return Blocks.Block(BlockGroup::Second, 0); }
    std::span<const std::uint8_t> JoinedBlock() const { return Blocks.Block(BlockGroup::Joined, 0); }
    std::span<const std::uint8_t> SettingsBlock() const { return Blocks.Block(BlockGroup::Settings, 0); }
    std::span<const std::uint8_t> ChannelBlock(int slot) const { return Blocks.Block(BlockGroup::Channel, slot); }
    std::span<const std::uint8_t> Channel2Block(int slot) const { return Blocks.Block(BlockGroup::Channel2, slot); }
    std::span<const std::uint8_t> UnitBlock(int unit) const { return Blocks.Block(BlockGroup::Unit, unit); }
    std::span<const std::uint8_t> LogicBlock(int unit) const { return Blocks.Block(BlockGroup::Logic, unit); }
    std::span<const std::uint8_t> ParameterBlock(int slot) const { return Blocks.Block(BlockGroup::Parameter, slot); }
    std::span<const std::uint8_t> Parameter2Block(int slot) const { return Blocks.Block(BlockGroup::Parameter2, slot); }
    bool HasChannelBlock(int slot) const { return Blocks.Has(BlockGroup::Channel, slot); }

    // A cell read as a number with this header's decimal symbol.
    double CellDouble(std::span<const std::uint8_t> block, int n) const;
    std::string GetChannelRangeCellText(int ch) const;
    std::string GetLogicUnitCell11Text(int unit) const;
    bool IsDataFormat0() const { return Format == DataFormat0; }
    std::uint64_t GetStoredTriggerPosition() const { return TriggerPosition; }
    std::string GetTitle() const { return Title; }
    void SetTitle(const std::string& title) { Title = title; }

    // ---- Identification and time base of the first block (wave_head_info_ident.cpp) ----
    std::string GetModelText() const;
    std::string GetModelCode() const;
    int GetDataFormat() const;
    int GetMachineType() const;
    int GetFunction() const;
    std::string GetFunctionName() const;
    std::string GetRomVersionText() const;
    double GetRomVersionNumber() const;
    std::string GetSerialNumberText() const;
    std::string GetTimeDivText() const;
    double GetTimeRange() const;  // 1.0 when the header states no usable time
    int GetHeaderPointsPerDiv() const;
    bool IsExternalSampling() const;
    std::string GetMagnificationText() const;
    void ParseMagnification(int& numerator, int& denominator) const;
    int GetInputModuleIndex(int ch) const;  // kNoInputModule when unknown
    std::string GetInputModuleName(int ch) const;
    std::string GetChannelInputMode(int ch) const;
    int GetPulseModeIndex(int p) const;
    std::string GetPulseModuleName(int p) const;
    std::string GetPulseModeName(int p) const;
    // "5ms" gives "ms": what follows the leading digits and points.
    static std::string GetUnitSuffix(std::string_view text);
    // "5ms" gives "5": the leading digits; empty when the text is all digits.
    static std::string GetDigitPrefix(std::string_view text);

    // ---- Format-dependent sizes and time base (wave_head_info_timebase.cpp) ----
    int GetTimeDigits() const;
    int GetChannelDigits(int ch) const;
    int GetPulseDigits() const;
    int GetTitleMaxLength() const;
    int GetCommentMaxLength() const;
    int GetUnitMaxLength() const;
    double GetTimePerDiv() const;
    double GetSamplingPeriod() const;  // always a positive, finite number of seconds
    double GetSamplingInterval() const;
    double GetSamplingPeriodAt(int tableIndex) const;
    double GetTriggerTimeFraction() const;
    int GetPointsPerDiv() const;
    // Channel: analog slot 0-271, logic unit 272 + u, format-14 pulse channel 304 + p. -1 when not stored.
    int GetChannelDataOffset(int set, int channel, int which) const;
    int GetLogicBitPosition(int set, int unit, int bit) const;
    bool HasStartTrigger() const;
    bool HasPostTrigger() const;

    // ---- Channel use maps, counts and save positions (wave_head_info_channels.cpp) ----
    std::string GetAnalogUseMap() const;
    std::string GetHjUnitUseMap() const;
    std::string GetLogicUseMap() const;
    std::string GetCalcUseMap() const;
    std::string GetWaveCalcUseMap() const;
    int GetAnalogChannelCount() const;
    int GetHjUnitCount() const;
    int GetLogicUnitCount() const;
    int CountSavedAnalogChannels() const;
    int CountSavedCalcChannels() const;
    int CountSavedLogicUnits() const;
    bool IsAnalogChannelSaved(int ch) const;
    bool IsLogicUnitSaved(int unit, int mode) const;  // mode 1 applies the second-time-axis rule
    bool IsLogicChannelSaved(int n) const;             // n = 4 x unit + bit
    bool IsHjUnitSaved(int unit) const;
    bool HasSavedAnalogChannel() const;
    bool HasSavedLogicUnit() const;
    int GetSavedAnalogChannel(int n) const;            // 0 when fewer are stored
    int GetSavedLogicUnit(int n, int mode) const;
    std::string GetSavedAnalogListText(int line) const;
    std::string GetSavedLogicListText() const;
    std::string GetSavedPulseListText() const;
    std::int64_t GetAnalogSavePosition(int ch) const;
    std::int64_t GetLogicSavePosition(int unit) const;
    std::uint32_t GetAnalogSaveLength(int ch) const;
    std::uint32_t GetLogicSaveLength(int unit) const;
    int GetAnalogSaveInterval(int ch) const;
    bool IsPowerChannel(int ch) const;
    bool IsWideSampleChannel(int ch) const;
    bool HasVX6163Unit() const;

    // ---- Conversion factors, limits and positions (wave_head_info_scaling.cpp) ----
    bool IsCalcChannel(int ch) const;
    bool IsWaveCalcChannel(int ch) const;
    double GetChannelScale(int ch) const;   // physical units per code
    double GetChannelOffset(int ch) const;
    double GetHeaderScale(int ch) const;
    double GetHeaderOffset(int ch) const;
    std::string GetScaleCellText(int ch) const;
    std::string GetOffsetCellText(int ch) const;
    double GetPulseHeaderScale(int p) const;
    double GetPulseHeaderOffset(int p) const;
    std::string GetPulseScaleCellText(int p) const;
    std::string GetPulseOffsetCellText(int p) const;
    double GetRangePerDiv(int ch) const;
    int GetHeaderCountsPerDiv(int ch) const;  // 1 when the header gives no count
    double GetLsbPerDiv(int ch) const;
    int GetZeroCode(int ch) const;
    double GetCalcZeroCode(int ch) const;
    int GetPulseZeroCode(int p) const;
    double GetVernier(int ch) const;
    double GetHeaderInvertSign(int ch) const;
    bool HasProbe(int ch) const;
    double GetProbeRatio(int ch) const;
    bool IsVariable(int ch) const;
    double GetUpperLimit(int ch) const;
    double GetLowerLimit(int ch) const;
    bool IsPulseVariable(int p) const;
    double GetZeroPosition(int ch) const;     // -1 bottom, 0 middle, +1 top
    int GetZeroPositionPercent(int ch) const;
    int GetGpsFieldMask(int ch) const;
    int GetGpsFieldShift(int ch) const;

    // ---- User scaling and per-division quantities (wave_head_info_user_scaling.cpp) ----
    // Every accessor takes the layout set (only 0 exists) and the channel; an index outside the records
    // reads as the neutral value and writes nothing.
    int GetScalingOn(int set, int ch) const;
    void SetScalingOn(int set, int ch, int on);
    double GetScalingRatio(int set, int ch) const;   // effective: 1.0 when scaling is off
    double GetScalingOffset(int set, int ch) const;  // effective: 0.0 when scaling is off
    void SetScalingRatio(int set, int ch, double value);
    void SetScalingOffset(int set, int ch, double value);
    double GetScalingInput1(int set, int ch) const;
    double GetScalingInput2(int set, int ch) const;
    double GetScalingOutput1(int set, int ch) const;
    double GetScalingOutput2(int set, int ch) const;
    void SetScalingInput1(int set, int ch, double value);
    void SetScalingInput2(int set, int ch, double value);
    void SetScalingOutput1(int set, int ch, double value);
    void SetScalingOutput2(int set, int ch, double value);
    double GetConvertRatio(int set, int ch) const;
    double GetConvertOffset(int set, int ch) const;
    bool IsInverted(int set, int ch) const;
    double GetInvertSign(int set, int ch) const;
    double GetUnitsPerDiv(int set, int ch) const;
    int GetCountsPerDiv(int set, int ch) const;  // 1 when the header gives no count
    double GetPowerCycleFrequency(int set, int ch) const;

    int GetPulseScalingOn(int set, int p) const;
    void SetPulseScalingOn(int set, int p, int on);
    double GetPulseScalingRatio(int set, int p) const;
    double GetPulseScalingOffset(int set, int p) const;
    void SetPulseScalingRatio(int set, int p, double value);
    void SetPulseScalingOffset(int set, int p, double value);
    double GetPulseScalingInput1(int set, int p) const;
    double GetPulseScalingInput2(int set, int p) const;
    double GetPulseScalingOutput1(int set, int p) const;
    double GetPulseScalingOutput2(int set, int p) const;
    void SetPulseScalingInput1(int set, int p, double value);
    void SetPulseScalingInput2(int set, int p, double value);
    void SetPulseScalingOutput1(int set, int p, double value);
    void SetPulseScalingOutput2(int set, int p, double value);
    double GetPulseConvertRatio(int set, int p) const;
    double GetPulseConvertOffset(int set, int p) const;  // always 0.0
    double GetPulseUnitsPerDiv(int set, int p) const;
    int GetPulseCountsPerDiv(int set, int p) const;

    // ---- Sub-chunks of the waveform-information chunk of chunked files (wave_head_info_chunks.cpp) ----
    // The first sub-chunk (header and payload) with the tag and indexes (index2 -1: any) in the first kept
    // information chunk; empty when there is none.
    std::span<const std::uint8_t> FindWaveInfoSubChunk(std::string_view tag, int index1, int index2) const;
    // A calculation channel's (256-271) "SXEEWCST" inside the "SX__WCMN" container; empty when there is none.
    std::span<const std::uint8_t> FindCalcChannelChunk(int ch) const;
    // The record description ("SXIIWEDT") of a data stream: time axis and kind (0 normal, 98 calculation);
    // its record size and its number of item entries (0 without it).
    std::span<const std::uint8_t> FindWaveEditChunk(int axis, int kind) const;
    int GetWaveEditValue1(int axis, int kind) const;
    int GetWaveEditValue2(int axis, int kind) const;
    // Seconds per sample of a time axis (0 without its sub-chunk), and the same as the recorder shows it.
    double GetChunkSamplingPeriod(int axis) const;
    std::string GetChunkSamplingPeriodText(int axis) const;
    // Samples of axis 0 before the first sample of axis 1.
    int GetTimeAxisOffset() const;
    // A continuous round recording's start time in place of the trigger time; false (nothing changed)
    // when the recording is of another kind or the time is not valid.
    bool ReadContinuousStartTime();
    double GetChunkConvertRatio(int ch) const;   // 1.0 without its sub-chunk
    double GetChunkConvertOffset(int ch) const;  // 0.0 without its sub-chunk
    int GetChunkZeroCode(int ch) const;          // 0 without a valid sub-chunk, 0x8000 without a chunk
    double GetChunkLsbPerDiv(int ch) const;
    // The channel's sub-chunk records a high-resolution input (more digits in text conversions).
    bool HasChunkHighResolution(int ch) const;

    // ---- Chunked recordings (wave_head_info_6119.cpp) ----
    // Format 9: the data-stream records a sample of axis 0 maps to on `stream` (its time-base code):
    // the index itself on axis 0, (index - TimeAxisOffset) / TimeAxisRatio on axis 1; -1 before the axis
    // begins.
    std::int64_t ChunkStreamRecord(int stream, std::int64_t index) const;
    // The place in the file of record `record` of a stream, and the bytes of its block from there on; false
    // when no block of the stream holds it.
    bool ChunkRecordAddress(int stream, std::int64_t record, std::uint64_t& offset, std::uint64_t& bytes) const;

    // ---- Loading a recording (wave_head_info_load.cpp) ----
    // Init, LoadFileHeader, ParseTextHeader and ParseBinaryHeader in this order; when all succeed FilePath
    // takes the archive's path and LoadStatus becomes 1, else LoadStatus stays 0. Never writes to the bytes.
    void Serialize(const LoadArchive& archive);
    // Reads the header blocks into the block store and sets the identification fields; false for a file
    // of no loadable kind or a header that ends before the blocks its count names.
    bool LoadFileHeader(const LoadArchive& archive);
    // How many leading bytes of a file of `fileSize` bytes LoadFileHeader reads, judged from the file's
    // first block (or all of a shorter file): given only those bytes, the load reaches what it reaches
    // given the whole file. At most `fileSize`.
    static std::uint64_t HeaderLoadExtent(std::span<const std::uint8_t> firstBlock, std::uint64_t fileSize);

    // ---- Format-14 unit slots and GPS header cells (wave_head_info_vx6122.cpp) ----
    // Unit slot n (0-119) of the "HW-002" blocks: false when its block is absent or its cell empty;
    // otherwise whether a unit is fitted, and then its kind (1 "A", 2 "A2", 3 "I", 4 "C", 5 "P", 6 "S",
    // 7 "R"/"W", 8 "G", 0 other), unit number, first channel and value place in 16-bit words.
    bool DecodeUnitSlot(int n, int& kind, int& unitNumber, int& channel, int& position) const;
    // Cells of the "HQ" block, trimmed: the first position (true) or the second.
    std::string GetGpsFixText(bool first) const;        // "1" for a valid fix
    std::string GetGpsLongitudeText(bool first) const;
    std::string GetGpsLatitudeText(bool first) const;
    std::string GetGpsAltitudeText(bool first) const;
    std::string GetGpsGeoidText(bool first) const;
    std::string GetGpsSpeedText(bool first) const;      // km/h
    std::string GetGpsTimeText(bool first) const;

    // ---- Text header per data format (wave_head_info_text_parse.cpp) ----
    // Record layout, saved counts, trigger position, title, comments and units; false for a data format
    // without a parser.
    bool ParseTextHeader();

    // ---- Binary parameter blocks per model (wave_head_info_binary.cpp) ----
    // False when the format's leading parameter block is missing or of another model.
    bool ParseBinaryHeader();

    // ---- Sample layout, data offset, second time base (wave_head_info_layout.cpp) ----
    int GetSampleLayout() const;           // a SampleLayout code
    std::uint64_t GetDataOffset() const;   // byte offset of the first sample in the file
    bool HasSecondTimebase() const;

    // ---- Record access with checked indexes: nullptr outside the arrays ----
    AnalogChInfo* Analog(int slot);
    const AnalogChInfo* Analog(int slot) const;
    PulseChInfo* Pulse(int channel);
    const PulseChInfo* Pulse(int channel) const;
    LogicUnitInfo* Logic(int unit);
    const LogicUnitInfo* Logic(int unit) const;

    // ---- Event marks (wave_head_info_events.cpp) ----
    // Appends a mark; id -1 takes the next automatic id. The result is the mark's id, or -1 when the header
    // already holds kEventMarkMax marks (nothing is added then).
    int AddEventMark(std::uint32_t position, std::int32_t secondValue, std::string_view text, int id = -1);
    int GetEventMarkCount() const { return static_cast<int>(EventMarks.size()); }
    // By list position (byPosition) or the first mark with the id; nullptr when there is none.
    const EventMark* GetEventMark(int key, bool byPosition) const;
    EventMark* GetEventMark(int key, bool byPosition);
    bool RemoveEventMark(int key, bool byPosition);
    void RemoveAllEventMarks();
    // Replaces the destination's marks with copies of these, ids and the id counter included.
    void CopyEventMarksTo(CWaveHeadInfo& destination) const;

    // ---- Text header of the conversions (wave_head_info_export.cpp) ----
    // Appends the title block, channel table, event list and column-title row, each row ending in CR LF,
    // with ListSeparator between the fields. False, with nothing written, for a data format that has no
    // text conversion.
    bool StoreTextHeader(std::string& out) const;
    // Appends the event section: nothing at all when there are no marks. Always true.
    bool StoreEventList(std::string& out) const;
    // Whether the data format has a text conversion (header and rows).
    bool HasTextExport() const;

    // ---- Trigger, timer and recording-setting texts (wave_head_info_trigger.cpp) ----
    // In the recorder's own wording; "-" (or empty where a format leaves it so) for what a format lacks.
    std::string GetTriggerDateText() const;
    std::string GetTriggerTimeText() const;
    std::string GetJoinedFileTriggerDate(int i) const;  // source file i of a joined file
    std::string GetJoinedFileTriggerTime(int i) const;
    std::string GetTriggerModeText() const;
    std::string GetTriggerSourceText() const;
    std::string GetPreTriggerText() const;
    std::string GetTimerTriggerText() const;
    std::string GetTimerStartText() const;     // "MM-DD hh:mm:00"
    std::string GetTimerStopText() const;
    std::string GetTimerIntervalText() const;  // "00-DD hh:mm:ss"
    std::string GetManualTriggerText() const;
    std::string GetExternalTriggerText() const;
    std::string GetUseChannelText() const;
    // "OFF", "SET", "COM", "SET&COM" or the cell; "OFF" means the file has no title.
    std::string GetCommentSettingText() const;
    bool IsTimerTriggerOn() const;
    bool IsCommentSettingOn() const;
    bool IsLogicUnitSettingOn(int unit) const;
    // Cells of the first block as the recorder wrote them: the trigger date cell 7 (formats 1, 2, 9-11),
    // setting cell 33 (formats 1-3, 9-11, 13) and cell 34 (format 3); "-" in other formats.
    std::string GetTriggerDateCellText() const;
    std::string GetSettingCell33Text() const;
    std::string GetSettingCell34Text() const;
    // Format 14: samples from the record start to the post-trigger point's reference (0 otherwise).
    std::int64_t GetPostTriggerSampleOffset() const;
    // Sample index of the trigger point.
    std::int64_t GetTriggerPosition() const;

    // ---- User texts and the recorder's scaling settings (wave_head_info_user_texts.cpp) ----
    // Texts stay 8-bit bytes; the instruments' one-byte unit codes become two-character escapes in the
    // formats that use them.
    std::string DecodeUnitText(std::string_view text) const;
    std::string SimplifyUnitEscapes(std::string_view text) const;
    std::string GetTitleCommentText() const;  // empty when the title setting is "OFF"
    std::string GetChannelCommentText(int ch) const;
    std::string GetLogicCommentText(int n) const;  // n = 4 x unit + bit
    std::string GetPulseCommentText(int p) const;
    std::string GetCalcChannelComment(int ch) const;  // format 14: the file's comment of a calculation channel
    bool IsScalingOn(int ch) const;
    std::string GetScalingText(int ch) const;
    double GetHeaderScalingRatio(int ch) const;
    double GetHeaderScalingOffset(int ch) const;
    std::string GetScalingUnitText(int ch) const;
    std::string GetPulseScalingText(int p) const;
    std::string GetPulseScalingUnitText(int p) const;
    // The scaling ratio and offset as the header writes them (format 8: "%.4e" of its stored single).
    std::string GetHeaderScalingRatioText(int ch) const;
    std::string GetHeaderScalingOffsetText(int ch) const;
    // Format-14 pulse channels: the recorder's scaling switch, values (1.0 and 0 when off) and cells.
    bool IsPulseScalingOn(int p) const;
    double GetPulseHeaderScalingRatio(int p) const;
    double GetPulseHeaderScalingOffset(int p) const;
    std::string GetPulseScalingRatioCellText(int p) const;
    std::string GetPulseScalingOffsetCellText(int p) const;

    // ---- Channel setting texts in the recorder's words (wave_head_info_setting_texts.cpp) ----
    // "-" (or empty where a format leaves it so) for a setting a format does not record.
    std::string GetRangeText(int ch, bool removeBlanks) const;
    std::string GetPulseRangeSettingText(int p, bool removeBlanks) const;
    std::string GetResolutionText(int ch) const;
    std::string GetFilterText(int ch) const;
    std::string GetAafText(int ch) const;
    std::string GetCouplingText(int ch) const;
    std::string GetVernierText(int ch) const;  // "98.0 %"
    std::string GetProbeText(int ch) const;    // "10:1"
    std::string GetInvertText(int ch) const;
    std::string GetInvertMarkText(int ch) const;  // "-" for an inverted channel, else empty
    std::string GetVariableText(int ch) const;
    std::string GetPulseVariableText(int p) const;
    std::string GetPositionText(int ch) const;
    std::string GetPulsePositionText(int p) const;
    std::string GetPulseFilterSettingText(int p) const;
    std::string GetPulseDivisionSettingText(int p) const;
    std::string GetPulseSlopeSettingText(int p) const;
    std::string GetPulseThresholdSettingText(int p) const;       // not recorded: "-"
    std::string GetPulseTimingSettingText(int p) const;          // not recorded: "-"
    std::string GetPulseOverProcessingSettingText(int p) const;  // not recorded: "-"

    // ---- Screen colours, shown flags and graphs of the recorder (wave_head_info_display.cpp) ----
    ColorRef GetChannelColor(int ch) const;
    ColorRef GetPulseColor(int p) const;
    ColorRef GetLogicColor(int n) const;  // n = 4 x unit + bit
    bool IsChannelDisplayOn(int ch) const;
    bool IsLogicChannelDisplayOn(int n) const;
    int GetChannelGraphNumber(int ch) const;  // counted from 0
    int GetPulseGraphNumber(int p) const;
    // Format-14 XY pairs 0-7: an analog slot, or a pulse channel with kXyPulseFlag; 0 when unreadable.
    int GetXyChannelRef(int i, bool y) const;
    int GetXyGraphNumber(int i) const;
    int GetXyDrawSetting(int i) const;
    ColorRef GetXyColor(int i) const;
    bool IsXyColorSet(int i) const;
    bool IsPulseDisplayOn(int p) const;
    // The recorder's vertical magnification of a channel ("2" or "1/2"); 1.0 where none applies.
    double GetChannelVerticalRatio(int ch) const;
    double GetPulseVerticalRatio(int p) const;
    int GetLogicGraphNumber(int unit) const;
    std::string GetLogicPositionText(int unit) const;

    // ---- Channel labels, units and comments (wave_head_info_names.cpp) ----
    // `set` is the layout set (only 0 exists). Style 0 gives "CH" numbering for single-numbered formats
    // and the bare unit-channel form for unit-based ones; style 1 the other form.
    std::string GetAnalogChannelName(int set, int slot, int style) const;
    std::string GetPulseChannelName(int set, int p, int style) const;
    // Flag 0: the form with the leading "L".
    std::string GetLogicUnitName(int set, int unit, int flag) const;
    std::string GetLogicChannelName(int set, int unit, int bit, int flag) const;
    std::string GetChannelUnit(int set, int slot) const;
    std::string GetPulseUnit(int set, int p) const;
    void SetScalingUnit(int set, int slot, const std::string& text);
    void SetPulseScalingUnit(int set, int p, const std::string& text);
    // The user's comment; with `fallback`, the file's own while the user's is empty.
    std::string GetChannelComment(int set, int slot, bool fallback) const;
    // The comment setters cut to GetCommentMaxLength bytes without splitting a two-byte character.
    void SetChannelComment(int set, int slot, const std::string& text);
    std::string GetPulseComment(int set, int p) const;
    void SetPulseComment(int set, int p, const std::string& text);
    std::string GetLogicComment(int set, int unit, int bit) const;
    void SetLogicComment(int set, int unit, int bit, const std::string& text);

    // ---- One-line summaries (wave_head_info_summary.cpp) ----
    std::string GetMachineText(bool withSerial) const;
    std::string GetFunctionText(bool withMode) const;
    std::string GetRecordingModeText() const;
    std::string GetTriggerDateTimeText(bool withDate, bool withTime, bool withMode) const;
    // Format 14: the date and time of the post-trigger point, seconds with their fraction.
    std::string GetPostTriggerDateTimeText(bool withDate, bool withTime) const;
    std::string GetPreTriggerValueText() const;
    int GetJudgeResult() const;  // 2 "OK", 1 "NG", 0 none
    std::string GetJudgeText() const;
    std::string GetNumberText() const;  // "No.%d"
    std::string GetStoredFileComment(int set, int slot) const;
    // The recording length as the header states it and as computed, and/or the sample count.
    std::string GetShotText(bool withTime, bool withCount, bool parenthesised) const;
    int GetHeaderBlockCount() const;
    std::string GetSamplingIntervalText() const;
    // Default zero position in percent of channel i of n stacked channels.
    static int GetStackedZeroPosition(std::uint32_t n, std::uint32_t i);
    // Display limits (user-scaled values when scaling is on) as a zoom factor and a zero position.
    void LimitsToZoomPosition(int set, int slot, double upper, double lower, double& zoom, double& position) const;
    void PulseLimitsToZoomPosition(int set, int p, double upper, double lower, double& zoom, double& position) const;

    // ---- Channel setting columns, channels per graph, real-time storage slots (wave_head_info_columns.cpp) ----
    std::string GetInputUnitText(int set, int slot, bool serial) const;
    std::string GetChannelModeText(int set, int slot, bool dash) const;
    std::string GetChannelRangeText(int set, int slot, bool option) const;
    std::string GetChannelFilterText(int set, int slot) const;
    std::string GetChannelAafText(int set, int slot) const;
    std::string GetChannelCouplingText(int set, int slot) const;
    std::string GetChannelProbeText(int set, int slot) const;
    std::string GetChannelInvertText(int set, int slot) const;
    std::string GetChannelVernierText(int set, int slot) const;
    std::string GetScalingModeText(int set, int slot, bool shortForm) const;
    std::string GetScalingRatioText(int set, int slot, bool dash) const;
    std::string GetScalingOffsetText(int set, int slot, bool dash) const;
    std::string GetPulseInputText(int set, int p) const;
    std::string GetPulseModeText(int set, int p, bool dash) const;
    std::string GetPulseRangeText(int set, int p) const;
    std::string GetPulseFilterText(int set, int p) const;
    std::string GetPulseDivisionText(int set, int p) const;
    std::string GetPulseSlopeText(int set, int p) const;
    std::string GetPulseThresholdText(int set, int p) const;
    std::string GetPulseTimingText(int set, int p) const;
    std::string GetPulseOverProcessingText(int set, int p) const;
    std::string GetPulseScalingModeText(int set, int p, bool shortForm) const;
    std::string GetPulseScalingRatioText(int set, int p) const;
    std::string GetPulseScalingOffsetText(int set, int p) const;
    // One-line settings of a channel for the channel markers of the views.
    std::string GetChannelSettingText(int set, int slot) const;
    std::string GetPulseSettingText(int set, int p) const;
    // Counting and finding the stored channels of graph g; the keys are set x 65536 + channel (logic:
    // 4 x unit + bit; XY: the pair index), -1 when there is none.
    int CountGraphAnalogChannels(int g) const;
    int CountGraphPulseChannels(int g) const;
    int CountGraphXyPairs(int g) const;
    int CountGraphLogicChannels(int g) const;
    int CountGraphShownLogicChannels(int g) const;
    int FindGraphAnalogChannel(int g, int n) const;
    int FindGraphXyPair(int g, int n) const;
    int FindGraphPulseChannel(int g, int n) const;
    int FindGraphLogicChannel(int g, int n) const;
    int FindGraphShownLogicChannel(int g, int n) const;
    // ---- Graph assignment under per-graph capacities (wave_head_info_graph_assign.cpp) ----
    // Over layout set 0 and graphs 0-15; a kind is a ChannelKind. Only stored channels take room.
    int CountGraphChannelsOfKind(int kind, int g) const;  // logic: four per stored unit
    // True when no graph holds more than its capacity; otherwise every channel goes back to graph 0.
    bool CheckGraphCapacities();
    void ResetGraphsOfKind(int kind);
    // Every stored channel of the kind to the first graph from g upwards with room (else from g downwards).
    void MoveChannelsToGraph(int kind, int g);
    // The channel (logic: the unit) to graph g when g still has room for it; false otherwise.
    bool AssignChannelGraph(int kind, int channel, int g);
    // Real-time memory recordings (formats 1 and 10): storage slot n is analog channel r or logic unit r.
    int GetRealMemAnalogChannel(int n) const;  // -1 when slot n is not an analog channel
    int GetRealMemLogicUnit(int n) const;      // -1 when slot n is not a logic unit
    int GetRealMemSlotCount() const;

    // ================= Fields =================
    // Identification and time base
    std::int32_t Function = FunctionMem;
    std::uint64_t TriggerPosition = 0;
    std::int64_t PostTriggerOffset = 0;
    std::int32_t SamplingTableIndex1 = 0;  // formats 3 and 5
    std::int32_t SamplingTableIndex2 = 0;
    std::int32_t FilterSetting = 0;        // formats 3 and 5: 0 off, 1 average, 2 hard filter
    std::uint8_t ExternalSampling = 0;
    std::array<std::int32_t, kFunctionSlots> FunctionTimeBase{};
    double TimePerDiv = 1.0;
    std::int32_t PointsPerDiv = 100;
    std::int32_t ScreenMode = 1;
    std::int32_t WideGrid = 0;
    std::int32_t RecordNumber = 0;
    std::array<std::int32_t, kFunctionSlots> FunctionSetting{};
    std::array<std::int32_t, kFunctionSlots> FunctionLength{};
    std::int32_t DisplayFormat = 0;
    std::array<std::int32_t, 4> WaveDivideNum{};
    std::int32_t PanelSetting1 = 0;
    std::int32_t ScalingMethod = 0;  // 0 ratio and offset, 1 two-point
    std::int32_t PanelSetting2 = 0;
    std::string Title;
    std::int32_t PanelSetting3 = 0;
    std::int32_t PanelSpare = 0;
    std::int32_t MagnificationNumerator = 5;
    std::int32_t MagnificationDenominator = 1;
    std::int32_t ChunkSetting1 = 0;
    std::int32_t ChunkSetting2 = 0;
    std::array<SampleRecordLayout, kLayoutSetMax> LayoutSets{};

    // Channel records
    std::array<AnalogChInfo, kAnalogSlotCount> AnalogCh{};
    std::array<PulseChInfo, kPulseChannelCount> PulseCh{};
    std::array<LogicUnitInfo, kLogicUnitCount> LogicUnit{};
    // 16 sets of 16 pairs; the loaders, the views and the view-settings files use set 0.
    std::array<std::array<XyGraphPair, kXyPairCount>, kXyPairSetCount> XyPairs{};

    // Dates and trigger
    DateTime TriggerDateTime;
    DateTime StartDateTime;
    std::int32_t TriggerFraction = 0;  // 1/10000 s (format 13: microseconds)
    std::int32_t StartFraction = 0;
    std::uint8_t UseStartFraction = 0;
    TriggerSettingsRecord TriggerSettings;
    DateTime TimerStart;
    DateTime TimerStop;
    TimeSpan TimerInterval;

    // Format 9: the samples its sheet shows (-1 when it states none), which the time-axis view starts at.
    std::int32_t SheetFirstSample = -1;
    std::int32_t SheetLastSample = -1;

    // Segments and event marks
    std::int32_t SegmentCount = 0;
    std::array<std::uint64_t, kSegmentMax> SegmentStarts{};
    std::int32_t NextEventId = 0;
    std::vector<EventMark> EventMarks;  // at most kEventMarkMax

    // File kind and counts
    std::uint8_t LoadStatus = 0;
    std::int32_t Format = DataFormat1;
    std::uint8_t Joined = 0;
    std::int32_t JoinedFileCount = 0;
    std::uint8_t RealTime = 0;
    std::uint8_t MaxMinPairs = 0;
    std::int32_t Machine = MachineType4;
    std::uint32_t LayoutSetCount = 0;
    // Records per channel: the count the header states, lowered by the loader where a
    // chunked recording's data hold fewer and by the document to the whole records a short file holds.
    // Whatever asks for a recording's length takes this one.
    std::uint32_t DataLength = 0;
    char ListSeparator = ',';  // the locale's after Init; a conversion puts its own separator here
    char DecimalSymbol = '.';
    std::int32_t FirstSample = 0;
    std::int32_t SampleCount = 0;
    std::int32_t SampleSpare = 0;
    std::string FileName;         // compared with a view-settings file's base block
    std::uint64_t FileSize = 0;
    std::array<std::string, kGraphCount> GraphNames{};

    // Sample-record layout tables
    std::array<std::int32_t, 4> RecordSize{};
    std::array<std::int32_t, 4> RecordSizeCopy{};
    std::array<std::int32_t, 4> RecordEntryCounts{};
    std::int32_t SavedAnalogCount = 0;
    std::int32_t SavedCalcCount = 0;
    std::int32_t SavedPulseCount = 0;
    std::int32_t SavedLogicUnitCount = 0;
    std::int32_t SavedAnalogCountCopy = 0;
    std::array<std::array<std::int32_t, 2>, kAnalogSlotCount> ValuePositions{};  // -1 when not stored
    std::array<std::int32_t, kAnalogSlotCount> PositionSlots{};
    std::array<std::array<std::int32_t, 2>, kPulseChannelCount> PulseValuePositions{};
    std::array<std::int32_t, kPulseChannelCount> PulsePositionSlots{};
    std::array<std::array<std::int32_t, 2>, kLogicUnitCount> LogicValuePositions{};
    std::array<std::int32_t, kLogicUnitCount> LogicUnitIndex{};
    std::array<std::int32_t, kAnalogSlotCount> TimeBaseCode{};
    std::array<std::int32_t, kAnalogSlotCount> ValueKind{};
    std::array<std::int32_t, kLogicUnitCount> LogicTimeBaseCode{};
    std::array<std::int32_t, kAnalogSlotCount> DataPositions{};
    std::array<std::int32_t, kLogicUnitCount> LogicDataPositions{};
    std::array<std::int32_t, 22 * kLayoutSetMax> Format3Positions{};  // formats 3 and 5
    std::array<std::array<std::int32_t, 2>, 22> Format3Pairs{};
    // Format 9: whether channels of the second time axis count as stored. Survives Init on purpose: the
    // conversion run sets it before it loads a file.
    std::uint8_t AcceptSecondTimeAxis = 0;
    // Format 9: samples of axis 0 before axis 1 begins, and axis-1 period over axis-0 period (1 after a load).
    std::int32_t TimeAxisOffset = 0;
    std::int32_t TimeAxisRatio = 0;

    std::uint32_t AnalogChannelCount = 0;
    std::array<std::int32_t, 3> ExcludedAnalogCounts{};  // subtracted from the analog count by the export header
    std::uint32_t HjUnitCount = 0;
    std::uint32_t LogicUnitCount = 0;
    std::uint32_t LogicChannelCount = 0;
    std::int32_t CountSpare1 = 0;
    std::int32_t CountSpare2 = 0;

    // Export options
    std::int32_t ConvertFirst = 0;
    std::int32_t ConvertLast = 0;
    std::int32_t ConvertThinOut = 0;
    std::array<std::int32_t, 3> ConvertValues{};
    std::uint8_t ExportTitleBlock = 1;
    std::uint8_t ExportChannelTable = 1;
    std::uint8_t ExportColumnTitles = 1;
    std::uint8_t ExportEventList = 1;
    std::uint8_t ExportUnusedSwitch = 0;
    std::uint8_t ExportTimeColumnTitle = 1;
    std::int32_t ConvertTimeNotation = 0;

    std::string SpareText;
    std::string FilePath;

    HeaderBlockStore Blocks;

private:
    // The per-format dispatch of the load steps reaches the parsers below (data_format_table.cpp).
    friend struct DataFormatTable;

    // The records per channel the header states: the loader's alone. It starts DataLength, which the loader
    // and the document lower to the records the file holds; every other reader takes DataLength.
    std::uint32_t GetDataLength() const;

    // Load steps per format (wave_head_info_text_parse.cpp, wave_head_info_binary.cpp, and one file per
    // recorder family: wave_head_info_6118.cpp for format 2, wave_head_info_6110.cpp for format 8,
    // wave_head_info_6117.cpp for format 11, wave_head_info_vx6123.cpp for format 13, wave_head_info_vx6122.cpp for
    // format 14).
    bool ParseTextHeaderFormat1();
    bool ParseTextHeaderJoined();
    bool ParseTextHeader6118();
    bool ParseTextHeader6110();
    bool ParseTextHeader6119();
    bool ParseTextHeader6117();
    bool ParseTextHeaderVX6123();
    bool ParseTextHeaderVX6122();
    // Every slot and unit back to "not stored" and layout set 0 filled, before a parser places the
    // stored ones; `divisions` is both the time-axis and the vertical count.
    void ClearLayout(int divisions);
    // Formats 2 and 8: every channel's and logic unit's own run of samples, placed from its save position.
    void PlaceSaveRuns(std::uint64_t headerSize);
    void FillTexts();
    bool ParseBinaryHeader6112();
    bool ParseBinaryHeaderApp();
    bool ParseBinaryHeader6118();
    bool ParseBinaryHeader6110();
    bool ParseBinaryHeader6117();
    bool ParseBinaryHeader6119();
    // Format 9: the information chunks, the data streams and their blocks, from the contents table.
    bool LoadChunkContents(std::span<const std::uint8_t> file);
    // The (tag, indexes) lookup table of the first kept information chunk.
    void IndexWaveInfoChunk();
    bool ParseBinaryHeaderVX6123();
    void ReadEventPositions();
    void CompleteRecords();

    // Seconds per division as the header states them, before the fallback of GetTimeRange.
    double StatedTimeRange() const;

    // Format 9: whether a channel on the given stream (its time-base code) counts as stored.
    bool IsStreamAccepted(int timeBaseCode) const;

    // While the load completes the channel records, every getter of a slot asks again whether it is
    // stored, a calculation and whether its limits are variable; the answers, fixed by the blocks, are
    // taken once.
    struct SlotKinds {
        std::array<std::uint8_t, kAnalogSlotCount> Saved{};
        std::array<std::uint8_t, kAnalogSlotCount> Calc{};
        std::array<std::uint8_t, kAnalogSlotCount> Variable{};
    };
    const SlotKinds* slotKinds_ = nullptr;  // set only inside CompleteRecords
    bool hackMode_ = false;                 // the running load's LoadArchive::HackMode, set only inside Serialize
    bool ComputeIsAnalogChannelSaved(int ch) const;
    bool ComputeIsCalcChannel(int ch) const;
    bool ComputeIsVariable(int ch) const;

    struct InitTag {};
    // Member defaults only; Init adds the computed ones.
    explicit CWaveHeadInfo(InitTag) {}
    // The defaults Init gives beyond the members' own: channel numbers, colours, graphs, cursors, positions.
    void SetComputedDefaults();
};

}  // namespace quon
