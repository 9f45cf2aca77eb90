/*
 * Checks tw::adjustVelocity, which moves a velocity by an offset but never more than half the
 * distance to the limit 1 or 127, and tw::countVelocityChanges over parsed files.
 */
#include "MidiFixtures.h"

#include "processor/exact/MidiFileParser.h"
#include "processor/exact/VelocityAdjustment.h"

#include <gtest/gtest.h>

#include <climits>

using namespace fixtures;

TEST (VelocityAdjustment, MovesAtMostHalfTheWayToTheLimits)
{
    // Traced caps: 120 + 12 is held to half of 127 - 120 = 7, i.e. 3, giving 123; 20 - 12 to half
    // of 19, i.e. 9, giving 11; INT_MIN and INT_MAX from 100 stop at 100 - 49 = 51 and 100 + 13 =
    // 113.
    const std::vector<std::tuple<int, int, int>> cases {
        { 100, -12, 88 }, { 100, 12, 112 }, { 120, 12, 123 }, { 1, -12, 1 }, { 127, 12, 127 },
        { 2, -12, 2 }, { 3, -12, 2 }, { 126, 12, 126 }, { 125, 12, 126 }, { 64, 0, 64 },
        { 20, -12, 11 }, { 100, INT_MIN, 51 }, { 100, INT_MAX, 113 },
    };
    for (const auto& [velocity, offset, expected] : cases)
        EXPECT_EQ (tw::adjustVelocity (velocity, offset), expected) << velocity << " " << offset;
}

// With +12, velocities 100 and 1 change but 127 cannot; with -12, 100 and 127 change but 1 cannot;
// the velocity-0 note-on at tick 5 is a release.
TEST (VelocityAdjustment, CountsNoteOnsTheOffsetChangesInEveryTrack)
{
    const auto file = tw::parseMidiFile (fileOf ({ { at (0, on (60, 100)), at (10, off (60)) },
                                                   { at (0, on (61, 127)), at (0, on (62, 1)), at (5, on (62, 0)), at (10, off (61)) } }));
    ASSERT_TRUE (file.has_value());
    EXPECT_EQ (tw::countVelocityChanges (*file, 0), 0);
    EXPECT_EQ (tw::countVelocityChanges (*file, 12), 2);    // 127 stays; releases never count
    EXPECT_EQ (tw::countVelocityChanges (*file, -12), 2);   // 1 stays
}
