#pragma once

#include "processor/source/CapturedEvent.h"
#include "processor/view/RollModel.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

namespace tw
{

constexpr int captureSlotCount = 32768;

// Makes the buffer exactly captureSlotCount empty slots, reusing its storage when it is big enough.
void resetCaptureSlots (std::vector<CapturedEvent>& slots);

// Whether a message belongs in a take: channel messages (notes, controllers, program changes, pressure,
// pitch bend) of their full length. System messages (clock, active sensing, MTC, song position, reset,
// system exclusive) have no place in a track of a Standard MIDI File, and keyboards and hosts send them
// whether or not anyone plays.
bool isTakeMessage (const std::uint8_t* data, int numBytes) noexcept;

// Audio thread: copies the block's channel messages (isTakeMessage) into the slots from `count` on.
// Returns false when a message of the take found every slot taken; the rest of the block is not captured.
bool appendCapturedMessages (const juce::MidiBuffer& midi, CapturedEvent* slots, int capacity, int& count,
                             double blockStartSeconds, double sampleRate) noexcept;

// The take's note-ons and note-offs paired: the notes released during the take, in the order they
// end, and those still sounding when it ends (their end not yet set), in channel, then key order.
// A note-on of velocity 0 releases; a key struck again while it sounds ends its note there.
struct PairedTake
{
    std::vector<SourceNote> released;
    std::vector<SourceNote> sounding;
};
PairedTake pairTakeNotes (const CapturedEvent* events, int count);

// The paired notes in the order they end; notes still sounding end at `takeEndSeconds`.
std::vector<SourceNote> pairCapturedNotes (const CapturedEvent* events, int count, double takeEndSeconds);

// The paired notes moved so the earliest starts at 0, without notes of no length.
std::vector<SourceNote> rollNotesFromTake (const CapturedEvent* events, int count, double takeEndSeconds);

// The tempo a take is written at: the project's, 120 BPM when it has none, and held inside what
// the file's three-byte tempo event can say (about 3.58 BPM and up), so that the event is not
// written wrapped and the ticks still give the take's own times.
double takeTempoBpm (double projectBpm);

// The take as a type-1 file at 30000 ticks per quarter: a tempo and metre track, then the messages,
// then a note-off at `takeEndSeconds` for each note still sounding, so the file's notes end where the
// roll's do. bpm goes through takeTempoBpm.
juce::MidiFile takeMidiFile (const CapturedEvent* events, int count, double takeEndSeconds, double bpm,
                             int timeSigNumerator, int timeSigDenominator);

// A new, empty "zn4-captured-<milliseconds>-<random>.mid" in the temporary folder, made for this
// take alone (an empty File when none could be made).
juce::File takeFileFor (juce::int64 millisecondsSince1970);

// Writes the file, replacing any file of that name; false when nothing usable was written.
bool writeTakeFile (const juce::MidiFile& take, const juce::File& target);

} // namespace tw
