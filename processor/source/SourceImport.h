#pragma once

#include "processor/source/MidiFileReading.h"
#include "processor/view/RollModel.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <optional>
#include <vector>

namespace tw
{

// Turning a user's Standard MIDI File into the normalised source: one merged note track at
// 30000 ticks per quarter note, with one tempo and one time signature.
namespace SourceImport
{
    constexpr int ticksPerQuarter = 30000;
    // Larger files are not phrases; refusing them early keeps a bad pick from eating memory.
    constexpr juce::int64 largestFileBytes = 8 * 1024 * 1024;
    constexpr int mostEvents = 2000000;
    // Delta times in a written file have at most 28 bits.
    constexpr double latestTick = 268435455.0;

    // The project timing an import is made under.
    struct Timing
    {
        bool tempoKnown = false;
        double tempoBpm = 120.0;
        int timeSigNumerator = 4;
        int timeSigDenominator = 4;
    };

    struct Result
    {
        juce::String error;          // empty on success: the text the user sees otherwise
        juce::MidiFile normalised;   // written as format 1
        int droppedEventCount = 0;
    };

    // Reads a file whole, refusing what is not a regular file, not MIDI, too large or has a time
    // base or a tempo (zero, or cut short) that cannot be turned into seconds. Returns the error text, empty on
    // success.
    juce::String readMidiFile (const juce::File& file, juce::MidiFile& midi);
    juce::String readMidiData (const void* data, size_t size, juce::MidiFile& midi);

    // What MidiMessageSequence::updateMatchedPairs does to a time-ordered list (a note-off goes in
    // front of a note-on that repeats a still-sounding note), a message at a time as the list is
    // built, instead of a search per note.
    class NotePairing
    {
    public:
        // The release that goes in front of m when m repeats a still-sounding note; nothing
        // otherwise. Messages are given in time order.
        std::optional<juce::MidiMessage> releaseBefore (const juce::MidiMessage& m);

    private:
        std::array<bool, 16 * 128> sounding {};
    };

    // The normalised source of a file read by readMidiFile; the file itself stays as it is.
    Result normalise (const juce::MidiFile& picked, const Timing& timing);

    // One import as the program makes it, from a single reading of the picked file: the bytes of
    // the normalised copy, the notes the rolls draw from that copy, and the picked file's own
    // time format and timing events. The refusals and results are those of readMidiFile,
    // normalise, write, notesOf and originalTempoEvents.
    struct Imported
    {
        juce::String error;
        int droppedEventCount = 0;
        juce::MemoryBlock normalisedBytes;
        bool copyReadable = false;   // the copy reads back as a source; notes holds its notes then
        std::vector<SourceNote> notes;
        int originalTimeFormat = 0;
        juce::Array<juce::MidiMessage> originalTempoEvents;
    };

    Imported importFile (const juce::File& picked, const Timing& timing);
    Imported importData (const void* data, size_t size, const Timing& timing);

    // The bytes of the meta events that head the normalised file.
    juce::MidiMessage tempoEvent (double tempoBpm);
    juce::MidiMessage timeSignatureEvent (int numerator, int denominator);

    // Writes format 1; false when the file cannot be written or ends up empty.
    bool write (const juce::MidiFile& normalised, const juce::File& destination);

    // The notes the rolls draw, from a normalised file; a note without a release lasts 0.25 s.
    std::vector<SourceNote> notesOf (juce::MidiFile& normalised);

    // The picked file's tempo, time-signature and key-signature events in tick order (earlier
    // tracks first at equal ticks).
    juce::Array<juce::MidiMessage> originalTempoEvents (const juce::MidiFile& picked);

    // A new, empty "zn4-imported-<ms since epoch>-<random>.mid" in the temporary folder, made for
    // this import alone (an empty File when none could be made).
    juce::File normalisedFileName();
}

} // namespace tw
