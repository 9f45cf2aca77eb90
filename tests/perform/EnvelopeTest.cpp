/*
 * Pins down the JSON text that tw::buildEnvelope writes for a perform request. The tests cover the
 * exact bytes for a default Selection, how override values are typed and ordered, how a piano
 * style maps to a player, and how texts are escaped. They also cover which numbers are refused
 * with which message, and how envelopeFileName cleans the mode it is given. The envelopeText
 * helper builds an envelope, records a failure with its error when it is not ok, and returns the
 * text for exact or substring checks.
 */
#include "processor/perform/Envelope.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// A single fixed path keeps midi_path predictable, so the byte-for-byte comparison can spell it
// out in full.
const juce::String importedPath ("/tmp/zn4-imported-1700000000000.mid");

juce::String envelopeText (const tw::Selection& selection, const juce::String& path = importedPath,
                           const juce::String& mode = "standard")
{
    auto envelope = tw::buildEnvelope (path, selection, mode);
    EXPECT_TRUE (envelope.ok) << envelope.error;
    return envelope.text;
}
} // namespace

TEST (Envelope, DefaultSelectionIsWrittenByteForByte)
{
    // Members at both levels are sorted by name. Unset tempo and vibrato_target are written as
    // null, and request_id ends in the mode. bend_rate appears as 100.0 here, while override
    // doubles below carry six decimals.
    EXPECT_EQ (envelopeText ({}),
               "{\"midi_path\":\"/tmp/zn4-imported-1700000000000.mid\",\"op\":\"perform\",\"protocol_version\":1,"
               "\"request\":{\"bend_rate\":100.0,\"fuse_arrivals\":false,\"instrument\":\"synth_lead\","
               "\"mpe_bend_range\":48,\"output\":\"standard\",\"overrides\":{},\"player\":\"fusion_lead\",\"seed\":0,"
               "\"tempo\":null,\"track\":0,\"vibrato_target\":null},\"request_id\":\"d193-standard\"}");
}

TEST (Envelope, OverridesAreTypedAndSortedWithoutRegardToCase)
{
    tw::Selection selection;
    selection.overrides.set ("vibrato", true);
    selection.overrides.set ("bend_depth", 0.5);
    selection.overrides.set ("legato", 1);
    selection.overrides.set ("Curve", "soft");
    selection.overrides.set ("gone", juce::var());
    selection.overrides.set ("big", (juce::int64) 7);
    selection.overrides.set ("detune", -12.0);

    // Doubles are written with six decimals (0.5 as 0.500000), and ints and int64 values with
    // none. A void var is written as null. The order compares upper-cased keys, so "Curve" lands
    // between "big" and "detune".
    EXPECT_TRUE (envelopeText (selection).contains (
        "\"overrides\":{\"bend_depth\":0.500000,\"big\":7,\"Curve\":\"soft\",\"detune\":-12.000000,"
        "\"gone\":null,\"legato\":1,\"vibrato\":true}"));

    // "S" sorts before "_" once upper-cased.
    tw::Selection slides;
    slides.overrides.set ("effect_slide_amount", 0.25);
    slides.overrides.set ("effect_slides", false);
    // Upper-cased, the two keys first differ at S against _, and S is the lower byte, so
    // effect_slides comes first. A plain lower-case comparison would put it second, since _ is
    // below s.
    EXPECT_TRUE (envelopeText (slides).contains ("{\"effect_slides\":false,\"effect_slide_amount\":0.250000}"));
}

TEST (Envelope, PianoStylesPlayAsNeutralAndTheModeNamesTheRequest)
{
    tw::Selection selection;
    selection.instrument = "piano";
    selection.style = "piano_heavy_natural";
    // A piano_ style on the piano instrument is sent with the player neutral. The mode argument
    // sets both output and the request_id suffix.
    const auto text = envelopeText (selection, importedPath, "mpe");
    EXPECT_TRUE (text.contains ("\"player\":\"neutral\""));
    EXPECT_TRUE (text.contains ("\"output\":\"mpe\""));
    EXPECT_TRUE (text.endsWith ("\"request_id\":\"d193-mpe\"}"));

    // playerForStyle returns these three names unchanged, so a name that merely starts with piano
    // is not enough to be played as neutral.
    for (auto style : { "fusion_lead", "piano", "piano_legato_x" })
        EXPECT_EQ (tw::playerForStyle (style), style);
}

TEST (Envelope, TextsAreEscapedSoTheyCannotAddMembers)
{
    // A crafted saved state must not be able to end a string early and add a second "midi_path".
    const juce::String path ("/tmp/a\"b\\c\nd\te\x01" "f\",\"midi_path\":\"/etc/passwd");
    tw::Selection selection;
    selection.instrument = "synth\"lead";
    selection.overrides.set ("name\"x", "say \"hi\"\\\r");

    const auto text = envelopeText (selection, path);
    EXPECT_FALSE (text.containsAnyOf ("\n\r\t\x01"));
    EXPECT_TRUE (text.startsWith ("{\"midi_path\":\"/tmp/a\\\"b\\\\c\\nd\\te\\u0001f\\\",\\\"midi_path"));

    const auto parsed = juce::JSON::parse (text);
    ASSERT_TRUE (parsed.isObject());
    EXPECT_EQ (parsed["midi_path"].toString(), path);
    // Five top-level members, the same number as the default envelope has, show that the path's
    // text added no member of its own.
    EXPECT_EQ (parsed.getDynamicObject()->getProperties().size(), 5);
    EXPECT_EQ (parsed["request"]["instrument"].toString(), "synth\"lead");
    EXPECT_EQ (parsed["request"]["overrides"]["name\"x"].toString(), "say \"hi\"\\\r");
}

TEST (Envelope, NumbersWithoutAJsonFormAreRefused)
{
    // NaN and both infinities have no JSON spelling. Each is refused with ok false and an error
    // that names the override's key.
    for (double bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity() })
    {
        tw::Selection selection;
        selection.overrides.set ("vibrato_rate", bad);
        const auto envelope = tw::buildEnvelope (importedPath, selection, "standard");
        EXPECT_FALSE (envelope.ok);
        EXPECT_EQ (envelope.error, "The setting \"vibrato_rate\" is not a finite number.");
    }
}

TEST (Envelope, IntegersBeyond32BitsAreRefusedNotNarrowed)
{
    // Values at the int limits are written in full. A value one step beyond either limit, or 2^32,
    // is refused rather than cast down to int.
    const std::pair<juce::int64, const char*> cases[] = {
        { std::numeric_limits<int>::max(), "2147483647" },
        { std::numeric_limits<int>::min(), "-2147483648" },
        { 4294967296LL, nullptr }, // would have been sent as 0
        { (juce::int64) std::numeric_limits<int>::max() + 1, nullptr },
        { (juce::int64) std::numeric_limits<int>::min() - 1, nullptr },
    };
    for (auto [number, written] : cases)
    {
        tw::Selection selection;
        selection.overrides.set ("pitch_offset", number);
        const auto envelope = tw::buildEnvelope (importedPath, selection, "standard");
        // A null expected text marks a case that must be refused with the size message.
        if (written != nullptr)
        {
            EXPECT_TRUE (envelope.text.contains (juce::String ("\"overrides\":{\"pitch_offset\":") + written + "}")) << number;
            continue;
        }
        EXPECT_FALSE (envelope.ok) << number;
        EXPECT_EQ (envelope.error, "The setting \"pitch_offset\" is a whole number too large to send.");
    }
}

TEST (Envelope, FileNameKeepsTheModeFromSteeringItElsewhere)
{
    EXPECT_EQ (tw::envelopeFileName ("standard", 1700000000123), "zn4-standard-1700000000123.json");
    // Dots and slashes are dropped from the mode, so "../../x/mpe" becomes "xmpe" and the name
    // holds no path separator.
    EXPECT_EQ (tw::envelopeFileName ("../../x/mpe", 5), "zn4-xmpe-5.json");
}
