#include "processor/source/SameTickNotes.h"

#include <array>

namespace tw
{

namespace
{
    bool isRelease (const juce::MidiMessage& m)
    {
        return m.getRawDataSize() >= 3 && m.isNoteOff (true);
    }

    bool isSoundingNoteOn (const juce::MidiMessage& m)
    {
        return m.getRawDataSize() >= 3 && m.isNoteOn (false);
    }

    std::size_t keyOf (const juce::MidiMessage& m)
    {
        auto* data = m.getRawData();
        return (std::size_t) ((data[0] & 0x0F) * 128 + (data[1] & 0x7F));
    }
}

std::vector<bool> releasesOfSameTickNotes (const juce::MidiMessageSequence& track)
{
    const int count = track.getNumEvents();
    std::vector<bool> marked ((std::size_t) count, false);
    auto timeOf = [&track] (int index) { return track.getEventPointer (index)->message.getTimeStamp(); };

    // Per channel and key: the note-on sounding now, the last release that found the key silent,
    // and such a release waiting for the note after it to end without a release of its own.
    std::array<int, 16 * 128> sounding, silentRelease, pending;
    sounding.fill (-1);
    silentRelease.fill (-1);
    pending.fill (-1);

    for (int i = 0; i < count; ++i)
    {
        const auto& m = track.getEventPointer (i)->message;
        if (isRelease (m))
        {
            const auto key = keyOf (m);
            if (sounding[key] >= 0)
            {
                marked[(std::size_t) i] = timeOf (sounding[key]) == timeOf (i);
                sounding[key] = -1;
                pending[key] = -1;
            }
            else
            {
                silentRelease[key] = i;
            }
        }
        else if (isSoundingNoteOn (m))
        {
            const auto key = keyOf (m);
            if (pending[key] >= 0)
                marked[(std::size_t) pending[key]] = true;
            pending[key] = silentRelease[key] >= 0 && timeOf (silentRelease[key]) == timeOf (i) ? silentRelease[key] : -1;
            silentRelease[key] = -1;
            sounding[key] = i;
        }
    }

    for (auto index : pending)
        if (index >= 0)
            marked[(std::size_t) index] = true;
    return marked;
}

} // namespace tw
