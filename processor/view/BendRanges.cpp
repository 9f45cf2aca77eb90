/*
 * Follows each channel's pitch-bend range from registered-parameter controllers and scales bends
 * by it; 127 in both parameter bytes selects nothing, so data entry is ignored after reset.
 */
#include "processor/view/BendRanges.h"

#include <cmath>

namespace tw
{

void BendRanges::reset()
{
    parameterMsb.fill (127);
    parameterLsb.fill (127);
    ranges.fill (defaultRange);
}

void BendRanges::controller (int channel, int number, int value)
{
    if (value < 0 || value > 127)
        return;
    auto c = (std::size_t) (channel & 0x0F);
    switch (number)
    {
        case 101: parameterMsb[c] = value; break;
        case 100: parameterLsb[c] = value; break;
        // Data entry acts only when the selected parameter MSB is 0: LSB 0 sets this channel's
        // range in semitones, and LSB 6 gives the next value channels, up to channel 15, the
        // member range.
        case 6:
            if (parameterMsb[c] != 0)
                break;
            if (parameterLsb[c] == 0)
                ranges[c] = value;
            else if (parameterLsb[c] == 6)
                for (auto member = c + 1; member <= c + (std::size_t) value && member < 16; ++member)
                    ranges[member] = mpeMemberRange;
            break;
        case 38:
            if (parameterMsb[c] == 0 && parameterLsb[c] == 0)
                ranges[c] = std::floor (ranges[c]) + value / 100.0;
            break;
        default:
            break;
    }
}

double BendRanges::semitones (int channel, int lsb, int msb) const
{
    return (msb * 128 + lsb - 8192) / 8192.0 * range (channel);
}

} // namespace tw
