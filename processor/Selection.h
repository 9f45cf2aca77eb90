#pragma once

#include <juce_core/juce_core.h>

namespace tw
{

// Instrument, style, MIDI mode and the control overrides, keyed by each control's field.
struct Selection
{
    juce::String instrument { "synth_lead" };
    juce::String style { "fusion_lead" };
    juce::String midiMode { "standard" };
    juce::NamedValueSet overrides;
};

// What the editor shell remembers between sessions; saved with the processor state.
struct ShellState
{
    juce::String selectedTab { "perform" };
    juce::String advancedPage { "gesture" };
    int editorWidth = 0;
    int editorHeight = 0;
    juce::StringArray lanes { "velocity", "pitch" };
    bool timbreModulated = false;
};

} // namespace tw
