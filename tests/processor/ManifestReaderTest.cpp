/*
 * Tests tw::readManifest, which reads parsed JSON into a tw::Manifest, against a small manifest,
 * and checks the lookups built on the result. The cases cover control ranges and option lists,
 * instrument order and flags, and touch minimums with their defaults. They also cover the failure
 * messages of readManifest and loadManifestFile, fallbacks in label and style resolution, and the
 * order of a Selection's override keys.
 */
#include "processor/Manifest.h"

#include <gtest/gtest.h>

namespace
{
    juce::var parse (const char* json) { return juce::JSON::parse (juce::String (json)); }

    // Shaped to hit edge cases: a null "lo", a control with only "lo" and a control without "id".
    // It also has instrument keys that differ in case, players with an empty label, a missing
    // "value" or a differently cased availability, and a global style with an empty label.
    const char* smallManifest = R"({
        "controls": [
            { "id": "bend_depth", "field": "bend_depth", "kind": "signed", "lo": null, "hi": 5,
              "landmarks": [ { "label": "half", "value": 0.5 } ],
              "modes": [ { "label": "Auto" }, { "label": "Fixed", "value": 2 } ] },
            { "id": "legato", "field": "legato", "lo": 0.2 },
            { "field": "anonymous", "domain": [ { "value": 3, "label": "Three" }, { "id": "x", "label": "X" } ] }
        ],
        "instruments": {
            "Zeta":  { "label": "Zeta", "offered": false },
            "alpha": { "label": "Alpha", "defaultPlayer": "b",
                       "capabilities": { "bends": true, "pedal": false },
                       "players": [ { "id": "a", "label": "" , "value": "a" },
                                    { "id": "b", "label": "Bee", "value": "b", "availability": "beta" },
                                    { "id": "c", "label": "Cee", "availability": "Beta" },
                                    { "id": "d", "label": "Dee", "availability": "beta" } ] },
            "Beta":  { "label": "Beta" }
        },
        "styles": [ { "id": "a", "label": "Global A" }, { "id": "z", "label": "" } ],
        "midiModes": [ { "id": "standard", "label": "Standard" } ]
    })";
}

TEST (ManifestReader, ReadsControlsRangesAndOptions)
{
    tw::Manifest manifest;
    juce::String error;
    ASSERT_TRUE (tw::readManifest (manifest, parse (smallManifest), error)) << error;

    // Controls keep the order of the file.
    ASSERT_EQ (manifest.controls.size(), 3);
    auto& bend = manifest.controls.getReference (0);
    EXPECT_TRUE (bend.hasRange);                 // a null "lo" still counts as present
    // The null reads as 0, the default low end.
    EXPECT_EQ (bend.lo, 0.0);
    EXPECT_EQ (bend.hi, 5.0);
    ASSERT_EQ (bend.landmarks.size(), 1);
    EXPECT_EQ (bend.landmarks[0].value, 0.5);
    ASSERT_EQ (bend.modes.size(), 2);
    // A mode without "value" takes its label as id and leaves its value void.
    EXPECT_EQ (bend.modes[0].id, "Auto");
    EXPECT_TRUE (bend.modes[0].value.isVoid());
    EXPECT_EQ ((int) bend.modes[1].value, 2);

    auto& legato = manifest.controls.getReference (1);
    EXPECT_FALSE (legato.hasRange);              // "lo" without "hi"
    // With only half a range the bounds stay at 0 and 1, and the lone "lo" of 0.2 is not taken.
    EXPECT_EQ (legato.lo, 0.0);
    EXPECT_EQ (legato.hi, 1.0);

    auto& anonymous = manifest.controls.getReference (2);
    // A control without "id" keeps an empty id; its "field" is not copied into it.
    EXPECT_TRUE (anonymous.id.isEmpty());
    ASSERT_EQ (anonymous.domain.size(), 2);
    // A domain entry with a value but no id gets the value's text as its id, and one with an id
    // but no value gets the id as its value.
    EXPECT_EQ (anonymous.domain[0].id, "3");
    EXPECT_EQ ((int) anonymous.domain[0].value, 3);
    EXPECT_EQ (anonymous.domain[1].value.toString(), "x");
}

TEST (ManifestReader, InstrumentsSortWithoutCaseAndKeepTheirFlags)
{
    tw::Manifest manifest;
    juce::String error;
    ASSERT_TRUE (tw::readManifest (manifest, parse (smallManifest), error));

    ASSERT_EQ (manifest.instruments.size(), 3);
    // Keys sort ignoring case (alpha, Beta, Zeta), whereas plain byte order would put the capitals
    // first.
    EXPECT_EQ (manifest.instruments[0].id, "alpha");
    EXPECT_EQ (manifest.instruments[1].id, "Beta");
    EXPECT_EQ (manifest.instruments[2].id, "Zeta");

    auto& alpha = manifest.instruments.getReference (0);
    // An instrument with no "offered" key counts as offered; only an explicit false clears it.
    EXPECT_TRUE (alpha.offered);
    EXPECT_FALSE (manifest.instruments[2].offered);
    EXPECT_TRUE (alpha.capability ("bends"));
    EXPECT_FALSE (alpha.capability ("pedal"));
    // A capability absent from the map reads as false.
    EXPECT_FALSE (alpha.capability ("unknown"));
    // Only exact "beta" counts; a beta player without "value" adds an empty text.
    EXPECT_EQ (alpha.betaPlayers, juce::StringArray ({ "b", "" }));

    // Copies of an entry share the manifest's capability map.
    auto copy = alpha;
    EXPECT_TRUE (copy.capability ("bends"));
}

TEST (ManifestReader, TouchMinimumsAndFailures)
{
    tw::Manifest untouched;
    juce::String error;
    tw::readManifest (untouched, parse (smallManifest), error);
    // With no "touch" object the minimums keep their defaults of 44 and 13.
    EXPECT_EQ (untouched.minPrimaryPt, 44);
    EXPECT_EQ (untouched.minLabelPt, 13);

    tw::Manifest emptyTouch;
    auto withTouch = parse (smallManifest);
    // An empty "touch" object sets every minimum to 0, so the presence of the object decides, not
    // its keys.
    withTouch.getDynamicObject()->setProperty ("touch", new juce::DynamicObject());
    tw::readManifest (emptyTouch, withTouch, error);
    EXPECT_EQ (emptyTouch.minPrimaryPt, 0);
    EXPECT_EQ (emptyTouch.minTransportPt, 0);
    EXPECT_EQ (emptyTouch.minSpacingPt, 0);
    EXPECT_EQ (emptyTouch.minLabelPt, 0);

    tw::Manifest fromArray;
    // A top-level array yields no controls or instruments, and the reader fails with this message.
    EXPECT_FALSE (tw::readManifest (fromArray, parse ("[1, 2]"), error));
    EXPECT_EQ (error, "manifest carries no controls or no instruments");
}

TEST (ManifestReader, Lookups)
{
    tw::Manifest manifest;
    juce::String error;
    tw::readManifest (manifest, parse (smallManifest), error);

    // styleLabel tries the instrument's player first, then the global styles, then hands back the
    // id itself.
    EXPECT_EQ (manifest.styleLabel ("alpha", "b"), "Bee");
    EXPECT_EQ (manifest.styleLabel ("alpha", "a"), "Global A");   // the player's own label is empty
    EXPECT_EQ (manifest.styleLabel ("alpha", "z"), "");           // global label, even when empty
    EXPECT_EQ (manifest.styleLabel ("alpha", "nowhere"), "nowhere");
    EXPECT_EQ (manifest.instrumentLabel ("Beta"), "Beta");
    // instrumentLabel falls back to the id it was given.
    EXPECT_EQ (manifest.instrumentLabel ("missing"), "missing");

    // A style that names one of the instrument's players is kept as it is.
    EXPECT_EQ (manifest.resolveStyle ("alpha", "c"), "c");
    EXPECT_EQ (manifest.resolveStyle ("alpha", "unknown"), "b");       // the default player
    EXPECT_EQ (manifest.resolveStyle ("missing", "unknown"), "a");     // the first global style
    tw::Manifest empty;
    // With no styles or instruments at all, the requested id comes back unchanged.
    EXPECT_EQ (empty.resolveStyle ("missing", "kept"), "kept");
}

TEST (ManifestReader, LoadingReportsMissingAndNonObjectFiles)
{
    juce::TemporaryFile temp (".json");
    tw::Manifest manifest;

    auto missing = temp.getFile();
    // The temporary file does not exist yet, which gives the not-found case; the later writes
    // reuse the same path.
    EXPECT_EQ (tw::loadManifestFile (manifest, missing), "ui_manifest.json not found at " + missing.getFullPathName());

    missing.replaceWithText ("\"just a string\"");
    // A JSON value that is not an object is refused before it is read.
    EXPECT_EQ (tw::loadManifestFile (manifest, missing), "ui_manifest.json is not a JSON object");

    missing.replaceWithText ("[]");
    // An array gets past the object check and fails in the reader with the reader's own message.
    EXPECT_EQ (tw::loadManifestFile (manifest, missing), "manifest carries no controls or no instruments");
}

TEST (ManifestReader, SortedOverrideKeysIgnoreCase)
{
    tw::Selection selection;
    selection.overrides.set ("Zeta", 1);
    selection.overrides.set ("alpha", 2);
    selection.overrides.set ("Beta", 3);
    // Override keys sort ignoring case, as instruments do.
    EXPECT_EQ (tw::sortedOverrideKeys (selection), juce::StringArray ({ "alpha", "Beta", "Zeta" }));
}
