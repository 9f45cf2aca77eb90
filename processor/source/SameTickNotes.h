#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace tw
{

// A note whose on and off share a tick comes out of juce::MidiFile with its off first, since the
// reader puts note-offs before note-ons at equal ticks; taken in that order the note would sound
// until the next release of its key. Marks, by event index, the releases of a track that end a
// note starting at their own tick: the release follows that note-on, or comes just before it
// while the key is silent and the note has no later release of its own.
std::vector<bool> releasesOfSameTickNotes (const juce::MidiMessageSequence& track);
std::vector<bool> releasesOfSameTickNotes (const std::vector<juce::MidiMessage>& track);

} // namespace tw
