#pragma once

#include "tests/DemoMelody.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <initializer_list>

namespace tw::bench
{

// The note count of the densest real piano part measured: a ragtime piece in four voices.
constexpr int denseNotes = 2739;

// A ragtime-like piano part of `count` notes at 75 BPM on one channel: a right hand of
// sixteenths, half of them doubled a third or sixth below, a left hand of bass notes on beats
// 1 and 3 and three-note chords on 2 and 4 (four voices at the densest), and the sustain pedal
// caught on every half bar. The same shape as the engine tests' dense fixture.
inline void writeDensePiano (const juce::File& file, int count = denseNotes)
{
    constexpr int ppq = 480, sixteenth = ppq / 4;
    juce::Random random (7);
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (800000), 0.0);

    int notes = 0;
    auto add = [&] (int start, int length, int pitch, int velocity)
    {
        if (notes++ >= count)
            return;
        track.addEvent (juce::MidiMessage::noteOn (1, pitch, (juce::uint8) velocity), start);
        track.addEvent (juce::MidiMessage::noteOff (1, pitch), start + length);
    };
    auto pick = [&] (std::initializer_list<int> choices) { return choices.begin()[random.nextInt ((int) choices.size())]; };

    for (int bar = 0; notes < count; ++bar)
    {
        const int origin = bar * 4 * ppq;
        for (const int half : { 0, 2 * ppq })
        {
            track.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), origin + half + 10);
            track.addEvent (juce::MidiMessage::controllerEvent (1, 64, 0), origin + half + 2 * ppq - 20);
        }
        const int root = 36 + pick ({ 0, 5, 7, 2, 9 });
        for (int beat = 0; beat < 4; ++beat)
        {
            if (beat % 2 == 0)
                add (origin + beat * ppq, 2 * ppq - 40, root + pick ({ 0, 7, -5 }), 70 + random.nextInt (31));
            else
                for (const int step : { 12, 16, 19 })
                    add (origin + beat * ppq, ppq / 2, root + step, 50 + random.nextInt (26));
        }
        int line = 72 + random.nextInt (11) - 5;
        for (int step = 0; step < 16; ++step)
        {
            if (random.nextFloat() < 0.25f)
                continue;
            line = juce::jlimit (62, 90, line + pick ({ -2, -1, 1, 2, 3, -3 }));
            const int length = sixteenth * pick ({ 1, 1, 2, 3 }) - 12;
            add (origin + step * sixteenth, length, line, 60 + random.nextInt (46));
            if (random.nextFloat() < 0.5f)
                add (origin + step * sixteenth, length, line - pick ({ 3, 4, 8, 9 }), 50 + random.nextInt (31));
        }
    }
    tw::test::writeTrack (file, track);
}

// The dense part written to a temporary file of its own, which goes with it: a benchmark keeps
// one for as long as it reads the file and leaves nothing behind.
class DenseFixture
{
public:
    DenseFixture() { writeDensePiano (temporary.getFile()); }

    const juce::File& file() const { return temporary.getFile(); }

private:
    juce::TemporaryFile temporary { ".mid" };
};

} // namespace tw::bench
