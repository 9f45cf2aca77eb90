/*
 * Tests for parsing Standard MIDI Files at the byte level and for how the boundary stage reports
 * bad files. Each test builds files with the fixture builders, sometimes patching single bytes. It
 * checks both tw::parseMidiFile and tw::runBoundaryStage, so a file the parser refuses must also
 * be bypassed by the stage. Layout faults surface as their own detail strings, while faults inside
 * a track's events all collapse into parse_failure. The later tests pin down the event fields the
 * parser fills in, and the tick, track, position order that tw::mergedOrder yields.
 */
#include "MidiFixtures.h"

#include "processor/exact/BoundaryStage.h"
#include "processor/exact/MidiFileParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

using namespace fixtures;

namespace
{
    // Delta 0 followed by the end-of-track meta with zero length; appended to event data so a
    // chunk ends properly and only the fault under test remains.
    const Bytes endOfTrack { 0x00, 0xFF, 0x2F, 0x00 };

    // Runs the stage with offset 0 and natural articulation and keeps only the detail string, for
    // cases where the status is not of interest.
    juce::String stageDetail (const Bytes& file)
    {
        return tw::runBoundaryStage (file, 0, tw::Articulation::Natural).detail;
    }
}

TEST (MidiFileStructure, LayoutProblemsBypassWithTheirDetail)
{
    const auto track = rawChunk (endOfTrack);
    auto longHeader = header (1, 1, 480);
    // Byte 7 is the low byte of the header length, so this announces a 7-byte header; the single
    // zero appended in its case supplies the seventh byte, so the length value itself must be
    // refused, not a shortfall.
    longHeader[7] = 7;
    auto thirteen = header (1, 0, 480);
    // Drops the last division byte, leaving 13 of the 14 header bytes.
    thirteen.pop_back();
    auto tooLong = rawChunk (endOfTrack);
    // The raw chunk announces 4 data bytes at byte 7; raising it to 5 claims one byte more than
    // the file holds.
    tooLong[7] = 5;

    // Each case is a name for the failure message, the file, and the detail the stage must report.
    const std::vector<std::tuple<const char*, Bytes, const char*>> cases {
        { "13 bytes", thirteen, "invalid_header" },
        { "header length 7", longHeader + Bytes { 0 } + track, "invalid_header" },
        { "wrong id", Bytes { 'M', 'T', 'h', 'x', 0, 0, 0, 6, 0, 1, 0, 1, 1, 0xE0 } + track, "invalid_header" },
        { "two announced, one there", header (1, 2, 480) + track, "invalid_chunk" },
        { "chunk id not MTrk", header (1, 1, 480) + Bytes { 'M', 'T', 'r', 'x', 0, 0, 0, 0 }, "invalid_chunk" },
        { "chunk past the end", header (1, 1, 480) + tooLong, "truncated_chunk" },
        { "byte after the last chunk", header (1, 1, 480) + track + Bytes { 0 }, "extra_bytes" },
    };
    for (const auto& [name, file, detail] : cases)
    {
        // A nonzero offset and staccato are passed so the zero velocity count shows the bypass
        // changed nothing, rather than that the offset was neutral.
        const auto outcome = tw::runBoundaryStage (file, 12, tw::Articulation::Staccato);
        EXPECT_EQ (outcome.status, "BYPASS") << name;
        EXPECT_EQ (outcome.detail, detail) << name;
        EXPECT_EQ (outcome.velocities, 0) << name;
        // The parser refuses every one of these files as well.
        EXPECT_FALSE (tw::parseMidiFile (file).has_value()) << name;
    }
}

TEST (MidiFileParser, MalformedEventsFailTheParse)
{
    // Each case is the body of one correctly sized chunk: a delta longer than four bytes, a chunk
    // ending mid-event, a data byte with no status to run on, status bytes 0xF1 and 0xF8 refused
    // inside a track, a data byte with bit 7 set, meta type 0x80, metas whose length is wrong for
    // their type, key signatures outside -7 to 7 or with a mode other than 0 or 1, and system
    // exclusive data overrunning the chunk.
    const std::vector<std::pair<const char*, Bytes>> cases {
        { "fourth delta byte continues", Bytes { 0x81, 0x80, 0x80, 0x80, 0x00, 0xC0, 0x01 } + endOfTrack },
        { "delta runs past the chunk", Bytes { 0x81 } },
        { "nothing after a delta", Bytes { 0x00 } },
        { "data byte without running status", Bytes { 0x00, 0x3C, 0x40 } + endOfTrack },
        { "system common byte", Bytes { 0x00, 0xF1, 0x00 } + endOfTrack },
        { "system real-time byte", Bytes { 0x00, 0xF8 } + endOfTrack },
        { "data byte with bit 7", Bytes { 0x00, 0x90, 0x3C, 0x80 } + endOfTrack },
        { "message cut by the chunk end", Bytes { 0x00, 0x90, 0x3C } },
        { "meta type 0x80", Bytes { 0x00, 0xFF, 0x80, 0x00 } + endOfTrack },
        { "meta data past the chunk", Bytes { 0x00, 0xFF, 0x01, 0x05, 'a' } },
        { "tempo with 2 bytes", Bytes { 0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1 } + endOfTrack },
        { "time signature with 3 bytes", Bytes { 0x00, 0xFF, 0x58, 0x03, 4, 2, 24 } + endOfTrack },
        { "key signature with 1 byte", Bytes { 0x00, 0xFF, 0x59, 0x01, 0x00 } + endOfTrack },
        { "key of 8 sharps", Bytes { 0x00, 0xFF, 0x59, 0x02, 0x08, 0x00 } + endOfTrack },
        { "key of 8 flats", Bytes { 0x00, 0xFF, 0x59, 0x02, 0xF8, 0x00 } + endOfTrack },
        { "mode 2", Bytes { 0x00, 0xFF, 0x59, 0x02, 0x00, 0x02 } + endOfTrack },
        { "system exclusive past the chunk", Bytes { 0x00, 0xF0, 0x04, 0x01, 0xF7 } },
    };
    for (const auto& [name, data] : cases)
    {
        // rawChunk writes the true length, so header and chunk layout are valid and only the event
        // bytes are at fault.
        const auto file = header (1, 1, 480) + rawChunk (data);
        EXPECT_FALSE (tw::parseMidiFile (file).has_value()) << name;
        EXPECT_EQ (stageDetail (file), "parse_failure") << name;
    }
}

TEST (MidiFileParser, ReadsRunningStatusMetasAndSystemExclusive)
{
    // Traced: delta 0x10 puts the text at tick 16; delta 0x81 0x00 is 1*128 + 0 = 128, putting the
    // system exclusive at tick 144; the end-of-track meta becomes the eighth event, index 7.
    const Bytes data { 0x00, 0x90, 0x3C, 0x64,            // note-on
                       0x10, 0xFF, 0x01, 0x02, 'h', 'i',  // text keeps the running status
                       0x00, 0x3C, 0x00,                  // running status: note-on, velocity 0
                       0x81, 0x00, 0xF0, 0x02, 0x7E, 0xF7,
                       0x00, 0xC3, 0x05,
                       0x00, 0x06,                        // running status with one data byte
                       0x00, 0xFF, 0x59, 0x02, 0xF9, 0x01,
                       0x00, 0xFF, 0x2F, 0x00 };
    // Format 0 with one track and division 96 checks that header fields are read as given rather
    // than defaulting to 1 and 480.
    const auto parsed = tw::parseMidiFile (header (0, 1, 96) + rawChunk (data));
    ASSERT_TRUE (parsed.has_value());
    EXPECT_EQ (parsed->format, 0);
    EXPECT_EQ (parsed->trackCount, 1);
    EXPECT_EQ (parsed->division, 96);

    const auto& events = parsed->tracks[0];
    // The seven listed messages plus the end-of-track meta, which the parser keeps as an event.
    ASSERT_EQ (events.size(), 8u);

    EXPECT_EQ (events[1].tick, 16);
    EXPECT_TRUE (events[1].isMeta);
    EXPECT_EQ (events[1].metaType, 0x01);
    EXPECT_EQ (events[1].metaData, (Bytes { 'h', 'i' }));
    EXPECT_EQ (events[1].bytes, (Bytes { 0xFF, 0x01, 0x02, 'h', 'i' }));
    // Metas carry status 0 while their bytes keep the full FF, type, length and data sequence.
    EXPECT_EQ (events[1].status, 0);

    // The running-status event is stored with its status byte restored, so bytes is a complete
    // message on its own.
    EXPECT_EQ (events[2].bytes, (Bytes { 0x90, 0x3C, 0x00 }));
    EXPECT_TRUE (events[2].isRelease());
    // index counts position within the track with metas included, so this third event is 2.
    EXPECT_EQ (events[2].index, 2);

    EXPECT_EQ (events[3].tick, 16 + 128);
    EXPECT_EQ (events[3].status, 0xF0);
    // metaType is -1 for anything that is not a meta, system exclusive included.
    EXPECT_EQ (events[3].metaType, -1);
    // System exclusive bytes keep the F0 status and the length byte as they appeared in the file.
    EXPECT_EQ (events[3].bytes, (Bytes { 0xF0, 0x02, 0x7E, 0xF7 }));

    // The channel comes from the low nibble of status 0xC3.
    EXPECT_EQ (events[4].channel, 3);
    // Running status after 0xC3 takes a single data byte, so the rebuilt message is two bytes and
    // data2 stays 0.
    EXPECT_EQ (events[5].bytes, (Bytes { 0xC3, 0x06 }));
    EXPECT_EQ (events[5].data1, 6);
    EXPECT_EQ (events[5].data2, 0);
    // 0xF9 is kept raw; as a signed key signature it is -7, inside the accepted range.
    EXPECT_EQ (events[6].metaData, (Bytes { 0xF9, 0x01 }));
}

// Track 0 holds tempo, controller and end-of-track at tick 5 (indices 0 to 2); track 1 holds a
// note-on at 0, then note-off and end-of-track at 5. Tick 0 has only (1, 0); at tick 5 all of
// track 0 precedes track 1, each in its own order, giving the expected list.
TEST (MidiFileParser, MergedOrderIsTickThenTrackThenPosition)
{
    const auto parsed = tw::parseMidiFile (fileOf ({ { at (5, tempo (500000)), at (5, cc (7, 1)) },
                                                     { at (0, on (60)), at (5, off (60)) } }));
    ASSERT_TRUE (parsed.has_value());

    std::vector<std::pair<int, int>> order;
    // mergedOrder yields pointers into the parsed tracks, so track and index are read back from
    // each event.
    for (const auto* event : tw::mergedOrder (*parsed))
        order.emplace_back (event->track, event->index);
    const std::vector<std::pair<int, int>> expected { { 1, 0 }, { 0, 0 }, { 0, 1 }, { 0, 2 }, { 1, 1 }, { 1, 2 } };
    EXPECT_EQ (order, expected);
}

// Few tracks are merged, many are sorted: both give tick, then track, then position.
TEST (MidiFileParser, MergedOrderHoldsForFewAndManyTracks)
{
    for (int trackCount : { 3, 12 })
    {
        std::vector<Track> tracks ((size_t) trackCount);
        for (int t = 0; t < trackCount; ++t)
            for (int i = 0; i < 6; ++i)
                tracks[(size_t) t].push_back (at ((i * (t + 2)) % 7 + i * 7, cc (7, i)));
        auto file = header (1, trackCount, 480);
        for (const auto& track : tracks)
            ASSERT_TRUE (tw::writeTrackChunk (file, track));
        const auto parsed = tw::parseMidiFile (file);
        ASSERT_TRUE (parsed.has_value());

        std::vector<std::tuple<std::int64_t, int, int>> order, expected;
        for (const auto* event : tw::mergedOrder (*parsed))
            order.emplace_back (event->tick, event->track, event->index);
        for (const auto& track : parsed->tracks)
            for (const auto& event : track)
                expected.emplace_back (event.tick, event.track, event.index);
        // Sorting the tuples lexicographically builds the tick, track, index order independently
        // of mergedOrder; indices are unique within a track, so no ties remain.
        std::sort (expected.begin(), expected.end());
        EXPECT_EQ (order, expected) << trackCount << " tracks";
    }
}
