#pragma once

#include "processor/Selection.h"

#include <juce_core/juce_core.h>

namespace tw
{

// The one-line JSON request the helper reads on its standard input.
struct Envelope
{
    bool ok = false;
    juce::String text;  // the whole file, when ok
    juce::String error; // the user text, when not
};

// Builds the envelope for a source file, the selection and the MIDI mode. Every text is
// escaped as JSON so that no value can end its string early and add members of its own;
// a number that is not finite is refused, since JSON has no way to write it, and so is an
// integer beyond 32 bits, which the request cannot carry.
Envelope buildEnvelope (const juce::String& sourcePath, const Selection& selection, const juce::String& midiMode);

// "zn4-<mode>-<milliseconds>.json".
juce::String envelopeFileName (const juce::String& midiMode, juce::int64 millisecondsSince1970);

// The player the engine is asked for: the piano styles of the exact pass play as "neutral".
juce::String playerForStyle (const juce::String& styleId);

// text between double quotes, with quotes, backslashes and control characters escaped.
juce::String quotedJson (const juce::String& text);

} // namespace tw
