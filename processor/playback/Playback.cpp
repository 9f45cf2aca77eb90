/*
 * Plays a schedule of timed MIDI events into the host's MIDI buffer, block by block on the audio
 * thread. It also has a send mode that waits for the host transport to reach a queued position.
 * process takes requests and the armed list from PlaybackLink, runs runSendMachine during a
 * transport send, and chases the state before the position when the list changes. It then calls
 * seekCursor, modulatePeriodically and eventPass to emit the block. heldNotes, pedalsDown and
 * touchedChannels record what was sent, so that releaseHeldNotes can silence and reset just those
 * notes and channels.
 */
#include "processor/playback/Playback.h"

#include "processor/playback/SendState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tw
{

namespace
{
    // A change of 1e-4 BPM is still no change, even where the host's doubles make it a hair more.
    constexpr double tempoTolerance = 1.0e-4 + 1.0e-9;

    // The message is built on the stack, and MidiBuffer copies its bytes in.
    void addMessage (juce::MidiBuffer& midi, int sample, std::uint8_t a, std::uint8_t b, std::uint8_t c) noexcept
    {
        const std::uint8_t bytes[] { a, b, c };
        midi.addEvent (bytes, 3, sample);
    }

    void addMessage (juce::MidiBuffer& midi, int sample, std::uint8_t a, std::uint8_t b) noexcept
    {
        const std::uint8_t bytes[] { a, b };
        midi.addEvent (bytes, 2, sample);
    }

    // Events outside one to three bytes are skipped by both chase and eventPass.
    bool isUsable (const zn3::Schedule::Event& e) noexcept { return e.length >= 1 && e.length <= 3; }
    int statusOf (const zn3::Schedule::Event& e) noexcept { return e.bytes[0] & 0xf0; }
    int channelOf (const zn3::Schedule::Event& e) noexcept { return e.bytes[0] & 0x0f; }
    int data1 (const zn3::Schedule::Event& e) noexcept { return e.bytes[1] & 0x7f; }
    int data2 (const zn3::Schedule::Event& e) noexcept { return e.bytes[2] & 0x7f; }

    // A note-on with velocity 0 counts as a note-off, as the MIDI standard defines.
    bool isNoteOn (const zn3::Schedule::Event& e) noexcept  { return e.length == 3 && statusOf (e) == 0x90 && e.bytes[2] > 0; }
    bool isNoteOff (const zn3::Schedule::Event& e) noexcept
    {
        return e.length == 3 && (statusOf (e) == 0x80 || (statusOf (e) == 0x90 && e.bytes[2] == 0));
    }

    bool isMemberCc74 (const zn3::Schedule::Event& e) noexcept
    {
        // Channel index 0 is excluded, so only the other fifteen channels have their CC74 handled
        // as member modulation.
        return e.length >= 3 && statusOf (e) == 0xb0 && channelOf (e) != 0 && e.bytes[1] == 74;
    }

    int limit7 (long value) noexcept { return (int) std::clamp (value, 0L, 127L); }

    std::int64_t lastSampleOf (const zn3::Schedule& source, double sampleRate) noexcept
    {
        // An empty list gives the lowest int64 value, so any position counts as past its end.
        return source.events.empty() ? std::numeric_limits<std::int64_t>::min()
                                     : sampleOfSeconds (source.events.back().seconds, sampleRate);
    }
}

std::int64_t sampleOfSeconds (double seconds, double sampleRate) noexcept
{
    // Clamping keeps the cast defined for huge or infinite products, and NaN is sent far ahead of
    // any position. Example: 1.5 s at 48000 Hz gives sample 72000.
    constexpr double far = 4.0e18; // beyond any position, well inside int64
    const auto v = seconds * sampleRate;
    if (std::isnan (v))
        return (std::int64_t) far;
    return (std::int64_t) std::round (std::clamp (v, -far, far));
}

double playheadTolerance (double bpm, double sampleRate) noexcept
{
    constexpr double gridTicks = 2.0, ticksPerQuarter = 960.0, jitterSamples = 4.0;
    // The tolerance is in quarter notes: two ticks of a 960-per-quarter grid plus four samples at
    // the host tempo. Example: 120 BPM at 48000 Hz gives 2/960 + 480/2880000 ≈ 0.00208 + 0.00017 ≈
    // 0.00225 quarters. A zero sample rate leaves only the grid part.
    const double samples = sampleRate > 0.0 ? jitterSamples * bpm / (60.0 * sampleRate) : 0.0;
    return gridTicks / ticksPerQuarter + samples;
}

bool Player::holdsAnyNote() const noexcept
{
    return std::any_of (heldNotes.begin(), heldNotes.end(), [] (const auto& c) { return c.any(); });
}

void Player::followPedal (int channel, int value) noexcept
{
    // Each bit stands for one channel from 0 to 15, and a value of 64 or more counts as pedal
    // down.
    const auto bit = (std::uint16_t) (1u << channel);
    pedalsDown = (std::uint16_t) (value >= 64 ? (pedalsDown | bit) : (pedalsDown & ~bit));
}

// A note-off alone does not silence a note held by the pedal: released piano notes kept ringing.
void Player::liftPedal (juce::MidiBuffer& midi, int channel) noexcept
{
    if (! holdsPedal (channel))
        return;
    addMessage (midi, 0, (std::uint8_t) (0xb0 | channel), 64, 0);
    followPedal (channel, 0);
}

void Player::releaseHeldNotes (juce::MidiBuffer& midi) noexcept
{
    // Every held note gets a note-off at sample 0, after which the pedal is lifted so the released
    // notes stop ringing.
    for (int ch = 0; ch < 16; ++ch)
    {
        auto& held = heldNotes[(size_t) ch];
        for (int note = 0; held.any() && note < 128; ++note)
            if (held[(size_t) note])
            {
                addMessage (midi, 0, (std::uint8_t) (0x80 | ch), (std::uint8_t) note, 0);
                held.reset ((size_t) note);
            }
        liftPedal (midi, ch);

        // A channel that received any message is reset to neutral: bend centred at 0x2000, no
        // pressure, modulation 0, expression full and CC74 at 64.
        if ((touchedChannels >> ch) & 1)
        {
            const auto c = (std::uint8_t) ch;
            addMessage (midi, 0, (std::uint8_t) (0xe0 | c), 0x00, 0x40);
            addMessage (midi, 0, (std::uint8_t) (0xd0 | c), 0x00);
            addMessage (midi, 0, (std::uint8_t) (0xb0 | c), 1, 0);
            addMessage (midi, 0, (std::uint8_t) (0xb0 | c), 11, 127);
            addMessage (midi, 0, (std::uint8_t) (0xb0 | c), 74, 64);
        }
    }
    // Clearing the bits means the next release resets only the channels touched since this one.
    touchedChannels = 0;
}

// Ardour runs the processors after this one twice over the block in which its loop wraps when it
// reports positions ahead of its transport (an output latency), each run over all of the block's
// MIDI: a note struck there reaches them as two note-ons. Such a note is let go once more, so
// that no count of note-ons is left above its note-offs; elsewhere that note-off finds nothing.
void Player::releaseAtStop (juce::MidiBuffer& midi) noexcept
{
    for (int ch = 0; ch < 16; ++ch)
    {
        // A note that is both held and struck in the last block gets one note-off here, and
        // releaseHeldNotes then sends its ordinary one.
        const auto twice = heldNotes[(size_t) ch] & struckLastBlock[(size_t) ch];
        for (int note = 0; twice.any() && note < 128; ++note)
            if (twice[(size_t) note])
                addMessage (midi, 0, (std::uint8_t) (0x80 | ch), (std::uint8_t) note, 0);
    }
    releaseHeldNotes (midi);
}

void Player::finish (PlaybackLink& link, int code) noexcept
{
    // With the phase finished, runSendMachine ignores every block until the next fresh arm sets it
    // to queued.
    phase = finished;
    link.sendState.store (code, std::memory_order_release);
}

bool Player::process (PlaybackLink& link, const BlockContext& context, juce::MidiBuffer& midi) noexcept
{
    const int n = context.numSamples;
    const double sr = context.sampleRate;

    // Stop Sending of an immediate send: note-offs alone left the synth bent, pressed and quieter
    // for whatever is played through it next.
    if (link.allNotesOffRequest.exchange (false, std::memory_order_acq_rel))
        releaseHeldNotes (midi);

    // Each exchange reads a request and clears it in one step, so each request is handled once.
    if (link.controllerResetRequest.exchange (false, std::memory_order_acq_rel))
    {
        // A stop that comes between the send's end and the release that end left pending still
        // owes that release.
        if (phase == sending || endReleasePending)
            releaseHeldNotes (midi);
        // Idle makes runSendMachine return at once until a fresh arm.
        phase = idle;
        endReleasePending = false;
    }

    // A send that reached its end with notes still sounding lets them go at the next block's start,
    // after the events of the block that ended it.
    if (endReleasePending)
    {
        endReleasePending = false;
        if (leavesSomethingSounding())
            releaseHeldNotes (midi);
    }

    const bool playOriginal = link.playOriginal.load (std::memory_order_acquire);
    const bool armed = link.armed.load (std::memory_order_acquire);
    // The published lists are read only while armed, and seq_cst so that the caller's block
    // bracket tells the installer when a replaced list is out of reach.
    const zn3::Schedule* source = armed ? (playOriginal ? link.liveOriginalEvents : link.liveSchedule).load (std::memory_order_seq_cst)
                                        : nullptr;

    // Every early exit goes through endBlock. It records the list seen, so that a later switch is
    // measured against it, publishes -1 as the playhead and returns false.
    auto endBlock = [&]
    {
        lastPlayOriginal = playOriginal;
        link.playheadSeconds.store (-1.0, std::memory_order_release);
        return false;
    };

    if (source == nullptr)
    {
        // Switched to a list that does not exist: what the other list left sounding must stop.
        if (armed && leavesSomethingSounding())
            releaseHeldNotes (midi);
        return endBlock();
    }

    // The position counts samples from the list's start, and is negative before a queued send's
    // first event.
    auto position = link.playPosition.load (std::memory_order_relaxed);

    if (link.transportWait.load (std::memory_order_acquire) && ! runSendMachine (link, context, position, midi))
        return endBlock();

    const float value = context.modulationValue;
    const bool modulate = context.modulationEnabled && ! playOriginal && source->hostModulationPermitted;
    // Maps the host's modulation value to a CC74 offset: -1 gives -64 and +1 gives +63, so a base
    // of 64 spans 0 to 127.
    const double modOffset = value >= 0.0f ? (double) value * 63.0 : (double) value * 64.0;

    if (link.restartRequest.exchange (false, std::memory_order_acq_rel))
    {
        modBase.fill (64);
        modLastSent.fill (64);
        modLastSample.fill (longAgo);
    }

    if (lastPlayOriginal != playOriginal)
    {
        // A switch between the original and the schedule releases what sounds now, then sends the
        // new list's state at the position.
        chase (*source, position, sr, midi);
        lastPlayOriginal = playOriginal;
        if (modulate)
        {
            for (size_t ch = 0; ch < 16; ++ch)
                modBase[ch] = chaseControllers[ch][74] >= 0 ? chaseControllers[ch][74] : 64;
            modLastSent.fill (-1);
            modLastSample.fill (longAgo);
        }
    }

    seekCursor (*source, position, sr);

    if (modulate)
        modulatePeriodically (*source, position, sr, modOffset, midi);

    eventPass (*source, position, n, sr, modulate, modOffset, midi);

    position += n;
    link.playPosition.store (position, std::memory_order_relaxed);

    // The playhead is published only while it lies within the list; past the last event it reads
    // -1.
    const double lastSeconds = source->events.empty() ? 0.0 : source->events.back().seconds;
    const double seconds = sr > 0.0 ? (double) position / sr : -1.0;
    link.playheadSeconds.store (seconds <= lastSeconds ? seconds : -1.0, std::memory_order_release);

    // The send ends once the last event's sample lies before the new position, that is, once this
    // block has played it.
    if (link.transportWait.load (std::memory_order_acquire) && phase == sending && lastSampleOf (*source, sr) < position)
    {
        finish (link, sendSentOnce);
        endReleasePending = leavesSomethingSounding();
    }

    return true;
}

bool Player::runSendMachine (PlaybackLink& link, const BlockContext& context, std::int64_t& position,
                             juce::MidiBuffer& midi) noexcept
{
    const auto& host = context.host;
    const int n = context.numSamples;
    const double sr = context.sampleRate;
    // Without a tempo, a sample rate or a known position, no ppq can be matched, so a send can
    // neither start nor continue.
    const bool noPosition = host.bpm <= 0.0 || sr <= 0.0 || ! host.positionKnown;

    // A fresh arm only records where the stopped transport stands; sending starts on a later
    // block, once the transport plays up to that point.
    if (link.freshArm.exchange (false, std::memory_order_acq_rel))
    {
        phase = queued;
        transportHasPlayed = false;
        if (noPosition)
            finish (link, sendNoTransportPosition);
        else if (host.playing)
            finish (link, sendTransportRunning);
        else
        {
            // The tempo stored here must stay within tempoTolerance of the host tempo until the
            // send ends.
            queuedPpq = host.ppq;
            queuedBpm = host.bpm;
            link.sendState.store (sendQueued, std::memory_order_release);
        }
        return false;
    }

    if (phase != queued && phase != sending)
        return false;

    if (noPosition)
    {
        if (phase == sending)
        {
            releaseAtStop (midi);
            finish (link, sendStoppedByTransport);
        }
        else
            finish (link, sendNoTransportPosition);
        return false;
    }

    // pps is quarter notes per sample. At 120 BPM and 48000 Hz it is 120 / 2880000 ≈ 4.17e-5.
    const double pps = host.bpm / (60.0 * sr);
    const double tolerance = playheadTolerance (host.bpm, sr);

    if (phase == queued)
    {
        if (std::abs (host.bpm - queuedBpm) > tempoTolerance)
        {
            finish (link, sendTempoChangedWhileQueued);
            return false;
        }
        if (! host.playing)
        {
            // Only a transport that has played and then stopped again is reported this way; before
            // the first play the state stays plainly queued.
            if (transportHasPlayed)
                link.sendState.store (sendQueuedTransportStopped, std::memory_order_release);
            return false;
        }

        transportHasPlayed = true;
        link.sendState.store (sendQueued, std::memory_order_release);
        // A rounded position a little past the queue is where it starts, not a miss: the
        // performance begins at the block's first sample.
        if (host.ppq > queuedPpq + tolerance)
        {
            finish (link, sendQueuedPositionMissed);
            return false;
        }
        // The queued point still lies beyond this block's last sample, so the wait goes on.
        if (queuedPpq >= host.ppq + n * pps)
            return false;

        // Counts the samples from the block's start to the queued point, kept within the block.
        // Example: with queuedPpq 4.0, host.ppq 3.99 and pps 4.17e-5, the offset is ≈ 240. A
        // 512-sample block then gets position -240, and the list's sample 0 falls 240 samples in.
        const auto offset = std::clamp<std::int64_t> ((std::int64_t) std::round ((queuedPpq - host.ppq) / pps), 0, std::max (0, n - 1));
        position = -offset;
        // expectedPpq is the ppq the next block should report if the playhead has moved only by
        // this block's samples.
        expectedPpq = host.ppq + n * pps;
        phase = sending;
        link.sendState.store (sendSending, std::memory_order_release);
        return true;
    }

    const bool stopped = ! host.playing;
    const bool jumped = std::abs (host.ppq - expectedPpq) > tolerance;
    const bool tempoMoved = std::abs (host.bpm - queuedBpm) > tempoTolerance;
    if (stopped || jumped || tempoMoved)
    {
        releaseAtStop (midi);
        finish (link, stopped ? sendStoppedByTransport : jumped ? sendStoppedPlayheadJumped : sendStoppedTempoChanged);
        return false;
    }

    // Moved on by the samples played, not from the host's rounded report, so that a rounding
    // never adds to the next and only a real move of the playhead strays beyond the tolerance.
    expectedPpq += n * pps;
    return true;
}

void Player::chase (const zn3::Schedule& source, std::int64_t position, double sampleRate, juce::MidiBuffer& midi) noexcept
{
    // chase silences what sounds now, then rebuilds each channel's state from the events before
    // the position. That state is the last note velocities, controllers, bend and pressure, which
    // are sent at sample 0 after the scan.
    releaseHeldNotes (midi);
    for (auto& ch : chaseNotes) ch.fill (0);
    for (auto& ch : chaseControllers) ch.fill (-1);
    chaseBend.fill (-1);
    chasePressure.fill (-1);

    for (const auto& e : source.events)
    {
        // Event times ascend, so the scan stops at the first event at or after the position.
        if (sampleOfSeconds (e.seconds, sampleRate) >= position)
            break;
        if (! isUsable (e))
            continue;

        const auto ch = (size_t) channelOf (e);
        switch (statusOf (e))
        {
            case 0x80:
            case 0x90:
                if (e.length == 3)
                    chaseNotes[ch][(size_t) data1 (e)] = isNoteOn (e) ? e.bytes[2] : 0;
                break;
            case 0xd0:
                if (e.length >= 2)
                    chasePressure[ch] = data1 (e);
                break;
            case 0xe0:
                if (e.length == 3)
                    chaseBend[ch] = data1 (e) + 128 * data2 (e);
                break;
            case 0xc0:
                // Program changes are passed on at once in list order, rather than reduced to a
                // last value.
                midi.addEvent (e.bytes.data(), (int) e.length, 0);
                touchedChannels = (std::uint16_t) (touchedChannels | (1u << ch));
                break;
            case 0xb0:
                if (e.length != 3)
                    break;
                switch (data1 (e))
                {
                    // Parameter-number sequences only mean something whole and in order.
                    case 6: case 38: case 98: case 99: case 100: case 101:
                        midi.addEvent (e.bytes.data(), 3, 0);
                        touchedChannels = (std::uint16_t) (touchedChannels | (1u << ch));
                        break;
                    default:
                        // Other controllers keep only their last value, which is sent after the
                        // scan.
                        chaseControllers[ch][(size_t) data1 (e)] = (std::int16_t) data2 (e);
                        break;
                }
                break;
            default:
                break;
        }
    }

    for (size_t ch = 0; ch < 16; ++ch)
    {
        const auto c = (std::uint8_t) ch;
        bool sent = false;
        for (size_t cc = 0; cc < 128; ++cc)
            if (chaseControllers[ch][cc] >= 0)
            {
                addMessage (midi, 0, (std::uint8_t) (0xb0 | c), (std::uint8_t) cc, (std::uint8_t) chaseControllers[ch][cc]);
                // A chased sustain pedal is tracked like a played one, so a later release lifts
                // it.
                if (cc == 64)
                    followPedal ((int) ch, chaseControllers[ch][cc]);
                sent = true;
            }
        if (chaseBend[ch] >= 0)
        {
            addMessage (midi, 0, (std::uint8_t) (0xe0 | c), (std::uint8_t) (chaseBend[ch] & 0x7f), (std::uint8_t) (chaseBend[ch] >> 7));
            sent = true;
        }
        if (chasePressure[ch] >= 0)
        {
            addMessage (midi, 0, (std::uint8_t) (0xd0 | c), (std::uint8_t) chasePressure[ch]);
            sent = true;
        }
        // Notes go out after the controllers, bend and pressure they sound with, and are marked
        // held so a release can find them.
        for (size_t note = 0; note < 128; ++note)
            if (chaseNotes[ch][note] > 0)
            {
                addMessage (midi, 0, (std::uint8_t) (0x90 | c), (std::uint8_t) note, (std::uint8_t) std::min<int> (chaseNotes[ch][note], 127));
                heldNotes[ch].set (note);
                sent = true;
            }
        if (sent)
            touchedChannels = (std::uint16_t) (touchedChannels | (1u << ch));
    }
}

void Player::seekCursor (const zn3::Schedule& source, std::int64_t position, double sampleRate) noexcept
{
    // The cursor is reused when the list, the rate and the position all match what the last
    // eventPass left. Otherwise the cursor is found again by binary search.
    if (cursorSource == &source && cursorRate == sampleRate && cursorPosition == position)
        return;

    // Event times ascend, so the first event at or after the position is found by bisection.
    auto first = std::partition_point (source.events.begin(), source.events.end(), [&] (const zn3::Schedule::Event& e)
    {
        return sampleOfSeconds (e.seconds, sampleRate) < position;
    });
    cursorSource = &source;
    cursorRate = sampleRate;
    cursorPosition = position;
    cursorIndex = (std::size_t) std::distance (source.events.begin(), first);
}

void Player::modulatePeriodically (const zn3::Schedule& source, std::int64_t position, double sampleRate,
                                   double modOffset, juce::MidiBuffer& midi) noexcept
{
    std::uint16_t ownCc74 = 0;
    // Collects the member channels whose own CC74 falls exactly on the block's first sample.
    // eventPass sends those values with the offset already applied, so the periodic send leaves
    // those channels out.
    for (auto i = cursorIndex; i < source.events.size(); ++i)
    {
        const auto& e = source.events[i];
        if (sampleOfSeconds (e.seconds, sampleRate) != position)
            break;
        if (isMemberCc74 (e))
            ownCc74 = (std::uint16_t) (ownCc74 | (1u << channelOf (e)));
    }

    // Periodic CC74 goes out at most every 20 ms per channel, which is 960 samples at 48000 Hz,
    // and only to channels holding a note.
    const auto interval = (std::int64_t) std::round (0.02 * sampleRate);
    for (int ch = 1; ch < 16; ++ch)
    {
        const auto c = (size_t) ch;
        if (((ownCc74 >> ch) & 1) || position - modLastSample[c] < interval || heldNotes[c].none())
            continue;
        const auto value = limit7 (std::lround (modBase[c] + modOffset));
        if (value != modLastSent[c])
        {
            addMessage (midi, 0, (std::uint8_t) (0xb0 | ch), 74, (std::uint8_t) value);
            modLastSent[c] = value;
            modLastSample[c] = position;
        }
    }
}

void Player::eventPass (const zn3::Schedule& source, std::int64_t position, int numSamples, double sampleRate,
                        bool modulate, double modOffset, juce::MidiBuffer& midi) noexcept
{
    const auto end = position + numSamples;
    // An empty block keeps the last set of struck notes, which releaseAtStop still needs.
    if (numSamples > 0)
        for (auto& ch : struckLastBlock)
            ch.reset();
    auto i = cursorIndex;
    for (; i < source.events.size(); ++i)
    {
        const auto& e = source.events[i];
        const auto s = sampleOfSeconds (e.seconds, sampleRate);
        if (s >= end)
            break;
        if (s < position || ! isUsable (e))
            continue;

        const auto offset = (int) (s - position);
        const auto ch = (size_t) channelOf (e);
        // A status byte below 0xf0 marks a channel message; system messages carry no channel.
        const bool member = ch != 0 && e.bytes[0] < 0xf0;

        if (modulate && member && isMemberCc74 (e))
        {
            // A member's own CC74 becomes the new base and goes out with the host offset added, in
            // place of the original message. Example: a value of 80 with offset +31.5 gives
            // lround(111.5) = 112.
            modBase[ch] = data2 (e);
            const auto value = limit7 (std::lround (data2 (e) + modOffset));
            addMessage (midi, offset, e.bytes[0], 74, (std::uint8_t) value);
            modLastSent[ch] = value;
            modLastSample[ch] = s;
            touchedChannels = (std::uint16_t) (touchedChannels | (1u << ch));
            continue;
        }

        if (modulate && member && isNoteOn (e))
        {
            const auto raw = std::lround (modBase[ch] + modOffset);
            const auto value = limit7 (raw);
            // Before a member note-on, CC74 is sent again when its value has changed. It is also
            // sent when it was not sent at this sample and the unclamped value is off centre, so
            // the note starts modulated.
            if (value != modLastSent[ch] || (modLastSample[ch] != s && raw != 64))
            {
                addMessage (midi, offset, (std::uint8_t) (0xb0 | ch), 74, (std::uint8_t) value);
                modLastSent[ch] = value;
                modLastSample[ch] = s;
            }
        }

        midi.addEvent (e.bytes.data(), (int) e.length, offset);
        if (e.bytes[0] < 0xf0)
            touchedChannels = (std::uint16_t) (touchedChannels | (1u << ch));
        // Sustain pedal changes are tracked so liftPedal knows which channels still have the pedal
        // down.
        if (e.length == 3 && statusOf (e) == 0xb0 && e.bytes[1] == 64)
            followPedal ((int) ch, data2 (e));

        if (isNoteOn (e))
        {
            heldNotes[ch].set ((size_t) data1 (e));
            struckLastBlock[ch].set ((size_t) data1 (e));
        }
        else if (isNoteOff (e))
        {
            heldNotes[ch].reset ((size_t) data1 (e));
            // When a channel's last note ends, its modulation base returns to centre for the next
            // note.
            if (modulate && heldNotes[ch].none())
                modBase[ch] = 64;
        }
    }

    // These values let the next block's seekCursor find a match and skip the search.
    cursorIndex = i;
    cursorPosition = end;
}

} // namespace tw
