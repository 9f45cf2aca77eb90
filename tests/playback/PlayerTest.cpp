/*
 * Exercises tw::Player through PlayerRig, block by block. It covers immediate sends and the
 * release of held notes, pedals and controllers. It then covers sends queued on the host
 * transport, with their end codes and playhead tolerance, switching to the original events
 * mid-send, and host modulation of CC 74. Expected output is compared as byte lists. resetsOf
 * gives the five controller resets that follow a touched channel's note-offs.
 */
#include "PlayerRig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using Bytes = std::vector<int>;

namespace
{
    // Keeps only the bytes of each message, dropping sample offsets, for comparisons of content
    // and order.
    std::vector<Bytes> bytesOf (const PlayerRig& rig)
    {
        std::vector<Bytes> list;
        for (auto& s : rig.sent())
            list.push_back (s.bytes);
        return list;
    }

    // The five per-channel resets in the order they are expected: pitch bend to centre (LSB 0, MSB
    // 0x40), channel pressure 0, CC 1 to 0, CC 11 to 127 and CC 74 to 64.
    const Bytes resetsOf (int ch, int which)
    {
        switch (which)
        {
            case 0: return { 0xe0 | ch, 0x00, 0x40 };
            case 1: return { 0xd0 | ch, 0x00 };
            case 2: return { 0xb0 | ch, 1, 0 };
            case 3: return { 0xb0 | ch, 11, 127 };
            default: return { 0xb0 | ch, 74, 64 };
        }
    }
}

TEST (PlaybackImmediate, WritesEachEventAtItsSampleAndEndsWithPlayheadMinusOne)
{
    PlayerRig rig;
    zn3::Schedule schedule;
    schedule.events = { event (0.5, { 0x90, 60, 100 }) };
    rig.liveSchedule = &schedule;
    rig.sendNow (false);

    // An event at 0.5 s is sample 24000; the first 46 blocks cover samples 0 to 23551, so none of
    // them sends anything.
    for (int b = 0; b < 46; ++b)
    {
        ASSERT_TRUE (rig.block());
        ASSERT_TRUE (rig.out.isEmpty()) << "block " << b;
    }
    // After 46 blocks of 512, the playhead reports the 23552 samples played, in seconds.
    EXPECT_DOUBLE_EQ (rig.playheadSeconds.load(), 23552.0 / 48000.0);

    rig.block();
    auto sent = rig.sent();
    ASSERT_EQ (sent.size(), 1u);
    // Block 46 starts at sample 23552, so the note-on at 24000 lands at offset 448; with the last
    // event sent, the playhead goes back to -1.
    EXPECT_EQ (sent[0].sample, 448);
    EXPECT_EQ (rig.playheadSeconds.load(), -1.0);
    EXPECT_TRUE (rig.player.isHeld (0, 60));

    // Still armed after the end; the stop releases what is still held and rests the channel it played on.
    EXPECT_TRUE (rig.block());
    EXPECT_TRUE (rig.out.isEmpty());
    // Clearing armed and requesting all notes off stops the send, and that block returns false.
    rig.armed = false;
    rig.allNotesOffRequest = true;
    EXPECT_FALSE (rig.block());
    EXPECT_THAT (bytesOf (rig), ElementsAre (Bytes { 0x80, 60, 0 }, resetsOf (0, 0), resetsOf (0, 1), resetsOf (0, 2),
                                             resetsOf (0, 3), resetsOf (0, 4)));
    EXPECT_FALSE (rig.player.holdsAnyNote());
}

TEST (PlaybackImmediate, PositionsBeyondThirtyTwoBitsKeepPlaying)
{
    PlayerRig rig;
    zn3::Schedule schedule;
    // A position past 2^32 checks that sample positions keep their full 64 bits.
    const std::int64_t far = 3'000'000'000LL; // about 17 hours at 48 kHz
    schedule.events = { event (0.0, { 0x90, 60, 100 }), event ((double) (far + 10) / 48000.0, { 0x80, 60, 0 }) };
    rig.liveSchedule = &schedule;
    rig.sendNow (false);
    rig.block();
    // Setting the shared position straight to far puts the note-off, at far + 10, at offset 10 of
    // the next block, and the position then advances by 512.
    rig.playPosition = far;

    rig.block();
    auto sent = rig.sent();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].sample, 10);
    EXPECT_EQ (rig.playPosition.load(), far + 512);
    EXPECT_FALSE (rig.player.holdsAnyNote());
}

TEST (PlaybackRelease, NoteOffsThenControllerResetsPerChannelInOrder)
{
    PlayerRig rig;
    zn3::Schedule schedule;
    // The program change on channel 3 touches it without holding a note, so it gets resets but no
    // note-off.
    schedule.events = { event (0.0, { 0xc3, 5 }), event (0.0, { 0x90, 62, 90 }), event (0.0, { 0x90, 60, 100 }) };
    rig.liveSchedule = &schedule;
    rig.sendNow (false);
    rig.block();

    rig.out.clear();
    rig.player.releaseHeldNotes (rig.out);
    // Here the note-offs come as 60 then 62 although 62 was struck first, then channel 0's resets
    // before channel 3's.
    EXPECT_THAT (bytesOf (rig), ElementsAre (Bytes { 0x80, 60, 0 }, Bytes { 0x80, 62, 0 },
                                             resetsOf (0, 0), resetsOf (0, 1), resetsOf (0, 2), resetsOf (0, 3), resetsOf (0, 4),
                                             resetsOf (3, 0), resetsOf (3, 1), resetsOf (3, 2), resetsOf (3, 3), resetsOf (3, 4)));

    // Touched channels are forgotten once released.
    rig.out.clear();
    rig.player.releaseHeldNotes (rig.out);
    EXPECT_TRUE (rig.out.isEmpty());
}

TEST (PlaybackRelease, StopLiftsTheSustainPedalWhereTheScheduleLeftItDown)
{
    PlayerRig rig;
    zn3::Schedule schedule;
    // Down on channels 1 and 3 (values of 64 and up), lifted again on channel 2, 63 counts as up on 4.
    schedule.events = { event (0.0, { 0xb0, 64, 127 }), event (0.0, { 0x90, 60, 100 }), event (0.0, { 0xb1, 64, 127 }),
                        event (0.001, { 0x80, 60, 0 }), event (0.002, { 0xb1, 64, 0 }),
                        event (0.003, { 0xb2, 64, 64 }), event (0.003, { 0x92, 67, 90 }), event (0.003, { 0xb3, 64, 63 }) };
    rig.liveSchedule = &schedule;
    rig.sendNow (false);
    rig.block();
    // After the first block channel 0's pedal is down, while channel 1's was lifted again by its
    // CC 64 value of 0.
    ASSERT_TRUE (rig.player.holdsPedal (0));
    ASSERT_FALSE (rig.player.holdsPedal (1));

    // Stop: each channel's note-offs, its pedal up where it was down, then its controller resets.
    auto expected = std::vector<Bytes> { { 0xb0, 64, 0 } };
    for (int which = 0; which < 5; ++which) expected.push_back (resetsOf (0, which));
    for (int which = 0; which < 5; ++which) expected.push_back (resetsOf (1, which));
    expected.push_back ({ 0x82, 67, 0 });
    expected.push_back ({ 0xb2, 64, 0 });
    for (int which = 0; which < 5; ++which) expected.push_back (resetsOf (2, which));
    for (int which = 0; which < 5; ++which) expected.push_back (resetsOf (3, which));
    rig.armed = false;
    rig.allNotesOffRequest = true;
    rig.block();
    EXPECT_EQ (bytesOf (rig), expected);
    EXPECT_FALSE (rig.player.holdsPedal (0));
    EXPECT_FALSE (rig.player.holdsPedal (2));

    // Once lifted and rested, nothing is sent again.
    rig.allNotesOffRequest = true;
    rig.block();
    EXPECT_TRUE (rig.out.isEmpty());
}

//==============================================================================
namespace
{
    // A rig queued by Send Now while the transport stands at `queuedAt`.
    struct SyncedRig : PlayerRig
    {
        zn3::Schedule schedule;

        // The host stands stopped at queuedAt when Send Now arms with the transport wait, and one
        // block lets the player take up the queue; by default the note lasts from 0 s to 10 s.
        explicit SyncedRig (double queuedAt, std::vector<zn3::Schedule::Event> events = { event (0.0, { 0x90, 60, 100 }), event (10.0, { 0x80, 60, 0 }) })
        {
            schedule.events = std::move (events);
            liveSchedule = &schedule;
            host (false, queuedAt);
            sendNow (true);
            block();
        }

        // Plays blocks from `ppq` until the send leaves the queue; returns how many blocks it waited.
        int playFrom (double ppq)
        {
            // Gives up after 2000 blocks, about 42.7 quarter notes at 120 BPM, and then returns
            // -1.
            for (int b = 0; b < 2000; ++b)
            {
                // Each block reports the position the blocks already played should have reached,
                // as a host rolling in step would.
                host (true, ppq + b * quarterNotesPerBlock());
                block();
                if (sendState != 1)
                    return b;
            }
            return -1;
        }
    };
}

TEST (PlaybackTransport, QueuesAtThePlayheadAndStartsOnTheMatchingSample)
{
    // After that first block, sendState and the player's phase both read 1, the queued state that
    // playFrom waits to leave.
    SyncedRig rig (8.01);
    EXPECT_EQ (rig.sendState.load(), 1);
    EXPECT_EQ (rig.player.sendPhase(), 1);

    // 8.01 quarter notes at 120 BPM and 48 kHz is sample 192240: block 375, offset 240.
    EXPECT_EQ (rig.playFrom (0.0), 375);
    EXPECT_EQ (rig.sendState.load(), 3);
    auto sent = rig.sent();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].sample, 240);
}

TEST (PlaybackTransport, StartingExactlyOnTheQueueStartsAtSampleZero)
{
    SyncedRig rig (8.0);
    // Reaching the queue on the first rolling block means zero blocks waited and a send from
    // sample 0.
    EXPECT_EQ (rig.playFrom (8.0), 0);
    EXPECT_EQ (rig.sendState.load(), 3);
    ASSERT_EQ (rig.sent().size(), 1u);
    EXPECT_EQ (rig.sent()[0].sample, 0);
}

TEST (PlaybackTransport, EndCodesOfTheQueue)
{
    struct Case { const char* name; double armAt; bool playingAtArm; bool positionKnown; double playAt; double bpm; int code; };
    // Each case pairs a way of missing the queue with the sendState it ends on; in every case the
    // player's phase then reads 3 and nothing is sent.
    const Case cases[] {
        { "missed position", 8.0, false, true, 9.0, 120.0, 5 },
        { "already playing", 8.0, true, true, 8.0, 120.0, 6 },
        { "no position", 8.0, false, false, 8.0, 120.0, 9 },
        { "tempo moved while queued", 8.0, false, true, 0.0, 120.001, 7 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PlayerRig rig;
        zn3::Schedule schedule;
        schedule.events = { event (0.0, { 0x90, 60, 100 }) };
        rig.liveSchedule = &schedule;
        rig.host (c.playingAtArm, c.armAt, 120.0, c.positionKnown);
        rig.sendNow (true);
        rig.block();
        // For "already playing" and "no position" the code is set by the first block, so the
        // second block runs only for cases still queued.
        if (rig.sendState == 1)
        {
            rig.host (true, c.playAt, c.bpm);
            rig.block();
        }
        EXPECT_EQ (rig.sendState.load(), c.code);
        EXPECT_EQ (rig.player.sendPhase(), 3);
        EXPECT_TRUE (rig.out.isEmpty());
    }
}

TEST (PlaybackTransport, WaitingReportsAStoppedTransportAndIgnoresTinyTempoDrift)
{
    SyncedRig rig (8.0);
    // A tempo drift of 0.0001 BPM keeps the send queued, while 0.001 in the previous test ends it
    // with code 7.
    rig.host (true, 1.0, 120.0001);
    rig.block();
    EXPECT_EQ (rig.sendState.load(), 1);
    rig.host (false, 1.0, 120.0001);
    rig.block();
    // Stopping the transport while queued reports 2, but the player stays waiting in phase 1.
    EXPECT_EQ (rig.sendState.load(), 2);
    EXPECT_EQ (rig.player.sendPhase(), 1);
}

TEST (PlaybackTransport, StopsWhileSendingReleaseHeldNotes)
{
    struct Case { const char* name; bool playing; double ppqShift; double bpm; int code; };
    const Case cases[] {
        { "transport stopped", false, 0.0, 120.0, 10 },
        { "playhead jumped", true, -4.0, 120.0, 11 },
        { "tempo changed", true, 0.0, 121.0, 12 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SyncedRig rig (8.0);
        ASSERT_EQ (rig.playFrom (8.0), 0);
        ASSERT_TRUE (rig.player.isHeld (0, 60));

        // Tiny drift within a sample is no jump.
        rig.host (true, 8.0 + rig.quarterNotesPerBlock() + 1.0e-7);
        ASSERT_TRUE (rig.block());

        // On the third rolling block each case stops, jumps back four quarter notes, or changes
        // tempo; the held note is then released, followed by channel 0's resets.
        rig.host (c.playing, 8.0 + 2 * rig.quarterNotesPerBlock() + c.ppqShift, c.bpm);
        EXPECT_FALSE (rig.block());
        EXPECT_EQ (rig.sendState.load(), c.code);
        EXPECT_THAT (bytesOf (rig), ElementsAre (Bytes { 0x80, 60, 0 }, resetsOf (0, 0), resetsOf (0, 1),
                                                 resetsOf (0, 2), resetsOf (0, 3), resetsOf (0, 4)));
    }
}

// Hosts report the playhead rounded or a few samples off: within the tolerance that is where the
// samples played put it, beyond it the playhead moved.
TEST (PlaybackTransport, ThePlayheadMayStrayWithinTheToleranceAndNoFurther)
{
    // How far each rolling block's reported position lies from the true one, in tolerances; the
    // first rolling block reaches the queue.
    struct Case { const char* name; std::vector<double> strays; int code; };
    // Strays are measured from where the samples played put the playhead, not from the previous
    // report: 0.6 then 1.2 ends the send although each step is under one tolerance, while -0.9
    // then 0.9 keeps it despite a step of 1.8.
    const Case cases[] {
        { "starts a little late", { 0.9, 0.9, 0.9 }, 3 },
        { "starts too late", { 1.1 }, 5 },
        { "early, then late by as much", { 0.0, -0.9, 0.9 }, 3 },
        { "a jump back", { 0.0, -1.1 }, 11 },
        { "a jump forward", { 0.0, 1.1 }, 11 },
        { "creeping on until beyond", { 0.0, 0.6, 1.2 }, 11 },
    };
    // The strays are given in tolerances, so each case is independent of the value
    // playheadTolerance works out to.
    const double tolerance = tw::playheadTolerance (120.0, 48000.0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SyncedRig rig (8.0);
        std::vector<PlayerRig::Sent> first;
        for (size_t b = 0; b < c.strays.size(); ++b)
        {
            rig.host (true, 8.0 + (double) b * rig.quarterNotesPerBlock() + c.strays[b] * tolerance);
            rig.block();
            if (b == 0)
                first = rig.sent();
        }
        EXPECT_EQ (rig.sendState.load(), c.code);
        // The send starts on the first sample of the block that reached the queue.
        if (c.code != 5)
            EXPECT_TRUE (! first.empty() && first[0].sample == 0);
    }
}

TEST (PlaybackTransport, NormalEndReleasesNotesTheScheduleLeftSounding)
{
    // All three events fall in the first block (0.002 s is sample 96), so the schedule ends there
    // with note 60 still held and sendState 4.
    SyncedRig rig (0.0, { event (0.0, { 0x90, 60, 100 }), event (0.001, { 0x90, 64, 100 }), event (0.002, { 0x80, 64, 0 }) });
    ASSERT_EQ (rig.playFrom (0.0), 0);
    EXPECT_EQ (rig.sendState.load(), 4);
    EXPECT_TRUE (rig.player.isHeld (0, 60));

    rig.host (true, rig.quarterNotesPerBlock());
    // The block after the end releases the note left sounding and returns false.
    EXPECT_FALSE (rig.block());
    EXPECT_THAT (bytesOf (rig), ElementsAre (Bytes { 0x80, 60, 0 }, resetsOf (0, 0), resetsOf (0, 1),
                                             resetsOf (0, 2), resetsOf (0, 3), resetsOf (0, 4)));
    EXPECT_FALSE (rig.player.holdsAnyNote());
}

TEST (PlaybackTransport, StopSendingRightAfterTheEndStillLetsItsNotesGo)
{
    SyncedRig rig (0.0, { event (0.0, { 0x90, 60, 100 }), event (0.001, { 0x90, 64, 100 }), event (0.002, { 0x80, 64, 0 }) });
    ASSERT_EQ (rig.playFrom (0.0), 0);
    ASSERT_EQ (rig.sendState.load(), 4);

    // Stop Sending before the next block, so before the release the end left for it.
    rig.armed = false;
    rig.transportWait = false;
    rig.controllerResetRequest = true;
    rig.host (true, rig.quarterNotesPerBlock());
    EXPECT_FALSE (rig.block());
    EXPECT_THAT (bytesOf (rig), ElementsAre (Bytes { 0x80, 60, 0 }, resetsOf (0, 0), resetsOf (0, 1),
                                             resetsOf (0, 2), resetsOf (0, 3), resetsOf (0, 4)));
    EXPECT_FALSE (rig.player.holdsAnyNote());
    EXPECT_EQ (rig.player.sendPhase(), 0);
}

TEST (PlaybackTransport, NormalEndLiftsAPedalTheScheduleLeftDown)
{
    // The note ends within the first block but its pedal stays down, so the next block only lifts
    // the pedal and sends the resets.
    SyncedRig rig (0.0, { event (0.0, { 0xb0, 64, 127 }), event (0.0, { 0x90, 60, 100 }), event (0.001, { 0x80, 60, 0 }) });
    ASSERT_EQ (rig.playFrom (0.0), 0);
    EXPECT_EQ (rig.sendState.load(), 4);
    EXPECT_FALSE (rig.player.holdsAnyNote());

    rig.host (true, rig.quarterNotesPerBlock());
    EXPECT_FALSE (rig.block());
    EXPECT_THAT (bytesOf (rig), ElementsAre (Bytes { 0xb0, 64, 0 }, resetsOf (0, 0), resetsOf (0, 1),
                                             resetsOf (0, 2), resetsOf (0, 3), resetsOf (0, 4)));
}

TEST (PlaybackTransport, ControllerResetReturnsToIdle)
{
    SyncedRig rig (8.0);
    ASSERT_EQ (rig.playFrom (8.0), 0);
    rig.armed = false;
    rig.transportWait = false;
    rig.controllerResetRequest = true;
    rig.block();
    EXPECT_EQ (rig.player.sendPhase(), 0);
    EXPECT_FALSE (rig.player.holdsAnyNote());
    // Six messages: the note-off for note 60 and channel 0's five resets.
    EXPECT_EQ (rig.sent().size(), 6u);
}

//==============================================================================
TEST (PlaybackChase, SwitchingToOriginalReleasesAndRestrikesWhatSoundsThere)
{
    PlayerRig rig;
    zn3::Schedule performed, original;
    // The performed note is on channel 1 and the original plays on channel 0, so the switch
    // releases and resets channel 1 only.
    performed.events = { event (0.0, { 0x91, 60, 100 }) };
    original.events = { event (0.0, { 0xb0, 7, 80 }), event (0.0, { 0xb0, 101, 0 }), event (0.0, { 0xe0, 0, 80 }),
                        event (0.0, { 0xb0, 64, 100 }),
                        event (0.001, { 0x90, 64, 100 }), event (0.002, { 0x90, 62, 90 }), event (0.003, { 0x80, 62, 0 }),
                        event (0.012, { 0x90, 67, 110 }) };
    rig.liveSchedule = &performed;
    rig.liveOriginalEvents = &original;
    rig.sendNow (false);
    rig.block();

    // The switch happens in the second block, samples 512 to 1023, about 0.0107 s to 0.0213 s.
    rig.playOriginal = true;
    rig.block();
    auto sent = rig.sent();
    // The switch sends the original's state at that point: controllers 101, 7 and 64, the pitch
    // bend, and note 64, still down; note 62 ended at 0.003 s and is not struck; note 67 follows
    // at its own time.
    EXPECT_THAT (bytesOf (rig), ElementsAre (Bytes { 0x81, 60, 0 }, resetsOf (1, 0), resetsOf (1, 1), resetsOf (1, 2),
                                             resetsOf (1, 3), resetsOf (1, 4),
                                             Bytes { 0xb0, 101, 0 }, Bytes { 0xb0, 7, 80 }, Bytes { 0xb0, 64, 100 },
                                             Bytes { 0xe0, 0, 80 }, Bytes { 0x90, 64, 100 }, Bytes { 0x90, 67, 110 }));
    // 0.012 s is sample 576, 64 samples into this block.
    EXPECT_EQ (sent.back().sample, 576 - 512);

    // The chased pedal is playback's own: the stop lifts it.
    rig.armed = false;
    rig.allNotesOffRequest = true;
    rig.block();
    // The stop releases both original notes and lifts the chased pedal before channel 0's resets.
    EXPECT_THAT (bytesOf (rig), ElementsAre (Bytes { 0x80, 64, 0 }, Bytes { 0x80, 67, 0 }, Bytes { 0xb0, 64, 0 },
                                             resetsOf (0, 0), resetsOf (0, 1), resetsOf (0, 2), resetsOf (0, 3), resetsOf (0, 4)));
}

TEST (PlaybackChase, SwitchingToAMissingOriginalReleasesThePerformedNotes)
{
    PlayerRig rig;
    zn3::Schedule performed;
    performed.events = { event (0.0, { 0x90, 60, 100 }) };
    rig.liveSchedule = &performed;
    rig.sendNow (false);
    rig.block();

    rig.playOriginal = true;
    // With no original events, the switch only releases the performed note with its channel's
    // resets, six messages, and ends the send.
    EXPECT_FALSE (rig.block());
    EXPECT_EQ (rig.sent().size(), 6u);
    EXPECT_FALSE (rig.player.holdsAnyNote());
    EXPECT_EQ (rig.playheadSeconds.load(), -1.0);
}

//==============================================================================
TEST (PlaybackModulation, OffsetsMemberChannelTimbreByTheParameter)
{
    struct Case { float value; int expected; };
    // With the parameter at 1.0 the channel 2 timbre of 40 becomes 103, at -1.0 it becomes 0, and
    // at 0.5 it becomes 72; channel 0's timbre passes unchanged.
    for (auto c : { Case { 1.0f, 103 }, Case { -1.0f, 0 }, Case { 0.5f, 72 } })
    {
        SCOPED_TRACE (c.value);
        PlayerRig rig;
        zn3::Schedule schedule;
        schedule.hostModulationPermitted = true;
        schedule.events = { event (0.0, { 0xb2, 74, 40 }), event (0.0, { 0xb0, 74, 40 }), event (0.0, { 0x90, 50, 100 }),
                            event (0.1, { 0x92, 60, 100 }) };
        rig.liveSchedule = &schedule;
        rig.context.modulationEnabled = true;
        rig.context.modulationValue = c.value;
        rig.sendNow (false);

        rig.block();
        // The first block sends the three events at 0 s in schedule order, with only the channel 2
        // timbre altered.
        EXPECT_THAT (bytesOf (rig), ElementsAre (Bytes { 0xb2, 74, c.expected }, Bytes { 0xb0, 74, 40 }, Bytes { 0x90, 50, 100 }));

        // 0.1 s is sample 4800: block 9, offset 192; the note-on takes the modulated timbre with it.
        for (int b = 1; b <= 9; ++b)
            rig.block();
        auto sent = rig.sent();
        ASSERT_EQ (sent.size(), 2u);
        EXPECT_EQ (sent[0].bytes, (Bytes { 0xb2, 74, c.expected }));
        EXPECT_EQ (sent[0].sample, 192);
        EXPECT_EQ (sent[1].bytes, (Bytes { 0x92, 60, 100 }));
    }
}

TEST (PlaybackModulation, OffWithoutTheSchedulesPermission)
{
    PlayerRig rig;
    zn3::Schedule schedule;
    // hostModulationPermitted is left at its default, and the timbre passes at 40 although
    // modulation is enabled and at full.
    schedule.events = { event (0.0, { 0xb2, 74, 40 }) };
    rig.liveSchedule = &schedule;
    rig.context.modulationEnabled = true;
    rig.context.modulationValue = 1.0f;
    rig.sendNow (false);
    rig.block();
    EXPECT_THAT (bytesOf (rig), ElementsAre (Bytes { 0xb2, 74, 40 }));
}

TEST (PlaybackModulation, PeriodicStepFollowsTheParameterOnHeldChannels)
{
    PlayerRig rig;
    zn3::Schedule schedule;
    schedule.hostModulationPermitted = true;
    schedule.events = { event (0.0, { 0x93, 60, 100 }), event (5.0, { 0x83, 60, 0 }) };
    rig.liveSchedule = &schedule;
    rig.context.modulationEnabled = true;
    rig.sendNow (false);
    rig.block(); // at 0 the note-on goes out unmodulated: the value stays 64

    EXPECT_THAT (bytesOf (rig), ElementsAre (Bytes { 0x93, 60, 100 }));

    rig.context.modulationValue = 1.0f;
    // With the parameter at 1.0, the next block sends a timbre of 127 on held channel 3, up from
    // the resting 64.
    rig.block();
    EXPECT_THAT (bytesOf (rig), ElementsAre (Bytes { 0xb3, 74, 127 }));
    rig.context.modulationValue = -1.0f;
    rig.block(); // within the 960-sample interval
    EXPECT_TRUE (rig.out.isEmpty());
    // The block after the quiet one sends the value for -1.0, which is 0.
    rig.block();
    EXPECT_THAT (bytesOf (rig), ElementsAre (Bytes { 0xb3, 74, 0 }));
}
