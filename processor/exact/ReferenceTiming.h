#pragma once

#include <cstdint>
#include <vector>

namespace tw
{

// The source's own timing as the exact pass needs it: its tick grid, its tempo, time-signature
// and key-signature metas (ticks of that grid, complete bytes, in list order), and where its
// first note starts, which is time 0 of the performance.
struct ReferenceTiming
{
    struct Event
    {
        double tick = 0.0;
        std::vector<std::uint8_t> bytes;
    };

    int timeFormat = 0;
    double firstNoteOnSeconds = 0.0;
    std::vector<Event> tempoEvents;
};

// Copies the timing facts out of any list of juce::MidiMessage (time stamps in ticks).
template <typename Messages>
ReferenceTiming referenceTimingFrom (int timeFormat, double firstNoteOnSeconds, const Messages& messages)
{
    ReferenceTiming timing;
    timing.timeFormat = timeFormat;
    timing.firstNoteOnSeconds = firstNoteOnSeconds;
    for (const auto& message : messages)
    {
        const auto* data = message.getRawData();
        timing.tempoEvents.push_back ({ message.getTimeStamp(),
                                        std::vector<std::uint8_t> (data, data + message.getRawDataSize()) });
    }
    return timing;
}

} // namespace tw
