#pragma once

#include "console/control/ControlKey.h"

#include <juce_core/juce_core.h>

namespace tw::console
{

/** The help text of a console control, by its kind and skin id; empty when it has none. */
juce::String helpText (ControlKind kind, const juce::String& skinId);

} // namespace tw::console
