#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tw::bench
{

// A dense phrase of the shape of a real ragtime piece: 2,739 notes in four voices with the sustain
// pedal. Over 120 BPM in 4/4: a bass on the beat, an off-beat chord of two notes, and a
// syncopated melody; the pedal goes down at each bar and up just before the next.
inline juce::File denseFixture()
{
    static const juce::File file = []
    {
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
        juce::Random random (23);
        const int tpq = 480;
        int notes = 0;
        auto add = [&] (int pitch, double start, double length, int velocity)
        {
            if (notes == 2739)
                return;
            track.addEvent (juce::MidiMessage::noteOn (1, pitch, (juce::uint8) velocity), start);
            track.addEvent (juce::MidiMessage::noteOff (1, pitch), start + length);
            ++notes;
        };
        for (int bar = 0; notes < 2739; ++bar)
        {
            const double barStart = bar * 4.0 * tpq;
            track.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), barStart + 10);
            track.addEvent (juce::MidiMessage::controllerEvent (1, 64, 0), barStart + 4 * tpq - 20);
            for (int beat = 0; beat < 4 && notes < 2739; ++beat)
            {
                const double at = barStart + beat * tpq;
                add (36 + (bar + beat * 5) % 12, at, tpq * 0.45, 70 + random.nextInt (20));
                add (55 + (bar * 3 + beat) % 7, at + tpq / 2, tpq * 0.4, 60 + random.nextInt (20));
                add (59 + (bar * 3 + beat) % 7, at + tpq / 2, tpq * 0.4, 60 + random.nextInt (20));
                const double syncopation = (beat % 2 == 0) ? 0.0 : tpq * 0.25;
                add (72 + random.nextInt (12), at + syncopation, tpq * 0.7, 80 + random.nextInt (30));
            }
        }
        track.sort();
        track.updateMatchedPairs();
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (tpq);
        midi.addTrack (track);
        auto made = juce::File::createTempFile (".mid");
        juce::FileOutputStream out (made);
        midi.writeTo (out, 1);
        return made;
    }();
    return file;
}


} // namespace tw::bench
