/*
 * Handles the host-facing side of sending. readHostFacts runs on each audio block and stores the
 * host's tempo, time signature and play state in atomics. armOutput, stopSendingNow and
 * pollSendState run on the message thread and steer the audio thread only through atomic flags.
 * Arming either starts at once or, with send-on-play in a plugin, queues until the host transport
 * starts. pollSendState later reads the audio thread's sendState and returns the workflow to
 * PerformanceReady once a send has finished or the performance has gone out of date.
 */
#include "processor/Zn4RecordProcessor.h"



// Sending: what the audio thread needs from the host, arming the output, stopping, and the send poll.

namespace
{
    const char* const noOriginalNotesText = "This performance has no original notes to play. Listen to Performed, then Send Now.";
}

// The host values are stored only when the host reports them, and the tempo only when it is
// positive. carry receives nullopt for any block in which no position was reported.
tw::HostFacts Zn4RecordProcessor::readHostFacts (int numSamples, double rate)
{
    std::optional<tw::HostFacts> reported;
    auto* head = getPlayHead();
    const auto position = head != nullptr ? head->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>();
    if (position.hasValue())
    {
        reported = tw::hostFactsOf (*position, rate);
        if (reported->bpm > 0.0)
        {
            hostBpm.store (reported->bpm, std::memory_order_release);
            hostBpmKnown.store (true, std::memory_order_release);
        }
        if (auto sig = position->getTimeSignature(); sig.hasValue())
        {
            hostTimeSigNumerator.store (sig->numerator, std::memory_order_release);
            hostTimeSigDenominator.store (sig->denominator, std::memory_order_release);
            hostTimeSigKnown.store (true, std::memory_order_release);
        }
    }
    const auto facts = positionCarrier.carry (reported, numSamples, rate);
    hostPlaying.store (facts.playing, std::memory_order_release);
    return facts;
}

juce::String Zn4RecordProcessor::armOutput()
{
    refreshTempo();
    pollSendState();

    // A send waits for the transport only when send-on-play is on and the code is not running
    // standalone.
    const bool waitForTransport = sendOnPlay.load (std::memory_order_acquire) && ! isStandalone();
    // A queued send waits for the transport to start, so arming is refused while the transport is
    // already running.
    if (waitForTransport && hostPlaying.load (std::memory_order_acquire))
        return tw::sendStateText (tw::sendTransportRunning);
    if (auto reason = sendBlockedReason(); reason.isNotEmpty())
        return reason;

    // Ready means the installed flag is set and a live schedule exists.
    const bool ready = scheduleInstalled.load (std::memory_order_acquire) && liveSchedule.load (std::memory_order_acquire) != nullptr;
    // Without original notes the audio thread would have nothing to play and a synced send
    // would sit at "Queued" for ever.
    if (ready && playOriginal.load (std::memory_order_acquire) && liveOriginalEvents.load (std::memory_order_acquire) == nullptr)
        return noOriginalNotesText;

    workflow.state = tw::OutputArmed;
    if (! ready)
    {
        workflow.state = tw::PerformanceReady;
        return "No schedule is ready. Perform first.";
    }

    // The position and the restart request are stored before armed, which is stored last with
    // release ordering, so the audio thread sees them once it sees armed.
    playPosition.store (0, std::memory_order_relaxed);
    restartRequest.store (true, std::memory_order_release);
    sendStatusOverride.clear();
    transportWait.store (waitForTransport, std::memory_order_release);
    if (waitForTransport)
    {
        sendState.store (tw::sendQueued, std::memory_order_release);
        freshArm.store (true, std::memory_order_release);
    }
    armed.store (true, std::memory_order_release);
    return {};
}

juce::String Zn4RecordProcessor::stopSendingNow()
{
    if (! workflow.isArmedState())
        return "Not armed.";

    workflow.state = tw::PerformanceReady;
    armed.store (false, std::memory_order_release);
    // exchange both clears the wait and reports whether one was pending. A queued send gets a
    // controller reset and goes back to no send state; a send that was already playing gets
    // all-notes-off.
    if (transportWait.exchange (false, std::memory_order_acq_rel))
    {
        controllerResetRequest.store (true, std::memory_order_release);
        sendState.store (tw::sendNone, std::memory_order_release);
    }
    else
    {
        allNotesOffRequest.store (true, std::memory_order_release);
    }
    return {};
}

// Does nothing unless a send is waiting on the transport.
void Zn4RecordProcessor::pollSendState()
{
    if (! transportWait.load (std::memory_order_acquire))
        return;

    const auto stateBefore = workflow.state;
    const int code = sendState.load (std::memory_order_acquire);
    // A code below sendSentOnce means nothing has been sent yet. If the current fingerprint no
    // longer matches the one that was performed, the send is cancelled and marked out of date.
    if (code < tw::sendSentOnce)
    {
        if (workflow.holdsPerformance() && workflow.fingerprint() != workflow.performedFingerprint)
        {
            stopSendingNow();
            sendStatusOverride = tw::sendStateText (tw::sendOutOfDate);
        }
    }
    else
    {
        // Once a send has gone out, its status text is frozen and the output disarms.
        sendStatusOverride = sendStatusText();
        armed.store (false, std::memory_order_release);
        transportWait.store (false, std::memory_order_release);
        if (workflow.isArmedState())
            workflow.state = tw::PerformanceReady;
    }

    // A transition is logged only when this poll actually changed the workflow state.
    if (workflow.state != stateBefore)
        diagnostics->pushTransition (Workflow::stateName (workflow.state));
}
