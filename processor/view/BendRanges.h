#pragma once

#include <array>

namespace tw
{

// The pitch-bend range of each MIDI channel as registered-parameter messages set it.
class BendRanges
{
public:
    static constexpr double defaultRange = 2.0;
    static constexpr double mpeMemberRange = 48.0;

    BendRanges() { reset(); }

    void reset();
    // channel 0..15; number and value 0..127. Other controllers are ignored.
    void controller (int channel, int number, int value);
    double range (int channel) const { return ranges[(std::size_t) (channel & 0x0F)]; }
    // The bend of a pitch-bend message in semitones.
    double semitones (int channel, int lsb, int msb) const;

private:
    std::array<int, 16> parameterMsb {};
    std::array<int, 16> parameterLsb {};
    std::array<double, 16> ranges {};
};

} // namespace tw
