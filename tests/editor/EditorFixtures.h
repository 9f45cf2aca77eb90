/*
 * Shared fixtures for the editor tests: a wrapper that parses manifest JSON, a small hand-written
 * manifest, and a builder for Selection values. manifestFrom sends the JSON through the
 * processor's own tw::readManifest, so the tests see the same parse the processor does. A failed
 * read is recorded against the test, and the manifest is returned anyway. selectionOf fills in the
 * instrument, style and MIDI mode, with "warm" and "standard" as the defaults.
 */
#pragma once

#include "processor/Manifest.h"

#include <gtest/gtest.h>

namespace tw::test
{

// A manifest read from the given JSON through the processor's own reader.
inline tw::Manifest manifestFrom (const char* json)
{
    // Starts default-constructed; readManifest fills it in from the parsed value.
    tw::Manifest manifest;
    juce::String error;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a void function. A bad read is
    // logged with the reader's error text, and the test goes on with whatever was read.
    EXPECT_TRUE (tw::readManifest (manifest, juce::JSON::parse (juce::String::fromUTF8 (json)), error)) << error;
    return manifest;
}

// Four instruments: "both" bends and vibrates, "bender" only bends, "plain" does neither, "hidden" bends but is not
// offered. Two offered instruments hold "bend", one "pressure", none "timbre".
inline const char* smallManifestJson()
{
    // Details the tests depend on: "plain" has no midiModes of its own; "hidden" is marked offered
    // false; "plain"'s first player has an empty label. Control ids and fields can differ:
    // "pressure_contour" stores under "pressure_envelope". "mpe_timbre_amount" is mpeOnly, and
    // "vibrato_onset" is styleOwned. The velocity lane requires an empty capability string.
    return R"({
      "instrumentDefaultLabel": "Instrument default",
      "midiModes": [ { "id": "standard", "label": "Standard MIDI" }, { "id": "mpe", "label": "MPE" } ],
      "styles": [ { "id": "warm", "label": "Warm" }, { "id": "cool", "label": "Cool" } ],
      "instruments": {
        "both":   { "label": "Both",   "capabilities": { "bend": true, "vibrato": true, "pressure": true },
                    "players": [ { "id": "warm", "value": "warm", "label": "Warm Player" } ], "defaultPlayer": "warm",
                    "midiModes": [ { "id": "standard", "label": "Standard MIDI" }, { "id": "mpe", "label": "MPE" } ] },
        "bender": { "label": "Bender", "capabilities": { "bend": true, "vibrato": false },
                    "players": [ { "id": "cool", "value": "cool", "label": "Cool" } ], "defaultPlayer": "cool",
                    "midiModes": [ { "id": "standard", "label": "Standard MIDI" } ] },
        "plain":  { "label": "Plain",  "capabilities": { "bend": false },
                    "players": [ { "id": "warm", "value": "warm", "label": "" }, { "id": "cool", "value": "cool", "label": "Cool" } ],
                    "defaultPlayer": "cool" },
        "hidden": { "label": "Hidden", "offered": false, "capabilities": { "bend": true, "timbre": true },
                    "players": [ { "id": "warm", "value": "warm", "label": "Warm" } ], "defaultPlayer": "warm" }
      },
      "controls": [
        { "id": "vibrato", "field": "vibrato", "label": "Vibrato", "kind": "ratio", "requires": [ "vibrato" ] },
        { "id": "bend_depth", "field": "bend_depth", "label": "Bend Depth", "kind": "ratio", "requires": [ "bend" ] },
        { "id": "pressure_contour", "field": "pressure_envelope", "label": "Pressure", "kind": "ratio", "requires": [ "pressure" ] },
        { "id": "mpe_timbre_amount", "field": "mpe_timbre_amount", "label": "Timbre Amount", "kind": "ratio", "mpeOnly": true },
        { "id": "shine", "field": "shine", "label": "Shine", "kind": "ratio", "requires": [ "timbre" ] },
        { "id": "vibrato_onset", "field": "vibrato_onset", "label": "Vibrato Onset", "kind": "ms", "styleOwned": true,
          "requires": [ "vibrato" ] },
        { "id": "expression", "field": "expression", "label": "Expression", "kind": "ratio" }
      ],
      "lanes": [ { "id": "velocity", "label": "Velocity", "requires": "" },
                 { "id": "pressure", "label": "Pressure", "requires": "pressure" },
                 { "id": "pitch", "label": "Pitch", "requires": "bend" },
                 { "id": "timbre", "label": "Timbre", "requires": "timbre" } ]
    })";
}

// Defaults let callers name just the instrument when style and mode do not matter.
inline tw::Selection selectionOf (const juce::String& instrument, const juce::String& style = "warm",
                                  const juce::String& mode = "standard")
{
    // Fields not set here keep their default-constructed values, so overrides start as the default
    // Selection has them.
    tw::Selection selection;
    selection.instrument = instrument;
    selection.style = style;
    selection.midiMode = mode;
    return selection;
}

} // namespace tw::test
