#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tw
{

// The timing facts of a source: its time grid and where its first note sounds.
struct TempoMap
{
    int timeFormat = 0;                     // ticks per quarter note when positive; 0 when not set
    double firstNoteOnSeconds = 0.0;
    juce::Array<juce::MidiMessage> tempoEvents; // time stamps in ticks of timeFormat
    bool fromOriginalFile = false;
};

// What export needs of the source the installed performance was made from.
struct ExportSnapshot
{
    bool valid = false;
    int sourceGeneration = -1;
    bool mpe = false;
    TempoMap tempo;
    juce::String sourceFile;
};

// The imported file's own timing, as captured at import.
struct OriginalTiming
{
    bool valid = false;
    int generation = -1;
    int timeFormat = 0;
    const juce::Array<juce::MidiMessage>* tempoEvents = nullptr;
};

// Reads a MIDI file's first note-on time and, with takeTiming, its time format and its tempo and
// time-signature events. False (map untouched) when unreadable; false too when it has no sounding
// note-on or counts SMPTE time.
bool readTempoMap (const juce::File& file, TempoMap& map, bool takeTiming);

// The imported file's own timing counts only for the source it was taken from, and only while no
// project tempo re-times the source.
bool usesOriginalTiming (bool tempoKnown, int sourceGeneration, const OriginalTiming& original);

// Fills map for the source file, from the imported file's timing when that counts.
bool loadSourceTiming (const juce::File& sourceFile, bool tempoKnown, int sourceGeneration,
                       const OriginalTiming& original, TempoMap& map);

} // namespace tw
