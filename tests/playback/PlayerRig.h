/*
 * Drives a tw::Player on its own, block by block. The rig owns the atomics the processor would
 * share and hands them to the player through one PlaybackLink. Each call to block() runs one
 * 512-sample block at 48 kHz and collects the MIDI the player writes. Tests set the host transport
 * with host(), start a send with sendNow(), then read sent() or the atomics.
 */
#pragma once

#include "processor/playback/Playback.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

// A player with its own shared atomics, driven block by block the way the processor drives it.
struct PlayerRig
{
    // The atomics are declared before link, so they are already constructed when link is
    // initialised with them.
    std::atomic<bool> armed { false }, transportWait { false }, freshArm { false }, restartRequest { false },
        allNotesOffRequest { false }, controllerResetRequest { false }, playOriginal { false };
    std::atomic<int> sendState { 0 };
    std::atomic<std::int64_t> playPosition { 0 };
    std::atomic<zn3::Schedule*> liveSchedule { nullptr }, liveOriginalEvents { nullptr };
    std::atomic<double> playheadSeconds { -1.0 };

    tw::PlaybackLink link { armed, transportWait, freshArm, restartRequest, allNotesOffRequest,
                            controllerResetRequest, playOriginal, sendState, playPosition,
                            liveSchedule, liveOriginalEvents, playheadSeconds };
    tw::Player player;
    tw::BlockContext context;
    juce::MidiBuffer out;

    PlayerRig() { context.numSamples = 512; context.sampleRate = 48000.0; }

    // What Send Now does before it arms.
    void sendNow (bool waitForTransport)
    {
        // The position is zeroed and a restart requested before arming, and armed is stored last;
        // with the default sequentially consistent atomics, a thread that sees armed true also
        // sees these stores.
        playPosition = 0;
        restartRequest = true;
        transportWait = waitForTransport;
        if (waitForTransport)
        {
            sendState = 1;
            freshArm = true;
        }
        armed = true;
    }

    // The buffer is cleared first, so out holds only this block's messages; the return value is
    // the player's.
    bool block() { out.clear(); return player.process (link, context, out); }

    void host (bool playing, double ppq, double bpm = 120.0, bool positionKnown = true)
    {
        context.host = { playing, positionKnown, ppq, bpm };
    }

    // One synced block: the host at `ppq`, playing, then the transport moves on by one block.
    double quarterNotesPerBlock() const { return context.host.bpm / 60.0 / context.sampleRate * context.numSamples; }

    struct Sent { int sample; std::vector<int> bytes; };
    // Copies each message's sample offset and bytes out of the MidiBuffer, so the list can be
    // compared after out is cleared.
    std::vector<Sent> sent() const
    {
        std::vector<Sent> list;
        for (const auto m : out)
            list.push_back ({ m.samplePosition, std::vector<int> (m.data, m.data + m.numBytes) });
        return list;
    }
};

// The given bytes are copied in order and length is their count, so a two-byte program change has
// length 2.
inline zn3::Schedule::Event event (double seconds, std::initializer_list<int> bytes)
{
    zn3::Schedule::Event e;
    e.seconds = seconds;
    int i = 0;
    for (auto b : bytes)
        e.bytes[(size_t) i++] = (std::uint8_t) b;
    e.length = i;
    return e;
}
