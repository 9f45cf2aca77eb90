// Any bytes picked as a MIDI file: the importer refuses or normalises, never crashes or stalls.
#include "processor/source/SourceImport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    namespace si = tw::SourceImport;

    juce::MidiFile picked;
    if (si::readMidiData (data, size, picked).isNotEmpty())
        return 0;

    auto tempoEvents = si::originalTempoEvents (picked);
    (void) tempoEvents;

    const si::Timing timings[] = { { true, 97.0, 7, 8 }, { false, 120.0, 4, 4 } };
    for (auto& timing : timings)
    {
        juce::MidiFile copy (picked);
        auto result = si::normalise (copy, timing);
        if (result.error.isNotEmpty())
            continue;

        juce::MemoryBlock written;
        {
            juce::MemoryOutputStream out (written, false);
            result.normalised.writeTo (out, 1);
        }
        juce::MidiFile reread;
        if (si::readMidiData (written.getData(), written.getSize(), reread).isEmpty())
            (void) si::notesOf (reread);
    }
    return 0;
}
