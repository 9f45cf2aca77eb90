/*
 * Checks two parts of host-position handling: the carrier, which turns an optional per-block host
 * report into facts for every block, and hostFactsOf, which reads a JUCE PositionInfo into the
 * same facts. The first test feeds one carrier a sequence of reports and silent blocks and checks
 * each block's output in order, so each step depends on the state the steps before it left. The
 * second test builds a fresh PositionInfo for each case and checks each conversion on its own.
 */
#include "processor/playback/PositionCarrier.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    // Quarter notes one block covers at 120 BPM: 2 quarters a second over 48000 samples, times
    // 512, is about 0.02133.
    constexpr double quartersPerBlock = 120.0 / 60.0 / rate * block;

    // A report that always knows its position; bpm defaults to 120, which is the tempo the later
    // stopped steps expect.
    std::optional<tw::HostFacts> reports (bool playing, double ppq, double bpm = 120.0)
    {
        return tw::HostFacts { playing, true, ppq, bpm };
    }
}

// A host that reports only when its transport changes, block by block: what the carrier hands on.
TEST (PositionCarrier, KeepsTheLastReportMovingWhileRollingAndAReportAlwaysWins)
{
    struct Step
    {
        const char* name;
        std::optional<tw::HostFacts> reported;
        bool playing, positionKnown;
        double ppq, bpm;
    };
    // Expected facts build on each other: a silent block advances ppq only when the last report
    // was playing with a known position, by quartersPerBlock scaled by tempo, so at 60 BPM the
    // step is half of it (40 + about 0.01067).
    const Step steps[] {
        { "nothing reported yet",                std::nullopt,             false, false, 0.0, 0.0 },
        { "stopped at quarter note 8",           reports (false, 8.0),     false, true,  8.0, 120.0 },
        { "a stopped transport stays put",       std::nullopt,             false, true,  8.0, 120.0 },
        { "starts rolling at 8",                 reports (true, 8.0),      true,  true,  8.0, 120.0 },
        { "moved on by the block",               std::nullopt,             true,  true,  8.0 + quartersPerBlock, 120.0 },
        { "and by the next",                     std::nullopt,             true,  true,  8.0 + 2 * quartersPerBlock, 120.0 },
        { "a jump reported wins",                reports (true, 32.0),     true,  true,  32.0, 120.0 },
        { "a new tempo",                         reports (true, 40.0, 60.0), true, true, 40.0, 60.0 },
        { "moved on at that tempo",              std::nullopt,             true,  true,  40.0 + quartersPerBlock / 2, 60.0 },
        { "a report without a position wins",    tw::HostFacts { true, false, 0.0, 60.0 }, true, false, 0.0, 60.0 },
        { "and is not moved",                    std::nullopt,             true,  false, 0.0, 60.0 },
        { "stopped again",                       reports (false, 41.0),    false, true,  41.0, 120.0 },
        { "and stays there",                     std::nullopt,             false, true,  41.0, 120.0 },
    };

    tw::PositionCarrier carrier;
    // One carrier runs across all steps, so reordering the table changes what each silent step
    // expects.
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        const auto facts = carrier.carry (step.reported, block, rate);
        EXPECT_EQ (facts.playing, step.playing);
        EXPECT_EQ (facts.positionKnown, step.positionKnown);
        // Near rather than equal, since carried positions are sums of fractional block lengths.
        EXPECT_NEAR (facts.ppq, step.ppq, 1.0e-9);
        EXPECT_EQ (facts.bpm, step.bpm);
    }
}

TEST (PositionCarrier, FactsOfAReportedPosition)
{
    using Info = juce::AudioPlayHead::PositionInfo;
    struct Case
    {
        const char* name;
        std::function<void (Info&)> arrange;
        bool positionKnown;
        double ppq, bpm;
    };
    // Samples become quarter notes only with a tempo: 72000 samples at 48000 Hz is 1.5 s, and at
    // 120 BPM that is 3.0 quarter notes. Without a tempo the position stays unknown, and a tempo
    // alone still yields its bpm.
    const Case cases[] {
        { "quarter notes and tempo", [] (Info& i) { i.setPpqPosition (6.5); i.setBpm (90.0); }, true, 6.5, 90.0 },
        { "quarter notes win over samples", [] (Info& i) { i.setPpqPosition (6.5); i.setTimeInSamples (0); i.setBpm (90.0); }, true, 6.5, 90.0 },
        // jalv: the frame, the bar and the beat within it, and the tempo, but no beat count JUCE reads.
        { "samples at a tempo", [] (Info& i) { i.setTimeInSamples (72000); i.setBarCount (0); i.setBpm (120.0); }, true, 3.0, 120.0 },
        { "samples without a tempo", [] (Info& i) { i.setTimeInSamples (72000); }, false, 0.0, 0.0 },
        { "a tempo alone", [] (Info& i) { i.setBpm (120.0); }, false, 0.0, 120.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Info info;
        // Every case plays, so only position and tempo vary between cases.
        info.setIsPlaying (true);
        c.arrange (info);
        const auto facts = tw::hostFactsOf (info, rate);
        EXPECT_TRUE (facts.playing);
        EXPECT_EQ (facts.positionKnown, c.positionKnown);
        EXPECT_DOUBLE_EQ (facts.ppq, c.ppq);
        EXPECT_EQ (facts.bpm, c.bpm);
    }
}
