/*
 * Tests the readers that turn a helper's JSON reply into playable data. parseReply guards the raw
 * text before JSON parsing: it must be UTF-8 without NUL, nested no deeper than eight levels, and
 * free of integers too long to read exactly. readEvents checks each event's time and MIDI bytes
 * and fills a zn3::Schedule sorted by time. readOriginalEvents builds note-on and note-off pairs
 * from the capture's source notes, and engineDiagnosticMessages turns diagnostics into at most
 * eight lines plus a count. readReplyInOnePass must either read a reply as the full way does or
 * decline it, and every reading loop ends within stopCheckStride steps once a stop is set.
 */
#include "processor/perform/HelperReply.h"
#include "processor/perform/ReplyReader.h"
#include "processor/perform/StopCheck.h"
#include "processor/view/PerformanceViewModel.h"
#include "ReplyReadingsAgree.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace
{
    // These tests parse with JUCE's own reader, so the inputs skip parseReply's guards and reach
    // the event, count, diagnostic and original readers as written.
    juce::var parse (const char* json)
    {
        return juce::JSON::parse (juce::String (json));
    }

    struct EventCase
    {
        const char* events;
        const char* error;
    };

    // Wraps the events array in an ok reply, expects readEvents to refuse it, and returns the
    // error text so the caller can compare it whole.
    juce::String readError (const char* events)
    {
        zn3::Schedule schedule;
        juce::String error;
        EXPECT_FALSE (tw::readEvents (parse ((juce::String ("{\"status\":\"ok\",\"events\":") + events + "}").toRawUTF8()),
                                      schedule, error));
        return error;
    }
}

TEST (HelperReplyEvents, ReadsTimesBytesAndKinds)
{
    zn3::Schedule schedule;
    juce::String error;
    // Each t becomes seconds, each b array fills bytes with length set to its count, and k becomes
    // kind, empty when absent. A reply without host_modulation_permitted leaves that flag false.
    ASSERT_TRUE (tw::readEvents (parse (R"({"events":[{"t":0.5,"b":[144,60,100],"k":"note_on"},{"t":0.75,"b":[248]},{"t":1,"b":[192,5]}]})"),
                                 schedule, error)) << error;
    ASSERT_EQ (schedule.events.size(), 3u);
    EXPECT_DOUBLE_EQ (schedule.events[0].seconds, 0.5);
    EXPECT_EQ (schedule.events[0].length, 3);
    EXPECT_EQ (schedule.events[0].bytes[0], 144);
    EXPECT_EQ (schedule.events[0].bytes[1], 60);
    EXPECT_EQ (schedule.events[0].bytes[2], 100);
    EXPECT_EQ (schedule.events[0].kind, "note_on");
    EXPECT_EQ (schedule.events[1].length, 1);
    EXPECT_EQ (schedule.events[1].kind, "");
    EXPECT_EQ (schedule.events[2].length, 2);
    EXPECT_FALSE (schedule.hostModulationPermitted);
}

TEST (HelperReplyEvents, EmptyArrayGivesEmptySchedule)
{
    zn3::Schedule schedule;
    // The schedule starts with four stale events, so a successful read must replace its contents,
    // not append to them.
    schedule.events.resize (4);
    juce::String error;
    EXPECT_TRUE (tw::readEvents (parse (R"({"events":[]})"), schedule, error));
    EXPECT_TRUE (schedule.events.empty());
}

TEST (HelperReplyEvents, RefusesWithTheTextThatNamesTheFault)
{
    // An event must be an object whose b array holds one to three entries. Each entry must be an
    // integer from 0 to 255, with a status byte first and data bytes below 128, and the count must
    // match what the status needs. The status must be playable, and the time must be present, a
    // number and inside the accepted span. The byte checks come before the time check: an event
    // with bad bytes and no t reports the bytes. Events and bytes count from 0, and the offending
    // value is echoed as JSON, so a text time appears in quotes and 1e300 as 1.0e300.
    const EventCase cases[] = {
        { R"([{"b":[60,100]}])",                             "event 0 has no status byte" },
        { R"([{"t":0,"b":[144,60,100]},{"t":0,"b":[144,60,100]},{"b":[144,60,300]}])", "event 2 byte 2 is out of range: 300" },
        { R"([{"b":[-1]}])",                                 "event 0 byte 0 is out of range: -1" },
        { R"([{"b":[144,60,100,0]}])",                       "event 0 has no usable byte array" },
        { R"([{"b":[]}])",                                   "event 0 has no usable byte array" },
        { R"([{"t":1}])",                                    "event 0 has no usable byte array" },
        { R"([{"b":"144"}])",                                "event 0 has no usable byte array" },
        { R"([[144,60,100]])",                               "event 0 is not an object" },
        { R"([5])",                                          "event 0 is not an object" },
        // Narrowing 4294967440 to a byte would give 144.
        { R"([{"b":[4294967440,60,100]}])",                  "event 0 byte 0 is out of range: 4294967440" },
        { R"([{"b":[1e300]}])",                              "event 0 byte 0 is out of range: 1.0e300" },
        { R"([{"b":[144,200,100]}])",                        "event 0 byte 1 is not a data byte: 200" },
        { R"([{"b":[144,60]}])",                             "event 0 has 2 bytes but its status byte 144 needs 3" },
        { R"([{"b":[192]}])",                                "event 0 has 1 bytes but its status byte 192 needs 2" },
        { R"([{"b":[208,1,2]}])",                            "event 0 has 3 bytes but its status byte 208 needs 2" },
        { R"([{"b":[248,1]}])",                              "event 0 has 2 bytes but its status byte 248 needs 1" },
        { R"([{"b":[240,1,247]}])",                          "event 0 has an unplayable status byte: 240" },
        { R"([{"t":1e9,"b":[248]}])",                        "event 0 has an unusable time: 1.0e9" },
        { R"([{"t":-90000,"b":[248]}])",                     "event 0 has an unusable time: -90000" },
        { R"([{"t":"nan","b":[248]}])",                      "event 0 has an unusable time: \"nan\"" },
        // JUCE reads all of these as numbers: a missing time as 0 s, null and true as bytes 0 and 1.
        { R"([{"b":[248]}])",                                "event 0 has no time" },
        { R"([{"t":null,"b":[248]}])",                       "event 0 has no time" },
        { R"([{"t":"0.5","b":[248]}])",                      "event 0 has an unusable time: \"0.5\"" },
        { R"([{"t":true,"b":[248]}])",                       "event 0 has an unusable time: true" },
        { R"([{"t":[1],"b":[248]}])",                        "event 0 has an unusable time: [1]" },
        { R"([{"t":{},"b":[248]}])",                         "event 0 has an unusable time: {}" },
        { R"([{"t":0,"b":[144,null,100]}])",                 "event 0 byte 1 is not an integer: null" },
        { R"([{"t":0,"b":[144,60,true]}])",                  "event 0 byte 2 is not an integer: true" },
        { R"([{"t":0,"b":[144,[60],100]}])",                 "event 0 byte 1 is not an integer: [60]" },
        { R"([{"t":0,"b":[144,{},100]}])",                   "event 0 byte 1 is not an integer: {}" },
        { R"([{"t":0,"b":[144,60.5,100]}])",                 "event 0 byte 1 is not an integer: 60.5" },
        { R"([{"t":0,"b":["144",60,100]}])",                 "event 0 byte 0 is not an integer: \"144\"" },
    };

    for (auto& c : cases)
        EXPECT_EQ (readError (c.events), c.error) << c.events;
}

TEST (HelperReplyEvents, RefusesRepliesThatAreNotObjects)
{
    // A reply that is not an object is refused before events are looked for, even an array holding
    // a valid-looking object.
    for (auto* text : { "[1,2,3]", "[{\"events\":[]}]", "5", "\"ok\"", "null" })
    {
        zn3::Schedule schedule;
        juce::String error;
        EXPECT_FALSE (tw::readEvents (parse (text), schedule, error)) << text;
        EXPECT_EQ (error, "helper payload is not an object") << text;
    }

    // An object whose events member is missing, is an object or is text gets the second message.
    for (auto* text : { R"({"status":"ok"})", R"({"events":{"t":1}})", R"({"events":"none"})" })
    {
        zn3::Schedule schedule;
        juce::String error;
        EXPECT_FALSE (tw::readEvents (parse (text), schedule, error)) << text;
        EXPECT_EQ (error, "helper payload has no 'events' array") << text;
    }
}

TEST (HelperReplyEvents, KeepsEventsReadBeforeTheFailingOne)
{
    zn3::Schedule schedule;
    juce::String error;
    // Reading stops at the third event, whose lone byte 1 is no status byte, but the two events
    // read before it stay in the schedule. A caller must therefore go by the return value, not by
    // the schedule's contents.
    EXPECT_FALSE (tw::readEvents (parse (R"({"events":[{"t":0,"b":[144,60,1]},{"t":0.1,"b":[128,60,0]},{"b":[1]}]})"), schedule, error));
    EXPECT_EQ (schedule.events.size(), 2u);
}

TEST (HelperReplyEvents, SortsByTimeKeepingTheOrderOfEqualTimes)
{
    zn3::Schedule schedule;
    juce::String error;
    ASSERT_TRUE (tw::readEvents (parse (R"({"events":[
        {"t":1.0,"b":[144,62,90],"k":"a"},
        {"t":0.0,"b":[144,60,90],"k":"b"},
        {"t":1.0,"b":[128,60,0],"k":"c"},
        {"t":-0.5,"b":[176,11,5],"k":"d"},
        {"t":1.0,"b":[176,11,6],"k":"e"}]})"), schedule, error));

    juce::StringArray kinds;
    for (auto& event : schedule.events)
        kinds.add (event.kind);
    // The sort is stable: d at -0.5, then b at 0, then the three events at 1.0 in the order
    // written, so a before c before e.
    EXPECT_EQ (kinds.joinIntoString (","), "d,b,a,c,e");
}

TEST (HelperReplyEvents, MessageLengthsFollowTheStatus)
{
    // Channel messages such as 0x80, 0xA0 and 0xE3 take three bytes, 0xC0 and 0xDF two, 0xF1 and
    // 0xF3 two, 0xF2 three, and 0xF6, 0xF8 and 0xFF one. 0xF0 and 0xF7 give 0, and 240 is the
    // status readEvents reports as unplayable.
    const std::pair<int, int> lengths[] = { { 0x80, 3 }, { 0x9F, 3 }, { 0xA0, 3 }, { 0xB5, 3 }, { 0xC0, 2 }, { 0xDF, 2 },
                                            { 0xE3, 3 }, { 0xF0, 0 }, { 0xF1, 2 }, { 0xF2, 3 }, { 0xF3, 2 }, { 0xF6, 1 },
                                            { 0xF7, 0 }, { 0xF8, 1 }, { 0xFF, 1 } };
    for (auto [status, length] : lengths)
        EXPECT_EQ (tw::shortMessageLength (status), length) << status;
}

TEST (HelperReplyCount, HeldInsideTheIntRange)
{
    // Counts are truncated and held to 0..INT_MAX: 1e300 and 2^32 give the maximum, negatives give
    // 0 and 12.7 gives 12. The text "12" still reads as 12, while null and an array give 0.
    const std::pair<const char*, int> cases[] = { { "12", 12 }, { "1e300", std::numeric_limits<int>::max() },
                                                  { "4294967296", std::numeric_limits<int>::max() }, { "-5", 0 },
                                                  { "-1e300", 0 }, { "12.7", 12 }, { "\"12\"", 12 }, { "null", 0 },
                                                  { "[3]", 0 } };
    for (auto [json, count] : cases)
        EXPECT_EQ (tw::replyCount (parse ((juce::String ("{\"n\":") + json + "}").toRawUTF8())["n"]), count) << json;
}

TEST (HelperReplyDiagnostics, CodesFollowTheTable)
{
    // Each listed kind has its own code, and a kind outside the list, whatever its case, falls to
    // TW-ENG-OTHER.
    EXPECT_EQ (tw::engineDiagnosticCode ("fret_slides_unavailable"), "TW-ENG-FRET");
    EXPECT_EQ (tw::engineDiagnosticCode ("effect_slide_amount_zero"), "TW-ENG-EFSL0");
    EXPECT_EQ (tw::engineDiagnosticCode ("fall_off_beyond_physical_limit"), "TW-ENG-FALLMAX");
    EXPECT_EQ (tw::engineDiagnosticCode ("vibrato_target_override"), "TW-ENG-REQ");
    EXPECT_EQ (tw::engineDiagnosticCode ("velocity_headroom_limited"), "TW-ENG-VELMAX");
    EXPECT_EQ (tw::engineDiagnosticCode ("Clamped"), "TW-ENG-OTHER");
    EXPECT_EQ (tw::engineDiagnosticCode ("bend_unavailable"), "TW-ENG-OTHER");
}

TEST (HelperReplyDiagnostics, VelocityKindsShowTheirTextOthersTheFixedSentence)
{
    auto lines = tw::engineDiagnosticMessages (parse (R"({"diagnostics":[
        {"kind":"velocity_headroom_rebased","text":"velocities rebased by 12"},
        {"kind":"bend_unavailable","text":"secret detail"},
        {"text":"no kind"},
        {"kind":"clamped","text":""},
        "not an object",
        ["also", "not"]]})"));

    // Six entries give three lines. Non-objects and the entry with no kind are skipped.
    // velocity_headroom_rebased shows its own text with its code. bend_unavailable and clamped
    // show the fixed sentence instead of their text, even when that text is empty.
    ASSERT_EQ (lines.size(), 3);
    EXPECT_EQ (lines[0], "velocities rebased by 12 (TW-ENG-VEL)");
    EXPECT_EQ (lines[1], "One or more performance settings were adjusted or could not be applied. See Diagnostics for details. (TW-ENG-OTHER)");
    EXPECT_EQ (lines[2], "One or more performance settings were adjusted or could not be applied. See Diagnostics for details. (TW-ENG-OTHER)");
}

TEST (HelperReplyDiagnostics, RecordsEightThenCountsTheRest)
{
    // The lambda builds count clamped entries, all with text x except the one at emptyIndex, which
    // is empty; -1 leaves none empty.
    auto reply = [] (int count, int emptyIndex)
    {
        juce::String json ("{\"diagnostics\":[");
        for (int i = 0; i < count; ++i)
            json << (i > 0 ? "," : "") << "{\"kind\":\"clamped\",\"text\":\"" << (i == emptyIndex ? "" : "x") << "\"}";
        return parse ((json + "]}").toRawUTF8());
    };

    // Ten entries give eight recorded lines and a ninth line counting the remaining two.
    auto ten = tw::engineDiagnosticMessages (reply (10, -1));
    ASSERT_EQ (ten.size(), 9);
    EXPECT_EQ (ten[8], "2 further engine diagnostics not recorded");

    // The count is the array's length minus what was recorded, so a skipped entry still counts.
    auto tenWithGap = tw::engineDiagnosticMessages (reply (10, 1));
    ASSERT_EQ (tenWithGap.size(), 9);
    EXPECT_EQ (tenWithGap[8], "2 further engine diagnostics not recorded");

    // Exactly eight entries give eight lines and no count line. An object in place of the array,
    // or a reply that is itself an array, gives no lines at all.
    EXPECT_EQ (tw::engineDiagnosticMessages (reply (8, -1)).size(), 8);
    EXPECT_TRUE (tw::engineDiagnosticMessages (parse (R"({"diagnostics":{"kind":"x","text":"y"}})")).isEmpty());
    EXPECT_TRUE (tw::engineDiagnosticMessages (parse (R"([{"kind":"x","text":"y"}])")).isEmpty());
}

TEST (HelperReplyOriginal, BuildsNoteOnAndOffPairsOnTheModeChannel)
{
    // Each source note [start, end, pitch, velocity] becomes a note-on at start and a note-off
    // with velocity 0 at end, tagged as originals. Pitch is held to 0..127 and velocity to 1..127:
    // 130 and 0 become 127 and 1, and -4 and 300 become 0 and 127. Standard mode uses status
    // 0x90/0x80, and MPE mode 0x91/0x81.
    auto standard = tw::readOriginalEvents (parse (R"({"capture":{"source_notes":[[1.0,1.5,130,0]]}})"), false);
    ASSERT_NE (standard, nullptr);
    ASSERT_EQ (standard->events.size(), 2u);
    const auto& on = standard->events[0];
    EXPECT_EQ (on.seconds, 1.0);
    EXPECT_EQ (on.bytes[0], 0x90);
    EXPECT_EQ (on.bytes[1], 127);
    EXPECT_EQ (on.bytes[2], 1);
    EXPECT_EQ (on.kind, "original note_on");
    const auto& off = standard->events[1];
    EXPECT_EQ (off.seconds, 1.5);
    EXPECT_EQ (off.bytes[0], 0x80);
    EXPECT_EQ (off.bytes[2], 0);
    EXPECT_EQ (off.kind, "original note_off");
    EXPECT_FALSE (standard->hostModulationPermitted);

    auto mpe = tw::readOriginalEvents (parse (R"({"capture":{"source_notes":[[1.0,1.5,-4,300]]}})"), true);
    ASSERT_NE (mpe, nullptr);
    EXPECT_EQ (mpe->events[0].bytes[0], 0x91);
    EXPECT_EQ (mpe->events[0].bytes[1], 0);
    EXPECT_EQ (mpe->events[0].bytes[2], 127);
    EXPECT_EQ (mpe->events[1].bytes[0], 0x81);
}

TEST (HelperReplyOriginal, ReleasesBeforeTheNextNoteAtTheSameTime)
{
    // Notes are ordered by time, and at 1 s the release of 60 comes before the note-on of 62. A
    // note ending where the next begins therefore never overlaps it.
    auto list = tw::readOriginalEvents (parse (R"({"capture":{"source_notes":[[1,2,62,90],[0,1,60,90]]}})"), false);
    ASSERT_NE (list, nullptr);
    ASSERT_EQ (list->events.size(), 4u);
    EXPECT_EQ (list->events[0].bytes[0], 0x90);
    EXPECT_EQ (list->events[0].bytes[1], 60);
    EXPECT_EQ (list->events[1].bytes[0], 0x80);
    EXPECT_EQ (list->events[1].bytes[1], 60);
    EXPECT_EQ (list->events[2].bytes[0], 0x90);
    EXPECT_EQ (list->events[2].bytes[1], 62);
    EXPECT_EQ (list->events[3].bytes[0], 0x80);
}

TEST (HelperReplyOriginal, PassesOverNotesThatWouldHangOrCannotBeTimed)
{
    // An end before (or at) the start would put the release ahead of the note-on.
    auto list = tw::readOriginalEvents (parse (R"({"capture":{"source_notes":[
        [2.0,1.0,60,90],[1.0,1.0,61,90],[0,"inf",62,90],[0,1e12,63,90],[0,1],"x",[0.5,0.75,64,90]]}})"), false);
    ASSERT_NE (list, nullptr);
    // Of the seven entries only [0.5, 0.75, 64, 90] survives. An end at or before the start, a
    // text end, a 1e12 end, an entry of two members and a non-array are each passed over without
    // failing the list.
    ASSERT_EQ (list->events.size(), 2u);
    EXPECT_EQ (list->events[0].bytes[1], 64);

    // When every note is passed over, the result is an empty list, not null.
    auto none = tw::readOriginalEvents (parse (R"({"capture":{"source_notes":[[0,1]]}})"), false);
    ASSERT_NE (none, nullptr);
    EXPECT_TRUE (none->events.empty());
}

TEST (HelperReplyOriginal, NullWithoutSourceNotes)
{
    // Null comes back for a capture without source_notes, an empty array, a capture that is not an
    // object, no capture at all, or a reply that is an array.
    for (auto* text : { R"({"capture":{}})", R"({"capture":{"source_notes":[]}})", R"({"capture":[1]})",
                        R"({})", R"([{"capture":{"source_notes":[[0,1,60,90]]}}])" })
        EXPECT_EQ (tw::readOriginalEvents (parse (text), false), nullptr) << text;
}

TEST (HelperReplyParse, RefusesIntegersTooLongToReadExactly)
{
    // An 18-digit integer passes while a 19-digit one, a 20-digit one or a 20-digit number with a
    // fraction is refused. Digits inside a string are not counted. 1.5e-300 and 2E+12 pass, while
    // exponents such as 2.5e+99999 and text that is not JSON at all are refused. On refusal the
    // reply is left void.
    const std::pair<const char*, bool> cases[] = {
        { R"({"events":[{"b":[144,60,100]}]})", true },
        { R"({"t":-123456789012345678})", true },
        { R"({"t":0.0000000000000000000000001,"u":1.5e300})", true },
        { R"({"text":"18446744073709551760 inside a text is fine \" 18446744073709551760"})", true },
        // 2^64 + 144 wraps to 144 inside JUCE's reader.
        { R"({"events":[{"b":[18446744073709551760]}]})", false },
        { R"({"t":-1234567890123456789})", false },
        { R"({"t":88888888888888888888.5})", false },
        { "{\"status\":", false },
        { R"({"b":[177,-x]})", false },
        { R"({"t":1.5e-300,"u":2E+12})", true },
        { R"({"t":155E555555555555})", false },
        { R"({"t":2.5e+99999})", false },
    };
    for (auto [text, ok] : cases)
    {
        juce::var reply;
        EXPECT_EQ (tw::parseReply (text, reply), ok) << text;
        EXPECT_EQ (reply.isVoid(), ! ok) << text;
    }

    // A minus at the end of the text, with digits behind the terminator, as a reply cut by a NUL byte.
    const char bytes[] = "{\"b\":[177,-\0" "74555555555555555555555555555555]}";
    juce::var reply;
    // The length is passed explicitly, so the NUL and the digits after it reach parseReply, which
    // refuses the text rather than reading only up to the NUL.
    EXPECT_FALSE (tw::parseReply (juce::String::fromUTF8 (bytes, (int) sizeof (bytes) - 1), reply));
}

// JUCE's reader recurses per level: a deep enough reply overflows the stack before it fails.
TEST (HelperReplyParse, RefusesNestingDeeperThanARepliesOwn)
{
    // nested(depth) wraps a value in depth arrays. Inside the outer object, nested(7) makes eight
    // levels and passes, while nested(8) makes nine and is refused. The mixed case adds up to
    // eight (three object levels, then four arrays, counted with the outer object), and the next
    // case adds up to nine.
    auto nested = [] (int depth, const char* inner = "1")
    {
        return juce::String::repeatedString ("[", depth) + inner + juce::String::repeatedString ("]", depth);
    };
    const juce::String refusal ("The helper's reply is nested more than 8 levels deep and was not read.");

    const std::pair<juce::String, bool> cases[] = {
        { "{\"a\":" + nested (7) + "}", true },
        { "{\"a\":" + nested (8) + "}", false },
        { "{\"a\":" + nested (100000) + "}", false },
        // What closes is no longer counted: three, then seven levels, one after the other.
        { "{\"a\":" + nested (3) + ",\"b\":{\"c\":{\"d\":" + nested (4) + "}}}", true },
        { "{\"b\":{\"c\":{\"d\":" + nested (6) + "}}}", false },
        // Brackets inside texts are no nesting, in either kind of quotes.
        { "{\"a\":\"" + nested (20) + "\",\"b\":['" + nested (20) + "']}", true },
        // A double quote inside single quotes opens no text that could hide what follows.
        { "{\"a\":['\"'," + nested (9) + ",'\"']}", false },
        { "{\"a\":[\"'\"," + nested (9) + ",\"'\"]}", false },
    };
    for (auto& [text, ok] : cases)
    {
        juce::var reply;
        juce::String why;
        EXPECT_EQ (tw::parseReply (text, reply, &why), ok) << text.substring (0, 60);
        EXPECT_EQ (why, ok ? juce::String() : refusal) << text.substring (0, 60);
        // Every refusal carries the same reason and leaves the reply void, while every success
        // leaves the reason empty.
        EXPECT_EQ (reply.isVoid(), ! ok);
    }

    // The numbers check sees through single quotes too: 2^64 + 144 would read as 144.
    juce::var reply;
    EXPECT_FALSE (tw::parseReply (R"({"b":['"',18446744073709551760,'"']})", reply));

    const auto deep = ("{\"a\":" + nested (100000) + "}").toStdString();
    juce::String why;
    // The pointer-and-size form words the refusal the same way for 100000 levels.
    EXPECT_FALSE (tw::parseReply (deep.data(), deep.size(), reply, &why));
    EXPECT_EQ (why, refusal);
}

TEST (HelperReplyParse, RawBytesMustBeUtf8WithoutNul)
{
    // Valid UTF-8 passes whether typed as text or as escaped bytes. An invalid sequence, or a NUL
    // with text after it, is refused, with a too-long integer placed past the NUL so that only a
    // byte-level check could catch it.
    const std::pair<std::string, bool> cases[] = {
        { R"({"status":"ok","message":"café é"})", true },
        { "{\"status\":\"ok\",\"m\":\"caf\xc3\xa9\"}", true },
        { std::string ("{\"b\":[224\xfb\0\0,1]}", 13) + ",[22222222222222222222]", false },
        { std::string ("{\"a\":1}\0", 8) + "[22222222222222222222]", false },
        { "{\"m\":\"\xff\xfe\"}", false },
    };
    for (auto& [bytes, ok] : cases)
    {
        juce::var reply;
        EXPECT_EQ (tw::parseReply (bytes.data(), bytes.size(), reply), ok) << bytes;
    }
}

// The one-pass reader takes the replies an engine writes and reads them as the full way does; every
// other spelling, and every reply the full way refuses or words a refusal for, it leaves to the full way.
TEST (HelperReplyOnePass, ReadsWhatTheFullWayReadsOrLeavesItToIt)
{
    struct Case
    {
        const char* name;
        const char* reply;
        bool onePass;
    };
    // The true cases are replies in the plain form an engine writes. They may put members in any
    // order, add whitespace and extra members, and use negative or exponent times and wide
    // integers outside events. Single quotes, an escape in a kind, a repeated member, bad bytes or
    // times, text after the reply, deep nesting, an over-long number, a form feed, missing or
    // non-array events, a non-object or empty text make the reader decline.
    const Case cases[] = {
        { "an engine's reply",
          R"({"status":"ok","events":[{"t":0,"b":[144,60,100],"k":"note_on"},{"t":0.25,"b":[224,0,72],"k":"bend"},)"
          R"({"t":0.5,"b":[128,60,0],"k":"note_off"},{"t":0.5,"b":[208,40],"k":"pressure"},{"t":1e-3,"b":[176,11,90]}],)"
          R"("host_modulation_permitted":true,"capture":{"describe":"one","note_count":1,"source_notes":[[0,0.5,60,100,0]]},)"
          R"("provenance":{"host_module":"/x/zn4.py","events_sha256":"ab"},"diagnostics":[{"kind":"clamped","text":"x"}]})",
          true },
        { "unsorted times, negative and exponent spellings, big integers",
          " {\"events\" : [ {\"k\":\"a\",\"b\":[248],\"t\":-0.5}, {\"t\":30000,\"b\":[144,61,1],\"x\":3000000000} ,{\"t\":-1.5E+2,\"b\":[128,61,0]}],"
          "\"status\":\"ok\"}\n",
          true },
        { "members an event adds", R"({"status":"ok","events":[{"t":1,"b":[144,60,9],"x":{"y":[null,true,false,"s\"q"]}}]})", true },
        { "an empty events array", R"({"status":"ok","events":[]})", true },
        { "a failure with events", R"({"status":"failed","code":"c_1","message":"boom","events":[]})", true },
        { "single quotes", R"({"status":'ok',"events":[]})", false },
        { "an escape in a kind", R"({"status":"ok","events":[{"t":0,"b":[248],"k":"\u0041"}]})", false },
        { "a repeated member", R"({"status":"ok","events":[{"t":0,"t":1,"b":[248]}]})", false },
        { "a repeated events", R"({"status":"ok","events":[],"events":[{"t":0,"b":[248]}]})", false },
        { "four bytes", R"({"status":"ok","events":[{"t":0,"b":[144,60,100,0]}]})", false },
        { "a byte as a fraction", R"({"status":"ok","events":[{"t":0,"b":[144,60.0,100]}]})", false },
        { "no time", R"({"status":"ok","events":[{"b":[248]}]})", false },
        { "a time beyond a day", R"({"status":"ok","events":[{"t":86401,"b":[248]}]})", false },
        { "a data byte above 127", R"({"status":"ok","events":[{"t":0,"b":[144,200,1]}]})", false },
        { "text after the reply", R"({"status":"ok","events":[]} x)", false },
        { "nested too deeply", R"({"status":"ok","events":[],"x":[[[[[[[[1]]]]]]]]})", false },
        { "a number too long", R"({"status":"ok","events":[{"t":1234567890123456789,"b":[248]}]})", false },
        { "a run of digits", R"({"status":"ok","events":[],"x":16666666666666666666666666666666666666})", false },
        { "a form feed between tokens", "{\"status\":\"ok\",\f\"events\":[]}", false },
        { "no events", R"({"status":"ok"})", false },
        { "events not an array", R"({"status":"ok","events":{}})", false },
        { "an array", R"([1,2])", false },
        { "nothing", "", false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto size = std::strlen (c.reply);
        zn3::Schedule events;
        juce::var rest;
        EXPECT_EQ (tw::readReplyInOnePass (c.reply, size, events, rest), c.onePass);
        // Whatever the one-pass answer, both readings must agree, and rest keeps the reply's other
        // members but never the events array.
        EXPECT_EQ (tw::test::oneAndFullReadingDiffer (c.reply, size), "");
        EXPECT_TRUE (rest["events"].isVoid()) << "the events are not kept as a var";
    }
}

// The text is checked for UTF-8 a megabyte at a time (so that a stop is seen between pieces), each
// piece ending before an ASCII byte: the answer is the one for the whole text.
TEST (HelperReplyOnePass, LongTextIsCheckedForUtf8AsAWhole)
{
    constexpr std::size_t piece = 1 << 20;
    const std::string head = R"({"status":"ok","events":[],"note":")";
    // The head is padded to an even length so the two-byte letters end exactly at the 1 MiB mark,
    // putting an ASCII x first in the second piece.
    std::string reply = head + (head.size() % 2 == 0 ? "" : "x");
    while (reply.size() < piece)
        reply += "\xc3\xa9";
    reply += std::string (100, 'x');
    for (int i = 0; i < 1000; ++i)
        reply += "\xc3\xa9";
    reply += "\"}";
    ASSERT_EQ (reply[piece], 'x') << "the first piece ends right after a letter";

    zn3::Schedule events;
    juce::var rest;
    EXPECT_TRUE (tw::readReplyInOnePass (reply.data(), reply.size(), events, rest));
    EXPECT_TRUE (rest["note"].toString().endsWithChar (0xe9));

    // A lone lead byte ends the first piece before ASCII. A continuation byte then follows the
    // boundary with no lead. Finally, the last letter's continuation byte becomes y, leaving its
    // lead byte alone.
    const std::pair<const char*, std::vector<std::pair<std::size_t, char>>> broken[] = {
        { "a lead byte cut off by the piece's end", { { piece - 2, 'x' }, { piece - 1, '\xc3' } } },
        { "a continuation byte alone after it", { { piece + 1, '\xa9' } } },
        { "a broken letter in the last piece", { { reply.size() - 3, 'y' } } },
    };
    for (auto& [name, changes] : broken)
    {
        auto text = reply;
        for (auto [at, byte] : changes)
            text[at] = byte;
        EXPECT_FALSE (tw::readReplyInOnePass (text.data(), text.size(), events, rest)) << name;
        // The full way refuses each broken text too, so the one-pass answer matches it.
        EXPECT_FALSE (tw::parseReply (text.data(), text.size(), rest)) << name;
    }
}

// A stop asked for while a long reply is read ends each reading loop within a stride of its steps,
// whatever the reply's length: the reading, the roll notes and lanes, the source notes, the originals.
TEST (HelperReplyOnePass, AStopEndsEveryLoopWithinAStride)
{
    // Ten thousand note pairs give 20000 events and 10000 source notes, far more than a stride, so
    // a reader that ignored the stop would return them all.
    constexpr int notes = 10000;
    juce::MemoryOutputStream text;
    text << R"({"status":"ok","events":[)";
    for (int i = 0; i < notes; ++i)
        text << (i > 0 ? "," : "") << R"({"t":)" << i * 0.25 << R"(,"b":[144,60,100]},{"t":)" << i * 0.25 + 0.125
             << R"(,"b":[128,60,0]})";
    text << R"(],"capture":{"source_notes":[)";
    for (int i = 0; i < notes; ++i)
        text << (i > 0 ? "," : "") << "[" << i * 0.25 << "," << i * 0.25 + 0.125 << ",60,100,0]";
    text << "]}}";
    const auto* bytes = static_cast<const char*> (text.getData());

    std::atomic<bool> stop { false };
    zn3::Schedule whole;
    juce::var rest;
    // With the flag clear, every reader returns its full result, so passing a stop pointer alone
    // changes nothing.
    ASSERT_TRUE (tw::readReplyInOnePass (bytes, text.getDataSize(), whole, rest, &stop));
    ASSERT_EQ (whole.events.size(), 2u * notes);
    const auto view = tw::readPerformanceView (whole.events, rest, 120.0, 4, &stop);
    ASSERT_EQ (view.performedNotes.size(), (std::size_t) notes);
    ASSERT_EQ (view.sourceNotes.size(), (std::size_t) notes);
    ASSERT_NE (tw::readOriginalEvents (rest, false, &stop), nullptr);

    // With the flag set before reading starts, the one-pass reader fails and the view readers
    // return at most a stride's worth of notes and lanes. readOriginalEvents returns null.
    stop = true;
    zn3::Schedule part;
    juce::var partRest;
    EXPECT_FALSE (tw::readReplyInOnePass (bytes, text.getDataSize(), part, partRest, &stop));
    EXPECT_LE (part.events.size(), tw::stopCheckStride);
    const auto stopped = tw::readPerformanceView (whole.events, rest, 120.0, 4, &stop);
    EXPECT_LE (stopped.performedNotes.size(), tw::stopCheckStride);
    EXPECT_LE (stopped.lanes.velocity.size(), tw::stopCheckStride);
    EXPECT_LE (stopped.sourceNotes.size(), tw::stopCheckStride);
    EXPECT_EQ (tw::readOriginalEvents (rest, false, &stop), nullptr);
}
