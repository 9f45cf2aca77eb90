#pragma once

#include "processor/DiagnosticsSnapshot.h"

#include <juce_graphics/juce_graphics.h>

namespace tw
{

struct StatusFacts
{
    juce::String statusText; // the editor's own: the last command's answer
    bool armed = false;
    bool stale = false;
    bool capturing = false;
    juce::String sendStatus;
    juce::StringArray restoreNotes;
    bool performing = false;
    juce::String missingOutputNote; // armed in the program with no MIDI output open
    juce::String missingInputNote;  // recording in the program with no MIDI input open
};

struct StatusMessage
{
    juce::String text;
    juce::Colour colour;
};

namespace statusColours
{
const juce::Colour amber { 0xffffb300 };
const juce::Colour green { 0xff4caf50 };
const juce::Colour deepOrange { 0xffff5722 };
} // namespace statusColours

// The one message at the foot of the editor. The editor's own answer wins while it stands, with the processor's
// "disarm" and "stop recording" refusals turned into short instructions; then sending (or, with no MIDI output,
// where to choose one), a running Perform, staleness, recording (or, with no MIDI input, where to choose one), the
// send state and the restore notes, in that order.
StatusMessage statusMessage (const StatusFacts& facts);

// The diagnostics drawer's texts.
juce::String transitionsText (const DiagnosticsSnapshot& diagnostics);
juce::String countsLine (const DiagnosticsSnapshot& diagnostics);
juce::String messagesSummary (const DiagnosticsSnapshot& diagnostics);

// Whether a message line is a warning or an error. The record also logs what went well: commands that were
// accepted, the piano pass's outcome and the import's normalisation; those are not.
bool isWarningLine (const juce::String& line);
// The diagnostics button's dot: some recent message is a warning or an error.
bool hasWarnings (const DiagnosticsSnapshot& diagnostics);

} // namespace tw
