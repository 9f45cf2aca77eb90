// The audio thread must not allocate or free: every allocation made while a block runs is counted.
#include "PlayerRig.h"
#include "ProcessorRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// The sanitizers bring a malloc family of their own; under them only operator new is counted.
#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
 #define TW_COUNTS_MALLOC 0
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer)
  #define TW_COUNTS_MALLOC 0
 #endif
#endif
#ifndef TW_COUNTS_MALLOC
 #define TW_COUNTS_MALLOC 1
#endif

#if TW_COUNTS_MALLOC
// glibc's own entry points, so that the counting malloc family below can hand on to them.
extern "C"
{
    void* __libc_malloc (std::size_t) noexcept;
    void* __libc_calloc (std::size_t, std::size_t) noexcept;
    void* __libc_realloc (void*, std::size_t) noexcept;
    void __libc_free (void*) noexcept;
}
#endif

namespace
{
    thread_local bool inAudioBlock = false;
    std::atomic<long> audioBlockAllocations { 0 };

    void note() noexcept
    {
        if (inAudioBlock)
            ++audioBlockAllocations;
    }

    // Where malloc counts too, an allocation by new counts twice; only none at all passes.
    void* counted (std::size_t size)
    {
        note();
        if (auto* p = std::malloc (size == 0 ? 1 : size))
            return p;
        throw std::bad_alloc();
    }

    void release (void* p) noexcept
    {
        if (p != nullptr)
            note();
        std::free (p);
    }
}

#if TW_COUNTS_MALLOC
// JUCE's HeapBlock (inside MidiBuffer and AudioBuffer) grows with malloc and realloc, not new.
extern "C"
{
    void* malloc (std::size_t size) noexcept { note(); return __libc_malloc (size); }
    void* calloc (std::size_t count, std::size_t size) noexcept { note(); return __libc_calloc (count, size); }
    void* realloc (void* p, std::size_t size) noexcept { note(); return __libc_realloc (p, size); }
    void free (void* p) noexcept { if (p != nullptr) note(); __libc_free (p); }
}
#endif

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

TEST (RealtimeAudioBlock, TheCounterSeesNewMallocAndRealloc)
{
    inAudioBlock = true;
    EXPECT_EQ (juce::String::repeatedString ("x", 100).length(), 100);
    inAudioBlock = false;
    EXPECT_GT (audioBlockAllocations.exchange (0), 0);

   #if TW_COUNTS_MALLOC
    juce::MidiBuffer growing;
    inAudioBlock = true;
    for (int i = 0; i < 100; ++i)
        growing.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), i);
    inAudioBlock = false;
    EXPECT_GT (audioBlockAllocations.exchange (0), 0);
   #endif
}

TEST (RealtimeAudioBlock, CapturePlaybackChaseAndModulationNeverAllocate)
{
    CountingRig rig;
    auto& p = rig.processor;
    audioBlockAllocations = 0;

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

namespace
{
    // Fifteen voices each moving bend and pressure every millisecond, with timbre and pedal on the
    // way: hundreds of messages to a block.
    std::unique_ptr<zn3::Schedule> denseMpePhrase (double seconds)
    {
        auto s = std::make_unique<zn3::Schedule>();
        s->hostModulationPermitted = true;
        s->events.push_back (event (0.0, { 0xb0, 64, 127 }));
        for (int ms = 0; ms < (int) (seconds * 1000.0); ++ms)
        {
            const double t = ms / 1000.0;
            for (int ch = 1; ch < 16; ++ch)
            {
                if (ms % 200 == 0)
                {
                    s->events.push_back (event (t, { 0xb0 | ch, 74, 30 + ch }));
                    s->events.push_back (event (t, { 0x90 | ch, 40 + ch, 100 }));
                }
                s->events.push_back (event (t, { 0xe0 | ch, ms % 128, 64 }));
                s->events.push_back (event (t, { 0xd0 | ch, (ms + ch) % 128 }));
                if (ms % 200 == 199)
                    s->events.push_back (event (t, { 0x80 | ch, 40 + ch, 0 }));
            }
        }
        return s;
    }
}

TEST (RealtimeAudioBlock, AnUnreservedHostBufferIsNeverGrownByTheBlock)
{
    CountingRig rig;
    auto& p = rig.processor;
    p.mpeOutput = true;
    p.timbreModulatedLive = true;
    p.timbreParameter->setValueNotifyingHost (0.9f);
    rig.install (denseMpePhrase (1.0), denseMpePhrase (1.0));
    ASSERT_EQ (p.sendNow(), "");

    // The host starts its audio and hands, as JUCE's own standalone player does, a buffer that
    // reserved nothing, the same one block after block.
    p.prepareToPlay (48000.0, 512);
    rig.midi = juce::MidiBuffer();
    audioBlockAllocations = 0;
    int passedThrough = 0;
    for (int b = 0; b < 60; ++b)
    {
        if (b == 30)
            p.playOriginal = true; // the listen switch chases the original's state
        rig.midi.clear();
        rig.midi.addEvent (juce::MidiMessage::noteOn (1, 100, (juce::uint8) 1), 7);
        inAudioBlock = true;
        rig.block();
        inAudioBlock = false;
        rig.eventsOut += rig.midi.getNumEvents();
        for (const auto m : rig.midi)
            passedThrough += (m.samplePosition == 7 && m.numBytes == 3 && m.data[1] == 100) ? 1 : 0;
    }
    ASSERT_EQ (p.stopSending(), "");
    rig.midi.clear();
    inAudioBlock = true;
    rig.block();
    inAudioBlock = false;
    rig.eventsOut += rig.midi.getNumEvents();

    EXPECT_EQ (passedThrough, 60) << "incoming MIDI still reaches the output";
    EXPECT_GT (rig.eventsOut, 60 * 300);
    EXPECT_EQ (audioBlockAllocations.load(), 0);
}
