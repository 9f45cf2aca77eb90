// The audio thread must not allocate or free: every allocation made while a block runs is counted.
#include "PlayerRig.h"
#include "ProcessorRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
    thread_local bool inAudioBlock = false;
    std::atomic<long> audioBlockAllocations { 0 };

    void* counted (std::size_t size)
    {
        if (inAudioBlock)
            ++audioBlockAllocations;
        if (auto* p = std::malloc (size == 0 ? 1 : size))
            return p;
        throw std::bad_alloc();
    }

    void release (void* p) noexcept
    {
        if (p != nullptr && inAudioBlock)
            ++audioBlockAllocations;
        std::free (p);
    }
}

void* operator new (std::size_t size) { return counted (size); }
void* operator new[] (std::size_t size) { return counted (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { try { return counted (size); } catch (...) { return nullptr; } }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { try { return counted (size); } catch (...) { return nullptr; } }
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }

namespace
{
    struct CountingRig : ProcessorRig
    {
        int eventsOut = 0;

        void countedBlock (bool playing)
        {
            head.playing = playing;
            midi.clear();
            inAudioBlock = true;
            block();
            inAudioBlock = false;
            eventsOut += midi.getNumEvents();
            if (playing)
                head.ppq += head.bpm / 60.0 / 48000.0 * 512;
        }
    };

    std::unique_ptr<zn3::Schedule> mpePhrase (int notes)
    {
        auto s = std::make_unique<zn3::Schedule>();
        s->hostModulationPermitted = true;
        for (int i = 0; i < notes; ++i)
        {
            const int ch = 1 + i % 15;
            const double t = i * 0.05;
            s->events.push_back (event (t, { 0xb0 | ch, 74, 40 + i % 50 }));
            s->events.push_back (event (t, { 0xe0 | ch, 0, 64 }));
            s->events.push_back (event (t + 0.001, { 0x90 | ch, 48 + i % 24, 100 }));
            s->events.push_back (event (t + 0.02, { 0xd0 | ch, 50 }));
            s->events.push_back (event (t + 0.04, { 0x80 | ch, 48 + i % 24, 0 }));
        }
        return s;
    }
}

TEST (RealtimeAudioBlock, CapturePlaybackChaseAndModulationNeverAllocate)
{
    CountingRig rig;
    auto& p = rig.processor;

    // The counter sees what a block would allocate.
    inAudioBlock = true;
    EXPECT_EQ (juce::String::repeatedString ("x", 100).length(), 100);
    inAudioBlock = false;
    ASSERT_GT (audioBlockAllocations.exchange (0), 0);

    // Capture with incoming notes and a system-exclusive message.
    ASSERT_EQ (p.recordMidi(), "");
    const std::uint8_t sysex[] { 0xf0, 0x7e, 0x7f, 0x06, 0x01, 0xf7 };
    for (int b = 0; b < 20; ++b)
    {
        rig.midi.clear();
        rig.midi.addEvent (juce::MidiMessage::noteOn (1, 60 + b, (juce::uint8) 90), 10);
        rig.midi.addEvent (juce::MidiMessage::noteOff (1, 60 + b), 300);
        rig.midi.addEvent (sysex, (int) sizeof (sysex), 400);
        inAudioBlock = true;
        rig.block();
        inAudioBlock = false;
    }
    ASSERT_EQ (p.stopRecording(), "");
    EXPECT_EQ (p.lastCaptureCount, 40);

    // Immediate sending with modulation, a switch to the original and back.
    p.mpeOutput = true;
    p.timbreModulatedLive = true;
    p.timbreParameter->setValueNotifyingHost (0.85f);
    rig.install (mpePhrase (60), mpePhrase (40));
    ASSERT_EQ (p.sendNow(), "");
    for (int b = 0; b < 200; ++b)
    {
        if (b == 60 || b == 120)
            p.playOriginal = ! p.playOriginal.load();
        rig.countedBlock (false);
    }
    ASSERT_EQ (p.stopSending(), "");
    rig.countedBlock (false);

    // A transport-synced send that plays through to its end, then one stopped by a jump.
    p.playOriginal = false;
    p.sendOnPlay = true;
    rig.head.ppq = 2.0;
    ASSERT_EQ (p.sendNow(), "");
    rig.countedBlock (false);
    rig.head.ppq = 0.0;
    for (int b = 0; b < 400 && p.sendState.load() < 4; ++b)
        rig.countedBlock (true);
    EXPECT_EQ (p.sendState.load(), 4);
    p.pollSendState();
    rig.countedBlock (false);

    rig.head.ppq = 2.0;
    ASSERT_EQ (p.sendNow(), "");
    rig.countedBlock (false);
    rig.head.ppq = 2.0;
    for (int b = 0; b < 30; ++b)
        rig.countedBlock (true);
    rig.head.ppq = 0.5;
    rig.countedBlock (true);
    EXPECT_EQ (p.sendState.load(), 11);

    EXPECT_GT (rig.eventsOut, 500);
    EXPECT_EQ (audioBlockAllocations.load(), 0);
}
