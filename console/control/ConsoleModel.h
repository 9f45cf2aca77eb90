#pragma once

#include "console/control/ConsoleUiState.h"
#include "console/control/ControlKey.h"
#include "console/resources/ConsoleSkin.h"
#include "processor/Manifest.h"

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
    defaultState and resetOwners against the skin, which must be set first. */
struct ConsoleModel
{
    const Manifest* manifest = nullptr;
    const ConsoleSkin* skin = nullptr;
    std::vector<KnobBinding> knobBindings;   // one per skin knob, same order
    ConsoleUiState defaultState;
    juce::Array<ControlKey> resetOwners;     // one per reset arrow of defaultState, same order
};

} // namespace tw::console
