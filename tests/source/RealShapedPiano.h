#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A piano file shaped like a dense real one (a ragtime piece): 2,739 notes in four voices over
// two hand tracks, the left hand under the sustain pedal, a conductor track with a tempo map,
// time and key signatures and names, 480 ticks per quarter, releases written both as note-offs
// and as note-ons of velocity 0.
inline juce::MemoryBlock realShapedPianoFile()
{
    constexpr int noteTarget = 2739;
    constexpr double sixteenth = 120.0;
    juce::Random random (23);

    juce::MidiMessageSequence conductor, right, left;
    conductor.addEvent (juce::MidiMessage::textMetaEvent (3, "Rag"), 0.0);
    conductor.addEvent (juce::MidiMessage::timeSignatureMetaEvent (2, 4), 0.0);
    conductor.addEvent (juce::MidiMessage::keySignatureMetaEvent (-1, false), 0.0);
    right.addEvent (juce::MidiMessage::textMetaEvent (3, "Right hand"), 0.0);
    left.addEvent (juce::MidiMessage::textMetaEvent (3, "Left hand"), 0.0);

    int notes = 0;
    auto note = [&] (juce::MidiMessageSequence& track, int channel, int key, double start, double length)
    {
        if (notes >= noteTarget)
            return;
        ++notes;
        const auto velocity = (juce::uint8) juce::jlimit (1, 127, 64 + random.nextInt (40) - 20);
        track.addEvent (juce::MidiMessage::noteOn (channel, key, velocity), start);
        const auto end = start + length - random.nextInt (20);
        if (notes % 3 == 0)
            track.addEvent (juce::MidiMessage::noteOn (channel, key, (juce::uint8) 0), end);
        else
            track.addEvent (juce::MidiMessage::noteOff (channel, key, (juce::uint8) 64), end);
    };

    const int roots[] = { 46, 41, 48, 43, 46, 39, 41, 46 };
    for (int bar = 0; notes < noteTarget; ++bar)
    {
        const double at = bar * 8 * sixteenth;
        // A little rubato: a tempo change on most bars.
        if (bar % 4 != 3)
            conductor.addEvent (juce::MidiMessage::tempoMetaEvent (560000 + random.nextInt (60000)), at);

        // Left hand: bass on the beat, a three-note chord off it, pedalled each half bar.
        const int root = roots[bar % 8];
        for (int half = 0; half < 2; ++half)
        {
            const double beat = at + half * 4 * sixteenth;
            left.addEvent (juce::MidiMessage::controllerEvent (1, 64, 0), beat);
            left.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), beat + 10.0);
            note (left, 1, root - (half == 1 ? 12 : 0), beat, 2 * sixteenth);
            for (int k : { 12, 16, 19 })
                note (left, 1, root + k, beat + 2 * sixteenth, 2 * sixteenth);
        }

        // Right hand: a syncopated melody with octave doubling and an inner voice.
        for (int step = 0; step < 8; ++step)
        {
            if (step == 3 || step == 6)
                continue;
            const double start = at + step * sixteenth;
            const int melody = 70 + random.nextInt (14);
            const double length = (step == 2 || step == 5 ? 2 : 1) * sixteenth;
            note (right, 1, melody, start, length);
            if (step % 2 == 0)
                note (right, 1, melody - 12, start, length);
            if (step % 4 == 1)
                note (right, 1, melody - 5, start + 20.0, 2 * sixteenth);
        }
    }

    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    file.addTrack (conductor);
    file.addTrack (right);
    file.addTrack (left);
    juce::MemoryOutputStream out;
    file.writeTo (out, 1);
    return out.getMemoryBlock();
}
