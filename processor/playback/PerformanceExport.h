#pragma once

#include "processor/playback/ExportSnapshot.h"
#include "processor/playback/Schedule.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace tw
{

// Seconds on the source's time line to ticks of its grid, through its tempo events.
double secondsToTicks (const TempoMap& map, double seconds);

// The performance on the source's grid: type 1 (tempo track, performance track) for standard
// MIDI, one merged track for MPE.
juce::MidiFile performanceMidiFile (const zn3::Schedule& performance, const ExportSnapshot& snapshot);

// The chosen file, or the chosen file with ".mid" when it has neither ".mid" nor ".midi".
juce::File exportTargetFor (const juce::File& chosen);

// Whether two paths name one file on disk (links resolved), whether or not it exists yet.
bool isSameFileOnDisk (const juce::File& a, const juce::File& b);

// "<folder>/<name> - Performed.mid": beside the imported source, else in the music folder.
juce::File suggestedExportFile (const ExportSnapshot& snapshot, const juce::String& sourceName);

struct ExportOutcome
{
    juce::String message;
    bool ok = false;
};

// What the chooser's answer leads to: a refusal, a write failure or the success text.
// `sources` are the files export must never replace; `stale` notes settings changed since the Perform.
ExportOutcome exportToChosenFile (const zn3::Schedule& performance, const ExportSnapshot& snapshot,
                                  const juce::File& chosen, const juce::Array<juce::File>& sources, bool stale);

// Writes through a temporary file beside the target; an empty text on success.
juce::String writePerformanceFile (const juce::MidiFile& file, int type, const juce::File& target);

} // namespace tw
