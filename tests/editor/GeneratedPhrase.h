#pragma once

#include "MelodyFile.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace tw::test
{

/** A long single-line phrase that reads like played music, written as a Standard MIDI File at 120 BPM in
    4/4: a walk over a major scale in short phrases with breaths between them, lengths from sixteenths to
    half notes (sixteenths and eighths only when the phrase is dense), a velocity arc over each phrase and
    varied articulation. The same count and seed always give the same file. */
inline void writeGeneratedPhrase (const juce::File& file, int noteCount, bool dense, juce::int64 seed = 7)
{
    juce::Random random (seed);
    const int scale[] = { 0, 2, 4, 5, 7, 9, 11 };
    const double lengths[] = { 0.25, 0.5, 0.5, 0.75, 1.0, 1.0, 1.5, 2.0 };
    const double denseLengths[] = { 0.25, 0.25, 0.25, 0.5 };

    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0.0);

    int degree = 14; // the scale's third octave: middle C
    double beat = 0.0;
    int written = 0;
    while (written < noteCount)
    {
        const int phraseLength = juce::jmin (noteCount - written, 6 + random.nextInt (11));
        for (int i = 0; i < phraseLength; ++i)
        {
            degree = juce::jlimit (7, 24, degree + random.nextInt (5) - 2 + (random.nextInt (8) == 0 ? 3 : 0));
            const int pitch = 36 + 12 * (degree / 7) + scale[degree % 7];
            const double length = dense ? denseLengths[random.nextInt (4)] : lengths[random.nextInt (8)];
            const double arc = std::sin (juce::MathConstants<double>::pi * (i + 0.5) / phraseLength);
            const int velocity = juce::jlimit (30, 120, 56 + (int) (44.0 * arc) + random.nextInt (13) - 6);
            const double held = length * (0.84 + 0.12 * random.nextDouble());
            track.addEvent (juce::MidiMessage::noteOn (1, pitch, (juce::uint8) velocity), beat * 480.0);
            track.addEvent (juce::MidiMessage::noteOff (1, pitch), (beat + held) * 480.0);
            beat += length;
            ++written;
        }
        beat += (random.nextInt (3) + 1) * 0.5; // a breath
    }

    writeTrack (file, track);
}

} // namespace tw::test
