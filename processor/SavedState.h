#pragma once

#include "processor/Manifest.h"
#include "processor/Selection.h"

#include <juce_core/juce_core.h>

namespace tw
{

// The processor state as single-line XML: selectors, overrides and the editor shell.
juce::String savedStateText (const Selection& selection, const ShellState& shell);

// Starts from the defaults and takes from the text only what the manifest still knows;
// everything it leaves out becomes a note. A text the parser must not see (savedStateRefusal)
// leaves selection and shell untouched, adds its note and gives false.
bool restoreSavedState (const juce::String& text, const Manifest& manifest,
                        Selection& selection, ShellState& shell, juce::StringArray& notes);

} // namespace tw
