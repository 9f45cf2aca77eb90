#pragma once

#include "processor/EditorHost.h"

namespace tw
{

// The bodies of the classic editor's handlers, as far as they concern the processor: each takes the host's
// current records and returns the new one (or runs the one command) so the component only adds the refresh.
namespace editorActions
{
// Instrument change: the style falls back to one the instrument offers, the MIDI mode to one it supports.
Selection withInstrument (const Manifest& manifest, const Selection& current, const juce::String& instrumentId);
Selection withStyle (const Selection& current, const juce::String& styleId);
Selection withMidiMode (const Selection& current, const juce::var& modeValue);

// Value change of a control, keyed by its field. In a plug-in the timbre row's "modulated" option switches the
// host-driven modulation on and stores the timbre as on; its other options switch the modulation off.
Selection withValue (EditorHost& host, const Selection& current, const juce::String& field, const juce::var& value);
Selection withoutValue (const Selection& current, const juce::String& field);

int tabIndexFor (const juce::String& tabId);
juce::String tabIdFor (int tabIndex);
ShellState withTab (const ShellState& current, const juce::String& tabId);
ShellState withAdvancedPage (const ShellState& current, int advancedPage);
ShellState withLanes (const ShellState& current, const juce::StringArray& lanes);
ShellState atDiagnostics (const ShellState& current);

// The output button asks the processor at click time, whatever its caption last showed.
juce::String outputCommand (EditorHost& host);

juce::String recordWhileRecordingText();
} // namespace editorActions

} // namespace tw
