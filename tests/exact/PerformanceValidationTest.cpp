/*
 * Checks which parsed files tw::validatePerformanceFile accepts as a plain piano performance. A
 * rejected file must give a specific detail string, and the boundary stage must bypass it with
 * that same detail. An accepted file gives an empty string. Files come from fixtures::fileOf, so
 * every track gets its end-of-track meta, except where a raw chunk is needed to break the
 * end-of-track rules.
 */
#include "MidiFixtures.h"

#include "processor/exact/BoundaryStage.h"
#include "processor/exact/PerformanceValidation.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace
{
    juce::String validate (const Bytes& file)
    {
        const auto parsed = tw::parseMidiFile (file);
        // A file that does not parse returns "unparsed", so it fails every case here instead of
        // being validated.
        return parsed ? tw::validatePerformanceFile (*parsed) : juce::String ("unparsed");
    }

    Track note (std::int64_t from, std::int64_t to, int key = 60, int channel = 0)
    {
        // One note on one key, sounding from one tick to a later one.
        return { at (from, on (key, 100, channel)), at (to, off (key, channel)) };
    }

    Track operator+ (Track a, const Track& b)
    {
        a.insert (a.end(), b.begin(), b.end());
        return a;
    }
}

TEST (PerformanceValidation, RejectsWhatAPlainPianoPerformanceDoesNotHold)
{
    // Written as raw chunks because writeTrackChunk adds its own end-of-track meta; here the meta
    // appears twice, and in the next file a program change follows it.
    const Bytes twoEnds = header (1, 1, 480) + rawChunk ({ 0x00, 0xFF, 0x2F, 0x00, 0x00, 0xFF, 0x2F, 0x00 });
    const Bytes endNotLast = header (1, 1, 480) + rawChunk ({ 0x00, 0xFF, 0x2F, 0x00, 0x00, 0xC0, 0x01 });

    // Some cases hold more than one fault: "release before its onset" also leaves its later onset
    // unreleased, yet unmatched_release is expected; and a second program change is refused even
    // at tick 0, before any note.
    const std::vector<std::tuple<const char*, Bytes, const char*>> cases {
        { "format 2", fileOf ({ note (0, 10) }, 480, 2), "unsupported_timing" },
        { "division 0", fileOf ({ note (0, 10) }, 0), "unsupported_timing" },
        { "SMPTE division", fileOf ({ note (0, 10) }, 0xE728), "unsupported_timing" },
        { "no track", header (1, 0, 480), "invalid_track_layout" },
        { "format 0 with two tracks", fileOf ({ note (0, 10), {} }, 480, 0), "invalid_track_layout" },
        { "empty track", header (1, 1, 480) + rawChunk ({}), "invalid_track_end" },
        { "two end-of-track metas", twoEnds, "invalid_track_end" },
        { "end of track not last", endNotLast, "invalid_track_end" },
        { "tempo 0", fileOf ({ { at (0, tempo (0)) }, note (0, 10) }), "invalid_or_conflicting_tempo" },
        { "two tempos at one tick", fileOf ({ { at (0, tempo (500000)) }, Track { at (0, tempo (400000)) } + note (0, 10) }),
          "invalid_or_conflicting_tempo" },
        { "lyric meta 0x08", fileOf ({ Track { at (0, { 0xFF, 0x08, 0x01, 'a' }) } + note (0, 10) }), "unsupported_meta" },
        { "sequencer meta 0x7F", fileOf ({ Track { at (0, { 0xFF, 0x7F, 0x00 }) } + note (0, 10) }), "unsupported_meta" },
        { "release before its onset", fileOf ({ { at (0, off (60)), at (5, on (60)) } }), "unmatched_release" },
        { "modulation wheel", fileOf ({ note (0, 10) + Track { at (20, cc (1, 5)) } }), "unsupported_controller" },
        { "controller 11", fileOf ({ note (0, 10) + Track { at (20, cc (11, 5)) } }), "unsupported_controller" },
        { "controller 74", fileOf ({ note (0, 10) + Track { at (20, cc (74, 5)) } }), "unsupported_controller" },
        { "program change after a note", fileOf ({ note (0, 10) + Track { at (20, { 0xC0, 1 }) } }),
          "program_change_during_performance" },
        { "second program change", fileOf ({ Track { at (0, { 0xC0, 1 }), at (0, { 0xC0, 2 }) } + note (0, 10) }),
          "program_change_during_performance" },
        { "pitch bend", fileOf ({ note (0, 10) + Track { at (20, { 0xE0, 0, 64 }) } }), "unsupported_event" },
        { "channel pressure", fileOf ({ note (0, 10) + Track { at (20, { 0xD0, 5 }) } }), "unsupported_event" },
        { "key pressure", fileOf ({ note (0, 10) + Track { at (20, { 0xA0, 60, 5 }) } }), "unsupported_event" },
        { "system exclusive", fileOf ({ note (0, 10) + Track { at (20, { 0xF0, 0x01, 0xF7 }) } }), "unsupported_event" },
        { "note left sounding", fileOf ({ { at (0, on (60)) } }), "unmatched_onset" },
    };
    for (const auto& [name, file, detail] : cases)
    {
        EXPECT_EQ (validate (file), detail) << name;
        // Offset 12 with legato checks that the stage bypasses on validation failures just as it
        // does on parse failures.
        const auto outcome = tw::runBoundaryStage (file, 12, tw::Articulation::Legato);
        EXPECT_EQ (outcome.status, "BYPASS") << name;
        EXPECT_EQ (outcome.detail, detail) << name;
    }
}

// Counterparts of the rejections: controllers 7, 64 and 91 pass where 1, 11 and 74 fail; a program
// change on channel 0 at tick 20 is allowed because that channel's first note is at 30, though
// channel 1 already sounded; equal tempos may share a tick; overlapping onsets of one key are
// matched by as many releases; 32767 is the largest division with the top bit clear.
TEST (PerformanceValidation, AcceptsWhatAPlainPianoPerformanceHolds)
{
    const std::vector<std::pair<const char*, Bytes>> cases {
        { "volume, sustain and reverb controllers",
          fileOf ({ Track { at (0, cc (7, 100)), at (0, cc (64, 127)), at (0, cc (91, 40)) } + note (0, 10) }) },
        { "program change before the channel's first note",
          fileOf ({ note (0, 10, 60, 1) + Track { at (20, { 0xC0, 3 }) } + note (30, 40) }) },
        { "texts, time and key signature, equal tempos at one tick",
          fileOf ({ { at (0, tempo (500000)), at (0, { 0xFF, 0x58, 0x04, 4, 2, 24, 8 }), at (0, { 0xFF, 0x59, 0x02, 0xFE, 0x00 }),
                      at (0, { 0xFF, 0x03, 0x01, 'x' }), at (0, { 0xFF, 0x07, 0x00 }) },
                    Track { at (0, tempo (500000)) } + note (0, 10) }) },
        { "note-on with velocity 0 as release", fileOf ({ { at (0, on (60)), at (10, on (60, 0)) } }) },
        { "two onsets of one key, then two releases",
          fileOf ({ { at (0, on (60)), at (5, on (60)), at (10, off (60)), at (15, off (60)) } }) },
        { "format 0, one track", fileOf ({ note (0, 10) }, 480, 0) },
        { "division 32767", fileOf ({ note (0, 10) }, 32767) },
    };
    for (const auto& [name, file] : cases)
        EXPECT_EQ (validate (file), "") << name;
}
