/*
 * Records incoming channel messages into a fixed slot buffer and turns a finished take into roll
 * notes and a MIDI file. resetCaptureSlots sizes the buffer and appendCapturedMessages fills it
 * block by block without allocating. pairTakeNotes matches each note-on with its release, and both
 * rollNotesFromTake and takeMidiFile build on it. takeFileFor and writeTakeFile then place the
 * file on disk.
 */
#include "processor/source/CaptureTake.h"
#include "processor/source/MidiFileWriting.h"
#include "processor/source/PrivateTempFolder.h"

#include <algorithm>
#include <map>

namespace tw
{

namespace
{
    // At 120 BPM this gives 120 / 60 × 30000 = 60000 ticks per second, so captured times keep
    // about 17 µs of resolution.
    constexpr int takeTicksPerQuarter = 30000;
}

void resetCaptureSlots (std::vector<CapturedEvent>& slots)
{
    const auto wanted = (std::size_t) captureSlotCount;
    // Grows to at least double the old capacity or the slot count, whichever is larger; the swap
    // drops the old contents, and assign zero-fills every slot.
    if (slots.capacity() < wanted)
    {
        std::vector<CapturedEvent> fresh;
        fresh.reserve (std::max (slots.capacity() * 2, wanted));
        slots.swap (fresh);
    }
    slots.assign (wanted, CapturedEvent {});
}

bool isTakeMessage (const std::uint8_t* data, int numBytes) noexcept
{
    if (numBytes < 1)
        return false;
    const int status = data[0];
    if (status < 0x80 || status >= 0xf0)
        return false;
    const int kind = status & 0xf0;
    // Program change (0xC0) and channel pressure (0xD0) take two bytes and the other channel
    // messages three; a message of any other length is left out.
    return numBytes == (kind == 0xc0 || kind == 0xd0 ? 2 : 3);
}

bool appendCapturedMessages (const juce::MidiBuffer& midi, CapturedEvent* slots, int capacity, int& count,
                             double blockStartSeconds, double sampleRate) noexcept
{
    for (const auto metadata : midi)
    {
        if (! isTakeMessage (metadata.data, metadata.numBytes))
            continue;
        // count stays at capacity, so every later call returns false at its first take message.
        if (count >= capacity)
            return false;

        auto& slot = slots[count];
        // The offset within the block in seconds, e.g. sample 240 at 48000 Hz adds 0.005 to the
        // block's start.
        slot.seconds = metadata.samplePosition / sampleRate + blockStartSeconds;
        slot.bytes = {};
        std::copy (metadata.data, metadata.data + metadata.numBytes, slot.bytes.begin());
        slot.length = metadata.numBytes;
        ++count;
    }
    return true;
}

PairedTake pairTakeNotes (const CapturedEvent* events, int count)
{
    PairedTake paired;
    std::map<std::pair<int, int>, SourceNote> sounding; // ordered by channel, then note

    for (int i = 0; i < count; ++i)
    {
        const auto& e = events[i];
        const int status = e.bytes[0];
        // Only three-byte note-offs (0x80–0x8F) and note-ons (0x90–0x9F) pair; everything else is
        // skipped.
        if (e.length != 3 || status < 0x80 || status > 0x9f)
            continue;

        const int channel = status & 0x0f;
        const int note = e.bytes[1];
        const int velocity = e.bytes[2];
        const auto key = std::make_pair (channel, note);
        auto found = sounding.find (key);

        if (status >= 0x90 && velocity > 0)
        {
            if (found != sounding.end())
            {
                found->second.end = e.seconds;
                paired.released.push_back (found->second);
            }
            // start and end are both set to the strike time; end stays a placeholder until a
            // release or the take's end sets it.
            sounding[key] = SourceNote { e.seconds, e.seconds, note, velocity, channel };
        }
        else if (found != sounding.end())
        {
            found->second.end = e.seconds;
            paired.released.push_back (found->second);
            sounding.erase (found);
        }
    }

    // The map iterates by channel, then note, which gives the sounding list its order.
    for (auto& entry : sounding)
        paired.sounding.push_back (entry.second);
    return paired;
}

std::vector<SourceNote> pairCapturedNotes (const CapturedEvent* events, int count, double takeEndSeconds)
{
    auto paired = pairTakeNotes (events, count);
    for (auto note : paired.sounding)
    {
        note.end = takeEndSeconds;
        paired.released.push_back (note);
    }
    return std::move (paired.released);
}

std::vector<SourceNote> rollNotesFromTake (const CapturedEvent* events, int count, double takeEndSeconds)
{
    auto notes = pairCapturedNotes (events, count, takeEndSeconds);
    if (notes.empty())
        return notes;

    const auto earliest = std::min_element (notes.begin(), notes.end(),
                                            [] (const SourceNote& a, const SourceNote& b) { return a.start < b.start; })->start;
    std::vector<SourceNote> kept;
    for (auto note : notes)
    {
        note.start -= earliest;
        note.end -= earliest;
        // Drops notes that end where they start, such as one struck twice at the same time, within
        // 1e-9 s.
        if (note.end > note.start + 1.0e-9)
            kept.push_back (note);
    }
    return kept;
}

double takeTempoBpm (double projectBpm)
{
    // The negated test also sends NaN to 120 BPM.
    if (! (projectBpm > 0.0))
        return 120.0;
    // The lower bound is the tempo whose microseconds per quarter fill all three bytes; the upper
    // one is one microsecond per quarter.
    return juce::jlimit (60000000.0 / 0xFFFFFF, 60000000.0, projectBpm);
}

juce::MidiFile takeMidiFile (const CapturedEvent* events, int count, double takeEndSeconds, double bpm,
                             int timeSigNumerator, int timeSigDenominator)
{
    bpm = takeTempoBpm (bpm);
    juce::MidiMessageSequence meta;
    // Whole microseconds per quarter, e.g. 120 BPM gives 500000.
    meta.addEvent (juce::MidiMessage::tempoMetaEvent ((int) (60000000.0 / bpm)), 0.0);
    meta.addEvent (juce::MidiMessage::timeSignatureMetaEvent (timeSigNumerator, timeSigDenominator), 0.0);

    juce::MidiMessageSequence take;
    const double ticksPerSecond = bpm / 60.0 * takeTicksPerQuarter;
    for (int i = 0; i < count; ++i)
    {
        const auto& e = events[i];
        take.addEvent (juce::MidiMessage (e.bytes.data(), (int) e.length, e.seconds * ticksPerSecond));
    }

    // A note held while Record is stopped ends with the take, as the roll shows it; left without a
    // release, a reader of the file would give it a short length of its own.
    for (const auto& held : pairTakeNotes (events, count).sounding)
    {
        // Written a tick after its note-on at least: readers put a release before a note-on of the
        // same tick, which would leave the note open again.
        const double end = std::max (takeEndSeconds * ticksPerSecond,
                                     juce::roundToInt (held.start * ticksPerSecond) + 1.0);
        take.addEvent (juce::MidiMessage::noteOff (held.channel + 1, held.note), end);
    }
    // Links each note-on in the sequence to its following note-off, including the added ones.
    take.updateMatchedPairs();

    juce::MidiFile file;
    file.setTicksPerQuarterNote (takeTicksPerQuarter);
    file.addTrack (meta);
    file.addTrack (take);
    return file;
}

juce::File takeFileFor (juce::int64 millisecondsSince1970)
{
    return createUniqueFile (privateTempFolder(), "zn4-captured-" + juce::String (millisecondsSince1970) + ".mid");
}

bool writeTakeFile (const juce::MidiFile& take, const juce::File& target)
{
    return writeMidiFileInPlace (take, target);
}

} // namespace tw
