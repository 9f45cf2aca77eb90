#include "MidiFixtures.h"

#include "processor/exact/BoundaryCandidates.h"
#include "processor/exact/BoundaryStage.h"
#include "processor/exact/ExactTempoMap.h"
#include "processor/exact/FloatingTempoMap.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace
{
    // 120 beats per minute at 480 ticks per quarter: 960 ticks a second.
    tw::ParsedMidiFile parsed (Track performance, int division = 480, std::uint32_t microseconds = 500000)
    {
        auto file = tw::parseMidiFile (fileOf ({ { at (0, tempo (microseconds)) }, std::move (performance) }, division));
        EXPECT_TRUE (file.has_value());
        return file.value_or (tw::ParsedMidiFile {});
    }

    std::vector<std::int64_t> movedReleases (const tw::ParsedMidiFile& file, tw::Articulation articulation)
    {
        std::vector<std::int64_t> ticks;
        for (const auto& candidate : tw::findBoundaryCandidates (file, articulation))
            ticks.push_back (candidate.newReleaseTick);
        return ticks;
    }

    using Ticks = std::vector<std::int64_t>;
}

TEST (TempoMaps, FloatingMapRoundsHalvesToEvenAndFollowsTempoChanges)
{
    // 1 tick = 1 ms until tick 1000, then 2 ms.
    auto file = tw::parseMidiFile (fileOf ({ { at (0, tempo (480000)), at (1000, tempo (960000)) } }, 480));
    ASSERT_TRUE (file.has_value());
    const tw::FloatingTempoMap map (*file);

    EXPECT_DOUBLE_EQ (map.seconds (500), 0.5);
    EXPECT_DOUBLE_EQ (map.seconds (1500), 2.0);
    EXPECT_EQ (map.tick (0.0025), 2);
    EXPECT_EQ (map.tick (0.0035), 4);
    EXPECT_EQ (map.tick (1.003), 1002);   // 1001.5 in the second segment
    EXPECT_EQ (map.tick (-0.0015), -2);

    const tw::ExactTempoMap exact (*file);
    EXPECT_TRUE (exact.at (1000) == tw::ExactTime (480000) * 1000);
    EXPECT_TRUE (exact.at (1500) == tw::ExactTime (480000) * 1000 + tw::ExactTime (960000) * 500);
}

TEST (TempoMaps, ExactMapStaysExactBeyondSixtyFourBits)
{
    // Far enough that the cumulative time needs more than 63 bits.
    Track track;
    for (std::int64_t i = 1; i <= 4000; ++i)
        track.push_back (at (i * 0x0FFFFFFF, { 0xFF, 0x01, 0x00 }));
    track.push_back (at (4000 * std::int64_t (0x0FFFFFFF), tempo (0xFFFFFF)));
    auto file = tw::parseMidiFile (fileOf ({ track }));
    ASSERT_TRUE (file.has_value());

    const tw::ExactTempoMap map (*file);
    const std::int64_t k = 4000 * std::int64_t (0x0FFFFFFF) + 10;
    EXPECT_TRUE (map.at (k) == tw::ExactTime (500000) * (k - 10) + tw::ExactTime (0xFFFFFF) * 10);
}

TEST (BoundaryCandidates, StaccatoCutsWithinItsLimits)
{
    // 0.5 s note: cut = min(0.46, 0.175) = 0.175 s = 168 ticks.
    EXPECT_EQ (movedReleases (parsed ({ at (480, on (60)), at (960, off (60)) }), tw::Articulation::Staccato), Ticks { 792 });
    // 1.0 s note: the cut stops at 0.18 s, 172.8 ticks; 173 would be longer, so 172.
    EXPECT_EQ (movedReleases (parsed ({ at (0, on (60)), at (960, off (60)) }), tw::Articulation::Staccato), Ticks { 788 });
    // 0.05 s note (48 ticks): cut 0.01 s lands at 38 ticks = 0.0396 s, too short; 39 keeps 0.04 s.
    EXPECT_EQ (movedReleases (parsed ({ at (0, on (60)), at (48, off (60)) }), tw::Articulation::Staccato), Ticks { 39 });
    // Notes of at most 0.04 s or at least 1.5 s stay.
    EXPECT_EQ (movedReleases (parsed ({ at (0, on (60)), at (38, off (60)) }), tw::Articulation::Staccato), Ticks {});
    EXPECT_EQ (movedReleases (parsed ({ at (0, on (60)), at (1440, off (60)) }), tw::Articulation::Staccato), Ticks {});
}

TEST (BoundaryCandidates, LegatoExtendsUpToTheNextOnsetAndTheTrackEnd)
{
    // 0.5 s note: ext 0.08 s = 76.8 ticks rounds to 77, which is past 0.08 s; stepped back to 76.
    const Track free { at (0, on (60)), at (480, off (60)), at (2000, on (62)), at (2100, off (62)) };
    EXPECT_EQ (movedReleases (parsed (free), tw::Articulation::Legato), Ticks { 556 });

    const Track nextOnset { at (0, on (60)), at (480, off (60)), at (530, on (60)), at (1010, off (60)), at (1100, on (61)), at (1200, off (61)) };
    const auto moves = tw::findBoundaryCandidates (parsed (nextOnset), tw::Articulation::Legato);
    ASSERT_EQ (moves.size(), 2u);
    EXPECT_EQ (moves[0].newReleaseTick, 529);   // one tick before the key's next onset
    EXPECT_EQ (moves[1].newReleaseTick, 1086);
    EXPECT_EQ (moves[1].releaseTick, 1010);

    // The last release of the track cannot move past the track's last event.
    const Track atEnd { at (0, on (60)), at (100, on (64)), at (480, off (60)), at (500, off (64)) };
    const auto endMoves = tw::findBoundaryCandidates (parsed (atEnd), tw::Articulation::Legato);
    ASSERT_EQ (endMoves.size(), 1u);
    EXPECT_EQ (endMoves[0].releaseTick, 480);
    EXPECT_EQ (endMoves[0].newReleaseTick, 500);
}

TEST (BoundaryCandidates, SustainPedalBlocksMovesWhileDown)
{
    const auto releases = [] (Track pedal, tw::Articulation articulation) {
        Track track { at (0, on (60)), at (480, off (60)), at (1000, on (72)), at (2500, off (72)) };
        track.insert (track.end(), pedal.begin(), pedal.end());
        std::stable_sort (track.begin(), track.end(), [] (auto& a, auto& b) { return a.tick < b.tick; });
        return movedReleases (parsed (track), articulation);
    };

    EXPECT_EQ (releases ({ at (100, cc (64, 64)) }, tw::Articulation::Staccato), Ticks {});
    EXPECT_EQ (releases ({ at (100, cc (64, 64)), at (600, cc (64, 0)) }, tw::Articulation::Legato), Ticks {});
    EXPECT_EQ (releases ({ at (100, cc (64, 64)), at (200, cc (64, 0)) }, tw::Articulation::Staccato), Ticks { 312 });
    // Pressed between the new and the old release.
    EXPECT_EQ (releases ({ at (400, cc (64, 127)), at (450, cc (64, 0)) }, tw::Articulation::Staccato), Ticks {});
    // Pressed only after the moved release.
    EXPECT_EQ (releases ({ at (557, cc (64, 127)), at (700, cc (64, 0)) }, tw::Articulation::Legato), Ticks { 556 });
    // Another channel's pedal does not count.
    EXPECT_EQ (releases ({ at (100, cc (64, 127, 1)) }, tw::Articulation::Staccato), Ticks { 312 });
}

TEST (BoundaryCandidates, NaturalAndOverlappingKeysGiveNoMoves)
{
    const Track plain { at (0, on (60)), at (480, off (60)) };
    EXPECT_EQ (movedReleases (parsed (plain), tw::Articulation::Natural), Ticks {});

    // Two onsets of one key then two releases: that key is left alone, the other still moves.
    const Track overlapping { at (0, on (60)), at (100, on (60)), at (400, on (64)), at (480, off (60)), at (600, off (60)), at (880, off (64)) };
    const auto moves = tw::findBoundaryCandidates (parsed (overlapping), tw::Articulation::Staccato);
    ASSERT_EQ (moves.size(), 1u);
    EXPECT_EQ (moves[0].onsetTick, 400);
    EXPECT_EQ (moves[0].eventIndex, 5);
    EXPECT_EQ (moves[0].track, 1);
}

TEST (BoundaryStage, ExactCheckSuppressesMovesTheFloatingSearchOnlyJustAccepts)
{
    // 73 ticks at this tempo and division are 0.0399999996 s: within the search's tolerance of
    // 0.04 s, but short of it in exact time.
    const int division = 30000;
    const std::uint32_t microseconds = 16438356;
    const auto file = fileOf ({ { at (0, tempo (microseconds)) },
                                { at (0, on (60)), at (76, off (60)), at (1000, on (62)), at (1600, off (62)) } }, division);

    const auto outcome = tw::runBoundaryStage (file, 0, tw::Articulation::Staccato);
    EXPECT_EQ (outcome.status, "APPLIED");
    EXPECT_EQ (outcome.detail, "exact_boundary_suppressed:1");
    EXPECT_EQ (outcome.suppressed, 1);
    EXPECT_EQ (outcome.releases, 1);
    ASSERT_EQ (outcome.adjustments.size(), 1u);
    EXPECT_EQ (outcome.adjustments[0].releaseTick, 1600);
}

TEST (BoundaryStage, AppliedOutcomesCountVelocitiesAndReportTheirMoves)
{
    const auto file = fileOf ({ { at (0, tempo (500000)) },
                                { at (0, on (60, 100)), at (480, off (60)), at (480, on (62, 1)), at (960, on (62, 0)) } });

    const auto natural = tw::runBoundaryStage (file, -12, tw::Articulation::Natural);
    EXPECT_EQ (natural.status, "APPLIED");
    EXPECT_EQ (natural.detail, "qualified_reference_domain");
    EXPECT_EQ (natural.velocities, 1);   // velocity 1 cannot go lower
    EXPECT_TRUE (natural.adjustments.empty());

    const auto staccato = tw::runBoundaryStage (file, 0, tw::Articulation::Staccato);
    EXPECT_EQ (staccato.detail, "qualified_reference_domain");
    EXPECT_EQ (staccato.velocities, 0);
    EXPECT_EQ (staccato.releases, 2);
    ASSERT_EQ (staccato.adjustments.size(), 2u);
    EXPECT_EQ (staccato.adjustments[0].eventIndex, 1);
    EXPECT_EQ (staccato.adjustments[0].newReleaseTick, 312);
    EXPECT_EQ (staccato.adjustments[1].eventIndex, 3);
    EXPECT_EQ (staccato.adjustments[1].newReleaseTick, 792);
}
