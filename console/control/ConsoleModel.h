#pragma once

#include "console/resources/ConsoleSkin.h"
#include "console/control/ConsoleUiState.h"
#include "console/control/ControlKey.h"

namespace tw::console
{

/** What the controller knows of the console's make-up. The default-state reader fills
    defaultState and resetOwners against the skin, which must be set first. */
struct ConsoleModel
{
    const ConsoleSkin* skin = nullptr;
    ConsoleUiState defaultState;
    juce::Array<ControlKey> resetOwners;   // one per reset arrow of defaultState, same order
};

} // namespace tw::console
