/*
 * Checks that tw::writeTrackChunk appends one MTrk chunk whose deltas are variable-length
 * quantities and which ends with an end-of-track meta. The chunk must read back through
 * tw::parseMidiFile to the same ticks. Refused input must leave the output untouched.
 */
#include "MidiFixtures.h"

#include "processor/exact/MidiFileParser.h"

#include <gtest/gtest.h>

using namespace fixtures;

TEST (TrackChunkWriter, DeltasAreVariableLengthQuantitiesAtEveryWidthBoundary)
{
    // Each pair is the largest value of one width and the smallest of the next, seven bits per
    // byte with bit 7 set on all but the last: 128 is 1*128 + 0, giving 0x81, 0x00, and 0x0FFFFFFF
    // is the most four bytes hold.
    const std::vector<std::pair<std::int64_t, Bytes>> cases {
        { 0, { 0x00 } },
        { 127, { 0x7F } },
        { 128, { 0x81, 0x00 } },
        { 16383, { 0xFF, 0x7F } },
        { 16384, { 0x81, 0x80, 0x00 } },
        { 2097151, { 0xFF, 0xFF, 0x7F } },
        { 2097152, { 0x81, 0x80, 0x80, 0x00 } },
        { 0x0FFFFFFF, { 0xFF, 0xFF, 0xFF, 0x7F } },
    };
    for (const auto& [tick, quantity] : cases)
    {
        Bytes file;
        ASSERT_TRUE (tw::writeTrackChunk (file, { at (tick, { 0xC0, 0x05 }) })) << tick;

        // Expected body: the delta, the program change, then the end-of-track meta at delta 0.
        const auto data = quantity + Bytes { 0xC0, 0x05, 0x00, 0xFF, 0x2F, 0x00 };
        EXPECT_EQ (file, rawChunk (data)) << tick;

        const auto parsed = tw::parseMidiFile (header (1, 1, 480) + file);
        ASSERT_TRUE (parsed.has_value()) << tick;
        // Reading back under a header shows the quantity decodes to the same absolute tick.
        EXPECT_EQ (parsed->tracks[0][0].tick, tick);
    }
}

TEST (TrackChunkWriter, EmptyListGivesEndOfTrackAlone)
{
    Bytes file;
    ASSERT_TRUE (tw::writeTrackChunk (file, {}));
    EXPECT_EQ (file, rawChunk ({ 0x00, 0xFF, 0x2F, 0x00 }));
}

TEST (TrackChunkWriter, RefusesChunksThatWouldNotReadBack)
{
    // The second case fails on its delta of 0x10000000 from tick 5, not on its absolute tick;
    // ticks going back would need a negative delta.
    const std::vector<std::pair<const char*, Track>> cases {
        { "delta past the largest quantity", { at (0x10000000, { 0xC0, 0x05 }) } },
        { "second delta past it", { at (5, { 0xC0, 0x05 }), at (5 + 0x10000000, { 0xC0, 0x06 }) } },
        { "ticks going back", { at (10, { 0xC0, 0x05 }), at (9, { 0xC0, 0x06 }) } },
        { "event without bytes", { at (0, {}) } },
    };
    for (const auto& [name, track] : cases)
    {
        Bytes file { 1, 2, 3 };
        EXPECT_FALSE (tw::writeTrackChunk (file, track)) << name;
        // Refusal leaves the existing bytes exactly as they were, so nothing partial is appended.
        EXPECT_EQ (file, (Bytes { 1, 2, 3 })) << name;
    }
}
