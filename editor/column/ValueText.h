#pragma once

#include "processor/Manifest.h"

#include <juce_core/juce_core.h>

namespace tw
{

// The text a control row shows beside its caption for the control's current value
// (an override, a style default, or void when neither exists).
juce::String controlValueText (const ControlSpec& spec, const juce::var& value, const juce::String& instrumentDefaultLabel);

// The timbre row of a plug-in offers a third, host-driven option; its text says which of the three is chosen.
juce::String timbreValueText (const juce::var& value, bool modulated);

// The live readout of the host's timbre modulation (-1..1) while the timbre row is modulated.
int modulationPercent (float modulation);
juce::String modulationReadoutText (int percent);

// What a slider move stores: whole numbers for controls counted in steps, the plain number otherwise.
juce::var sliderValueFor (const ControlSpec& spec, double value);

} // namespace tw
