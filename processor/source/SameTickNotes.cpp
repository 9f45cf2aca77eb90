/*
 * Finds the releases in a track that close a note starting at their own tick. It makes one pass
 * over the messages, with three tables indexed by channel and key. The two public overloads differ
 * only in how that pass reaches a message by index.
 */
#include "processor/source/SameTickNotes.h"
#include "processor/source/MidiFileReading.h"

#include <array>

namespace tw
{

namespace
{
    using MessageTest::isRelease;
    using MessageTest::isSoundingNoteOn;
    using MessageTest::keyOf;

    template <typename MessageAt>
    std::vector<bool> marksOf (int count, MessageAt messageAt)
    {
        std::vector<bool> marked ((std::size_t) count, false);
        auto timeOf = [&messageAt] (int index) { return messageAt (index).getTimeStamp(); };

        // Per channel and key: the note-on sounding now, the last release that found the key silent,
        // and such a release waiting for the note after it to end without a release of its own.
        std::array<int, 16 * 128> sounding, silentRelease, pending;
        sounding.fill (-1);
        silentRelease.fill (-1);
        pending.fill (-1);

        for (int i = 0; i < count; ++i)
        {
            const auto& m = messageAt (i);
            if (isRelease (m))
            {
                const auto key = keyOf (m);
                if (sounding[key] >= 0)
                {
                    // A release after its note-on is marked when both carry the same time, e.g. a
                    // note-on at tick 5 followed by a note-off at tick 5.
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
                // For a note-off then a note-on at tick 10 on a silent key, the note-off waits in
                // pending; a later release of that key clears it, while another note-on of the
                // key, or the track's end, marks it.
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
}

std::vector<bool> releasesOfSameTickNotes (const juce::MidiMessageSequence& track)
{
    return marksOf (track.getNumEvents(), [&track] (int i) -> const juce::MidiMessage& { return track.getEventPointer (i)->message; });
}

std::vector<bool> releasesOfSameTickNotes (const std::vector<juce::MidiMessage>& track)
{
    return marksOf ((int) track.size(), [&track] (int i) -> const juce::MidiMessage& { return track[(std::size_t) i]; });
}

} // namespace tw
