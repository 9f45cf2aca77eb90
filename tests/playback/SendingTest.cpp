#include "processor/ProcessorHost.h"
#include "PlayerRig.h"
#include "ProcessorRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <map>
#include <ostream>

namespace
{
    std::unique_ptr<zn3::Schedule> oneNote (double seconds = 0.0)
    {
        auto s = std::make_unique<zn3::Schedule>();
        s->events = { event (seconds, { 0x90, 60, 100 }), event (seconds + 0.1, { 0x80, 60, 0 }) };
        return s;
    }

    const juce::String sentOnce ("Sent once. Send Now to queue it again.");
}

TEST (SendingCommands, RefusalsLeaveTheOutputAsItWas)
{
    struct Case
    {
        const char* name;
        std::function<void (ProcessorRig&)> arrange;
        juce::String expected;
        int stateAfter;
    };
    const Case cases[] {
        { "nothing performed", [] (ProcessorRig&) {}, "Perform first.", tw::NoSource },
        { "settings changed", [] (ProcessorRig& r) { r.install (oneNote()); r.processor.workflow.settings.set ("config", "other"); },
          "The settings changed since this performance. Press Perform again.", tw::PerformanceReady },
        { "no schedule", [] (ProcessorRig& r) { r.install (nullptr); },
          "No schedule is ready. Perform first.", tw::PerformanceReady },
        { "On Play while the transport runs", [] (ProcessorRig& r) { r.install (oneNote()); r.processor.sendOnPlay = true; r.playingBlock(); },
          "Stop the transport, position the playhead, then Send Now.", tw::PerformanceReady },
        { "original chosen but the reply had none", [] (ProcessorRig& r) { r.install (oneNote()); r.processor.playOriginal = true; },
          "This performance has no original notes to play. Listen to Performed, then Send Now.", tw::PerformanceReady },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorRig rig;
        c.arrange (rig);
        tw::ProcessorHost host (rig.processor);   // the host logs each command
        EXPECT_EQ (host.sendNow(), c.expected);
        EXPECT_EQ (rig.processor.workflow.state, c.stateAfter);
        EXPECT_FALSE (rig.processor.armed.load());
        EXPECT_TRUE (rig.processor.diagnostics->recentMessages[rig.processor.diagnostics->recentMessages.size() - 1]
                         .endsWith ("Send Now -> " + c.expected));
    }
}

TEST (SendingCommands, ImmediateSendPlaysFromTheStartAndStopAsksForItsRelease)
{
    ProcessorRig rig;
    rig.install (oneNote (0.5));
    EXPECT_EQ (rig.processor.sendNow(), "");
    EXPECT_EQ (rig.processor.workflow.state, tw::OutputArmed);
    EXPECT_EQ (rig.processor.sendNow(), "Perform first.");
    EXPECT_EQ (rig.processor.sendStatusText(), "");

    for (int b = 0; b < 47; ++b)
    {
        rig.midi.clear();
        rig.block();
    }
    EXPECT_TRUE (rig.processor.player.isHeld (0, 60));

    EXPECT_EQ (rig.processor.stopSending(), "");
    EXPECT_EQ (rig.processor.workflow.state, tw::PerformanceReady);
    EXPECT_TRUE (rig.processor.allNotesOffRequest.load());
    EXPECT_FALSE (rig.processor.controllerResetRequest.load());
    EXPECT_EQ (rig.processor.stopSending(), "Not armed.");

    rig.midi.clear();
    rig.block();
    EXPECT_EQ (rig.midi.getNumEvents(), 6); // the note-off, then the channel's five resets
    EXPECT_FALSE (rig.processor.player.holdsAnyNote());
}

namespace
{
    // Where a receiving synth stands on each channel after a stream of MIDI.
    struct ChannelState
    {
        bool touched = false;
        int bend = 8192, pressure = 0;
        std::array<int, 128> controllers {};
        std::bitset<128> sounding;

        ChannelState() { controllers.fill (-1); }
    };

    void follow (std::array<ChannelState, 16>& channels, const juce::MidiBuffer& midi)
    {
        for (const auto m : midi)
        {
            if (m.numBytes < 2 || m.data[0] >= 0xf0)
                continue;
            auto& c = channels[(size_t) (m.data[0] & 0x0f)];
            c.touched = true;
            const int status = m.data[0] & 0xf0, d1 = m.data[1], d2 = m.numBytes > 2 ? m.data[2] : 0;
            if (status == 0x90 && d2 > 0) c.sounding.set ((size_t) d1);
            else if (status == 0x80 || status == 0x90) c.sounding.reset ((size_t) d1);
            else if (status == 0xb0) c.controllers[(size_t) d1] = d2;
            else if (status == 0xd0) c.pressure = d1;
            else if (status == 0xe0) c.bend = d1 + 128 * d2;
        }
    }

    // A phrase that leaves each channel it has reached bent, pressed, quieter and with its pedal
    // down, and reaches its last channel only after the stop.
    std::unique_ptr<zn3::Schedule> expressivePhrase (bool mpe)
    {
        auto s = std::make_unique<zn3::Schedule>();
        if (mpe)
            s->events = { event (0.0, { 0xb0, 101, 0 }), event (0.0, { 0xb0, 100, 6 }), event (0.0, { 0xb0, 6, 15 }) };
        const std::vector<int> voices = mpe ? std::vector<int> { 1, 2 } : std::vector<int> { 0 };
        for (size_t i = 0; i < voices.size(); ++i)
        {
            const int ch = voices[i];
            const double t = 0.05 * (double) i;
            s->events.push_back (event (t, { 0xb0 | ch, 64, 127 }));
            s->events.push_back (event (t, { 0xb0 | ch, 74, 30 }));
            s->events.push_back (event (t, { 0x90 | ch, 60 + 4 * (int) i, 100 }));
            s->events.push_back (event (t + 0.1, { 0xe0 | ch, 0, 50 }));
            s->events.push_back (event (t + 0.1, { 0xd0 | ch, 81 }));
            s->events.push_back (event (t + 0.1, { 0xb0 | ch, 11, 90 }));
            s->events.push_back (event (t + 0.1, { 0xb0 | ch, 1, 40 }));
        }
        s->events.push_back (event (2.0, { 0x95, 72, 100 }));
        s->events.push_back (event (2.5, { 0x85, 72, 0 }));
        std::stable_sort (s->events.begin(), s->events.end(), [] (const auto& a, const auto& b) { return a.seconds < b.seconds; });
        return s;
    }
}

// Whatever kind of send Stop Sending ends mid-phrase, the synth behind it is left at rest on every
// channel the send played on, and nothing reaches the channels it did not.
TEST (SendingCommands, StopSendingMidPhraseLeavesEveryTouchedChannelAtRest)
{
    for (bool onPlay : { false, true })
        for (bool mpe : { false, true })
        {
            SCOPED_TRACE (juce::String (onPlay ? "On Play" : "immediate") + (mpe ? ", MPE" : ", standard"));
            ProcessorRig rig;
            rig.processor.mpeOutput = mpe;
            rig.install (expressivePhrase (mpe));
            rig.processor.sendOnPlay = onPlay;
            ASSERT_EQ (rig.processor.sendNow(), "");

            std::array<ChannelState, 16> channels;
            rig.midi.clear();
            rig.block(); // an On Play send is queued where the transport stands
            follow (channels, rig.midi);
            for (int b = 0; b < 30; ++b) // 0.32 s of a 2.5 s phrase
            {
                if (onPlay)
                    rig.playingBlock();
                else
                {
                    rig.midi.clear();
                    rig.block();
                }
                follow (channels, rig.midi);
            }
            ASSERT_EQ (rig.processor.sendState.load(), onPlay ? tw::sendSending : tw::sendNone);
            const auto touchedBefore = channels;
            const auto& voice = touchedBefore[mpe ? 2 : 0];
            ASSERT_TRUE (voice.sounding.any());
            ASSERT_EQ (voice.pressure, 81);
            ASSERT_NE (voice.bend, 8192);

            ASSERT_EQ (rig.processor.stopSending(), "");
            rig.midi.clear();
            onPlay ? rig.playingBlock() : rig.block();
            follow (channels, rig.midi);

            int touched = 0;
            for (size_t ch = 0; ch < 16; ++ch)
            {
                SCOPED_TRACE ("channel " + juce::String (ch + 1));
                const auto& c = channels[ch];
                EXPECT_EQ (c.touched, touchedBefore[ch].touched) << "a channel the send never reached got messages";
                if (! c.touched)
                    continue;
                ++touched;
                EXPECT_TRUE (c.sounding.none());
                EXPECT_EQ (c.bend, 8192);
                EXPECT_EQ (c.pressure, 0);
                EXPECT_EQ (c.controllers[1], 0);
                EXPECT_EQ (c.controllers[11], 127);
                EXPECT_EQ (c.controllers[74], 64);
                EXPECT_LT (c.controllers[64], 64);
            }
            EXPECT_EQ (touched, mpe ? 3 : 1);
            EXPECT_FALSE (rig.processor.player.holdsAnyNote());

            // A stopped send stays quiet.
            rig.midi.clear();
            rig.block();
            EXPECT_TRUE (rig.midi.isEmpty());
        }
}

TEST (SendingCommands, TransportSendEndsThroughThePoll)
{
    ProcessorRig rig;
    auto shortNote = std::make_unique<zn3::Schedule>();
    shortNote->events = { event (0.0, { 0x90, 60, 100 }), event (0.015, { 0x80, 60, 0 }) };
    rig.install (std::move (shortNote));
    rig.processor.sendOnPlay = true;
    rig.head.ppq = 4.0;
    EXPECT_EQ (rig.processor.sendNow(), "");
    EXPECT_EQ (rig.processor.sendStatusText(), juce::CharPointer_UTF8 ("Queued \xc2\xb7 waiting for transport"));

    rig.block();
    rig.playingBlock();
    EXPECT_EQ (rig.processor.sendStatusText(), juce::CharPointer_UTF8 ("Sending\xe2\x80\xa6"));
    rig.processor.pollSendState();
    EXPECT_EQ (rig.processor.workflow.state, tw::OutputArmed);

    rig.playingBlock();
    EXPECT_EQ (rig.processor.sendState.load(), 4);
    rig.processor.pollSendState();
    EXPECT_EQ (rig.processor.workflow.state, tw::PerformanceReady);
    EXPECT_FALSE (rig.processor.armed.load());
    EXPECT_FALSE (rig.processor.transportWait.load());
    EXPECT_EQ (rig.processor.sendStatusText(), sentOnce);
    rig.processor.pollSendState();
    EXPECT_EQ (rig.processor.sendStatusText(), sentOnce);

    // The next accepted Send Now clears the kept text.
    rig.head.playing = false;
    rig.block();
    EXPECT_EQ (rig.processor.sendNow(), "");
    rig.processor.transportWait = false;
    EXPECT_EQ (rig.processor.sendStatusText(), "");
}

// JUCE's LV2 wrapper hands the processor a position only in a block where the host sent one, and
// hosts such as jalv send one only when the transport changes, in frames rather than beats.
TEST (SendingCommands, OnPlayFollowsAHostThatReportsOnlyChanges)
{
    for (bool framesOnly : { false, true })
    {
        SCOPED_TRACE (framesOnly ? "frames, as jalv reports" : "quarter notes");
        ProcessorRig rig;
        rig.install (oneNote());
        rig.processor.sendOnPlay = true;

        auto reportOnce = [&] (bool playing, double ppq)
        {
            rig.head.present = true;
            rig.head.playing = playing;
            rig.head.ppq = ppq;
            rig.head.hasPosition = ! framesOnly;
            rig.head.samples = framesOnly ? juce::roundToInt (ppq * 24000.0) : -1;
            rig.midi.clear();
            rig.block();
            rig.head.present = false;
        };
        auto silentBlock = [&]
        {
            rig.midi.clear();
            rig.block();
        };

        reportOnce (false, 2.0);
        silentBlock();
        ASSERT_EQ (rig.processor.sendNow(), "");
        silentBlock();
        EXPECT_EQ (rig.processor.sendState.load(), tw::sendQueued);

        // Rolling from 0: quarter note 2 is sample 48000, offset 384 of the 94th block.
        reportOnce (true, 0.0);
        EXPECT_TRUE (rig.processor.hostPlaying.load());
        for (int b = 1; b < 93; ++b)
            silentBlock();
        EXPECT_TRUE (rig.processor.hostPlaying.load());
        EXPECT_EQ (rig.processor.sendState.load(), tw::sendQueued);
        EXPECT_EQ (rig.midi.getNumEvents(), 0);
        EXPECT_EQ (rig.processor.sendNow(), "Stop the transport, position the playhead, then Send Now.");

        silentBlock();
        EXPECT_EQ (rig.processor.sendState.load(), tw::sendSending);
        ASSERT_EQ (rig.midi.getNumEvents(), 1);
        EXPECT_EQ ((*rig.midi.begin()).samplePosition, 384);

        // A position the host reports again wins over the carried one.
        reportOnce (true, 10.0);
        EXPECT_EQ (rig.processor.sendState.load(), tw::sendStoppedPlayheadJumped);
    }
}

namespace
{
    // How a host reports a true position in samples: Ardour gives a VST3 whole 1/1920 quarter
    // notes (cut off), other hosts round to 1/960, others are a few samples off.
    enum class Report { exact, cutTo1920, roundedTo960, jittered };

    double reportedPpq (Report report, std::int64_t sample, int block, double bpm)
    {
        static constexpr int wobble[] { 3, -2, 0, -3, 2, 1, -1 };
        // Ticks from the product first, so that a whole number of them comes out whole.
        auto ticks = [&] (double perQuarter) { return (double) sample * bpm * perQuarter / (60.0 * 48000.0); };
        switch (report)
        {
            case Report::cutTo1920:    return std::floor (ticks (1920.0)) / 1920.0;
            case Report::roundedTo960: return std::round (ticks (960.0)) / 960.0;
            case Report::jittered:     sample += wobble[block % 7]; break;
            case Report::exact:        break;
        }
        return ticks (1.0);
    }

    // Notes 0.13 s apart over three seconds, each 0.06 s long, most of them inside a block.
    std::unique_ptr<zn3::Schedule> phrase()
    {
        auto s = std::make_unique<zn3::Schedule>();
        for (int i = 0; i < 24; ++i)
        {
            s->events.push_back (event (i * 0.13, { 0x90, 60 + i % 12, 100 }));
            s->events.push_back (event (i * 0.13 + 0.06, { 0x80, 60 + i % 12, 0 }));
        }
        return s;
    }

    struct Message { std::int64_t sample; std::vector<int> bytes; };
    bool operator== (const Message& a, const Message& b) { return a.sample == b.sample && a.bytes == b.bytes; }
    std::ostream& operator<< (std::ostream& os, const Message& m)
    {
        os << m.sample << ":";
        for (auto b : m.bytes)
            os << " " << b;
        return os;
    }

    enum class Move { none, loopBack, seekBeat };

    // Send Now with the transport stopped at a sample on no grid, then the transport rolls from
    // 0 or from there, the host reporting its playhead as `report` says, and moves as `move` says
    // a second into the performance.
    void sendOnPlay (Report report, Move move, double bpm, int n, bool fromQueue)
    {
        const std::int64_t queuedAt = 30011;
        ProcessorRig rig;
        rig.head.bpm = bpm;
        const auto performance = phrase();
        rig.install (phrase());
        rig.processor.prepareToPlay (48000.0, n);
        rig.processor.sendOnPlay = true;

        int reportCount = 0;
        auto hostAt = [&] (bool playing, std::int64_t sample)
        {
            rig.head.playing = playing;
            rig.head.ppq = reportedPpq (report, sample, reportCount++, bpm);
        };
        hostAt (false, queuedAt);
        rig.block (n);
        ASSERT_EQ (rig.processor.sendNow(), "");
        hostAt (false, queuedAt);
        rig.block (n);
        ASSERT_EQ (rig.processor.sendState.load(), tw::sendQueued);

        // Samples played since the transport rolled, and where the host's playhead is.
        const std::int64_t samplesPerQuarter = juce::roundToInt (60.0 * 48000.0 / bpm);
        const std::int64_t moveBy = move == Move::loopBack ? -4 * samplesPerQuarter : samplesPerQuarter;
        std::int64_t played = 0, host = fromQueue ? queuedAt : 0, movedAt = -1;
        std::vector<Message> sent;
        for (int b = 0; b < 1000 && rig.processor.transportWait.load(); ++b, played += n, host += n)
        {
            if (move != Move::none && movedAt < 0 && host >= queuedAt + 48000)
            {
                host += moveBy;
                movedAt = played;
            }
            hostAt (true, host);
            rig.midi.clear();
            rig.block (n);
            for (const auto m : rig.midi)
                if ((m.data[0] & 0xe0) == 0x80)
                    sent.push_back ({ played + m.samplePosition, std::vector<int> (m.data, m.data + m.numBytes) });
            rig.processor.pollSendState();
        }

        ASSERT_FALSE (sent.empty()) << rig.processor.sendStatusText();
        const auto start = sent.front().sample;
        const double tolerance = tw::playheadTolerance (bpm, 48000.0) * (double) samplesPerQuarter;
        EXPECT_NEAR ((double) start, (double) (fromQueue ? 0 : queuedAt), tolerance);

        // Every event once at its own sample from the start; a move ends the send at its block.
        std::vector<Message> expected;
        for (const auto& e : performance->events)
        {
            const auto sample = start + tw::sampleOfSeconds (e.seconds, 48000.0);
            if (movedAt < 0 || sample < movedAt)
                expected.push_back ({ sample, std::vector<int> (e.bytes.begin(), e.bytes.begin() + e.length) });
        }
        if (move != Move::none)
        {
            ASSERT_GE (movedAt, 0);
            // A note sounding then is let go at once.
            if (expected.back().bytes[0] == 0x90)
                expected.push_back ({ movedAt, { 0x80, expected.back().bytes[1], 0 } });
        }
        EXPECT_EQ (sent, expected);
        EXPECT_EQ (rig.processor.sendStatusText(), move == Move::none ? sentOnce
                                                   : juce::String ("Stopped: the playhead jumped. Send Now to queue it again."));
        EXPECT_FALSE (rig.processor.player.holdsAnyNote());
    }
}

// Hosts report the playhead on a grid or a few samples off: On Play sends the whole performance
// through that, and stops only where the playhead really moves.
TEST (SendingCommands, OnPlaySendsThroughARoundedPlayheadAndStopsWhereItMoves)
{
    const std::pair<Report, const char*> reports[] { { Report::exact, "exact" }, { Report::cutTo1920, "1/1920 quarter" },
                                                     { Report::roundedTo960, "1/960 quarter" }, { Report::jittered, "jittered" } };
    const std::pair<Move, const char*> moves[] { { Move::none, "plays through" }, { Move::loopBack, "loops back a bar" },
                                                 { Move::seekBeat, "seeks a beat on" } };
    for (const auto& [report, reportName] : reports)
        for (const auto& [move, moveName] : moves)
            for (double bpm : { 120.0, 93.75 })
                for (int n : { 512, 1024 })
                    for (bool fromQueue : { false, true })
                    {
                        SCOPED_TRACE (juce::String (reportName) + ", " + moveName + ", " + juce::String (bpm) + " BPM, "
                                      + juce::String (n) + " samples, " + (fromQueue ? "rolled from the queue" : "rolled from 0"));
                        sendOnPlay (report, move, bpm, n, fromQueue);
                    }
}

namespace
{
    // A loop in Ardour's GUI, as it drives a plug-in there: its Dummy backend's output latency has
    // it report positions 272 samples ahead of the transport that it loops by. The cycle in which
    // the transport wraps is split at the transport's loop end, so the plug-in's last block before
    // the wrap runs 272 samples past the loop end it reports, and Ardour runs a processor after the
    // plug-in (a Lua MIDI counter, and its own note tracker) twice over that block, each time over
    // all of the block's MIDI. Returns the note-ons minus the note-offs that processor counts, per
    // note, after a send that the loop stops.
    struct ArdourLoop { const char* name; bool framesOnly; double bpm; double struckAt; };

    std::map<int, int> notesLeftOnAfterArdoursLoop (const ArdourLoop& loop, juce::String& status)
    {
        constexpr int cycle = 1024, latency = 272;
        constexpr std::int64_t loopEnd = 480000; // 10 s
        ProcessorRig rig;
        rig.head.bpm = loop.bpm;
        auto performance = std::make_unique<zn3::Schedule>();
        performance->events = { event (1.0, { 0x90, 48, 100 }), event (1.2, { 0x80, 48, 0 }),
                                event (9.9, { 0x90, 60, 100 }), event (loop.struckAt, { 0x90, 64, 100 }),
                                event (10.3, { 0x80, 60, 0 }), event (loop.struckAt + 0.4, { 0x80, 64, 0 }) };
        rig.install (std::move (performance));
        rig.processor.prepareToPlay (48000.0, cycle);
        rig.processor.sendOnPlay = true;

        auto hostAt = [&] (bool playing, std::int64_t sample)
        {
            rig.head.playing = playing;
            rig.head.hasPosition = ! loop.framesOnly;
            rig.head.samples = loop.framesOnly ? sample : -1;
            // A VST3 gets whole 1/1920 quarter notes.
            rig.head.ppq = std::round ((double) sample * loop.bpm * 1920.0 / (60.0 * 48000.0)) / 1920.0;
        };
        std::map<int, int> left;
        auto run = [&] (std::int64_t reported, int n, int countedTimes)
        {
            hostAt (true, reported);
            rig.midi.clear();
            rig.block (n);
            for (const auto m : rig.midi)
                if (m.numBytes == 3 && (m.data[0] & 0xe0) == 0x80)
                    left[(m.data[0] & 15) * 128 + m.data[1]] += ((m.data[0] & 0xf0) == 0x90 && m.data[2] > 0 ? 1 : -1) * countedTimes;
            rig.processor.pollSendState();
        };

        hostAt (false, latency);
        rig.block (cycle);
        EXPECT_EQ (rig.processor.sendNow(), "");
        rig.block (cycle);

        // The transport rolls from 0 and wraps at the loop end, in the middle of a cycle.
        std::int64_t transport = 0;
        for (int c = 0; c < 600 && rig.processor.transportWait.load(); ++c, transport += cycle)
        {
            if (transport < loopEnd && transport + cycle > loopEnd)
            {
                const auto before = (int) (loopEnd - transport);
                run (transport + latency, before, 2);
                run (latency, cycle - before, 1);
                transport = before - cycle;
            }
            else
                run (transport + latency, cycle, 1);
        }
        status = rig.processor.sendStatusText();
        EXPECT_FALSE (rig.processor.player.holdsAnyNote());
        for (auto it = left.begin(); it != left.end();)
            it = it->second == 0 ? left.erase (it) : std::next (it);
        return left;
    }
}

// Wherever the host wraps its loop and whatever it runs twice there, a stopped send leaves every
// note it struck let go.
TEST (SendingCommands, ALoopThatStopsASendLeavesNoNoteOn)
{
    const ArdourLoop loops[] { { "VST3, 120 BPM, struck in the wrapping block", false, 120.0, 9.986 },
                               { "VST3, 140 BPM, struck past the reported loop end", false, 140.0, 9.998 },
                               { "LV2 frames, 120 BPM, struck past the reported loop end", true, 120.0, 9.998 },
                               { "LV2 frames, 140 BPM, struck in the wrapping block", true, 140.0, 9.986 },
                               { "VST3, 120 BPM, struck before the wrapping block", false, 120.0, 9.95 } };
    for (const auto& loop : loops)
    {
        SCOPED_TRACE (loop.name);
        juce::String status;
        EXPECT_EQ (notesLeftOnAfterArdoursLoop (loop, status), (std::map<int, int> {}));
        EXPECT_EQ (status, "Stopped: the playhead jumped. Send Now to queue it again.");
    }
}

TEST (SendingCommands, StopAndOutOfDateDuringATransportSend)
{
    for (bool settingsChange : { false, true })
    {
        SCOPED_TRACE (settingsChange ? "settings changed" : "Stop Sending");
        ProcessorRig rig;
        rig.install (oneNote (5.0));
        rig.processor.sendOnPlay = true;
        ASSERT_EQ (rig.processor.sendNow(), "");
        rig.block();

        if (settingsChange)
        {
            rig.processor.workflow.settings.set ("config", "other");
            rig.processor.pollSendState();
        }
        else
            EXPECT_EQ (rig.processor.stopSending(), "");

        EXPECT_EQ (rig.processor.workflow.state, tw::PerformanceReady);
        EXPECT_FALSE (rig.processor.armed.load());
        EXPECT_TRUE (rig.processor.controllerResetRequest.load());
        EXPECT_FALSE (rig.processor.allNotesOffRequest.load());
        EXPECT_EQ (rig.processor.sendState.load(), 0);
        EXPECT_EQ (rig.processor.sendStatusText(),
                   settingsChange ? juce::String (juce::CharPointer_UTF8 ("Out of date \xe2\x80\x94 Perform again, then Send Now.")) : juce::String());
    }
}

TEST (SendingCommands, StatusTextsOfEveryCode)
{
    ProcessorRig rig;
    rig.processor.sendStatusOverride = "kept";
    rig.processor.transportWait = true;
    const char* texts[] = {
        "kept",
        "Queued \xc2\xb7 waiting for transport",
        "Queued \xc2\xb7 transport stopped",
        "Sending\xe2\x80\xa6",
        "Sent once. Send Now to queue it again.",
        "Queued position missed \xe2\x80\x94 position the playhead and Send Now again.",
        "Stop the transport, position the playhead, then Send Now.",
        "The project tempo changed \xe2\x80\x94 Perform again, then Send Now.",
        "Out of date \xe2\x80\x94 Perform again, then Send Now.",
        "This host reports no transport position.",
        "Stopped by the transport. Send Now to queue it again.",
        "Stopped: the playhead jumped. Send Now to queue it again.",
        "Stopped: the project tempo changed. Perform again, then Send Now.",
        "kept",
    };
    for (int code = 0; code <= 13; ++code)
    {
        rig.processor.sendState = code;
        EXPECT_EQ (rig.processor.sendStatusText(), juce::String (juce::CharPointer_UTF8 (texts[code]))) << code;
    }
    rig.processor.transportWait = false;
    rig.processor.sendState = 4;
    EXPECT_EQ (rig.processor.sendStatusText(), "kept");
}

TEST (SendingCommands, StandaloneAlwaysSendsAtOnce)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    Zn4RecordProcessor processor { juce::File (TW_BUNDLE_CONTENTS) };
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    processor.schedule = oneNote();
    processor.liveSchedule = processor.schedule.get();
    processor.scheduleInstalled = true;
    processor.refreshTempo();
    processor.workflow.state = tw::PerformanceReady;
    processor.workflow.performedFingerprint = processor.workflow.fingerprint();
    processor.sendOnPlay = true;
    processor.hostPlaying = true;

    EXPECT_EQ (processor.sendNow(), "");
    EXPECT_FALSE (processor.transportWait.load());
    EXPECT_EQ (processor.sendStatusText(), "");
}
