#pragma once
// The Variable display limits of a view's channels, as the channel settings keep a view on the same signal
// when a channel's scaling changes. Variant 0 holds the limits in the displayed unit, variant 1 a scratch
// copy. `kind` is a ChannelKind (0 analog, 2 pulse). A channel the view holds no record of reads 0 and
// ignores the setters; none of these redraws.
#include <cstdint>

namespace quon {

class IVariableLimits {
public:
    virtual ~IVariableLimits() = default;
    virtual double GetVariableUpper(int kind, int channel, std::uint8_t variant) const = 0;
    virtual double GetVariableLower(int kind, int channel, std::uint8_t variant) const = 0;
    virtual void SetVariableUpper(int kind, int channel, double value, std::uint8_t variant) = 0;
    virtual void SetVariableLower(int kind, int channel, double value, std::uint8_t variant) = 0;
};

}  // namespace quon
