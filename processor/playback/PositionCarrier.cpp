/*
 * Turns the host's play-head report into HostFacts and keeps it across blocks where the host says
 * nothing. carry stores each report, returns the facts as they stood at the block's start, and
 * moves its stored copy on by the block's length while rolling, so the next block without a report
 * starts where this one ends.
 */
#include "processor/playback/PositionCarrier.h"

namespace tw
{

HostFacts hostFactsOf (const juce::AudioPlayHead::PositionInfo& position, double sampleRate) noexcept
{
    HostFacts facts;
    facts.playing = position.getIsPlaying();
    if (auto bpm = position.getBpm(); bpm.hasValue())
        facts.bpm = *bpm;
    if (auto ppq = position.getPpqPosition(); ppq.hasValue())
    {
        facts.ppq = *ppq;
        facts.positionKnown = true;
    }
    else if (auto samples = position.getTimeInSamples(); samples.hasValue() && facts.bpm > 0.0 && sampleRate > 0.0)
    {
        // Quarter notes counted from the frame, e.g. 96000 samples at 120 BPM and 48000 Hz gives
        // 96000 × 120 / 2880000 = 4.
        facts.ppq = (double) *samples * facts.bpm / (60.0 * sampleRate);
        facts.positionKnown = true;
    }
    return facts;
}

HostFacts PositionCarrier::carry (const std::optional<HostFacts>& reported, int numSamples, double sampleRate) noexcept
{
    if (reported.has_value())
        next = reported;
    if (! next.has_value())
        return {};

    const auto facts = *next;
    if (facts.playing && facts.positionKnown && facts.bpm > 0.0 && sampleRate > 0.0)
        next->ppq += numSamples * (facts.bpm / (60.0 * sampleRate)); // as the send machine expects it
    return facts;
}

} // namespace tw
