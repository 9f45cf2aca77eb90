#pragma once

#include "console/control/ConsoleUiState.h"
#include "console/control/ControlKey.h"
#include "console/resources/ConsoleSkin.h"
#include "processor/Manifest.h"

#include <optional>
#include <vector>

namespace tw::console
{

/** What a skin knob shows: a manifest control (none for the knob that shows the host's
    timbre modulation parameter), and the factor from the control's value to the knob's. */
struct KnobBinding
{
    const ControlSpec* control = nullptr;
    double displayScale = 1.0;
    bool unbound = false;
};

/** What the controller knows of the console's make-up. The default-state reader fills
    defaultState and resetOwners against the skin, which must be set first.
    The helpers read the manifest and skin only; a model without them answers empty. */
struct ConsoleModel
{
    const Manifest* manifest = nullptr;
    const ConsoleSkin* skin = nullptr;
    std::vector<KnobBinding> knobBindings;   // one per skin knob, same order
    ConsoleUiState defaultState;
    juce::Array<ControlKey> resetOwners;     // one per reset arrow of defaultState, same order

    /** The selection's override of a setting, else the style's default (void when none). */
    juce::var effectiveValue (const Selection& selection, const juce::String& setting) const;

    /** The value a knob shows (control value times display scale); none when the knob has
        no control or the setting is not a number. */
    std::optional<double> knobValue (int knob, const Selection& selection) const;

    /** The manifest control a chicken-head switch steps through, or none. */
    const ControlSpec* chickenControl (const juce::String& chickenId) const;

    /** The domain entry nearest to a value: numbers by distance (the first of equals wins),
        anything else by equal text; 0 when nothing matches. */
    static int nearestPosition (const ControlSpec& control, const juce::var& value);

    /** The setting a control changes and its reset arrow removes; empty when it has none. */
    juce::String controlFieldFor (ControlKey key) const;

    juce::StringArray instrumentOptions() const;
    juce::StringArray styleOptions (const juce::String& instrumentId) const;

    const KnobBinding* bindingOf (int knob) const;
};

/** The first manifest control with this id, or none. */
const ControlSpec* findControl (const Manifest* manifest, const juce::String& controlId);

} // namespace tw::console
