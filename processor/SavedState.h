#pragma once

#include "processor/Manifest.h"
#include "processor/Selection.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace tw
{

// The processor state as single-line XML: selectors, overrides, the editor shell and the host
// parameter's value (written only when it is not the default 0, so a default state reads as before).
juce::String savedStateText (const Selection& selection, const ShellState& shell, float timbreModulation = 0.0f);

// Starts from the defaults and takes from the text only what the manifest still knows;
// everything it leaves out becomes a note. A text the parser must not see (savedStateRefusal)
// leaves selection and shell untouched, adds its note and gives false. timbreModulation, when
// given, takes the saved parameter value; a state without one leaves it as it is, so the caller
// starts it at the default.
bool restoreSavedState (const juce::String& text, const Manifest& manifest,
                        Selection& selection, ShellState& shell, juce::StringArray& notes,
                        float* timbreModulation = nullptr);

// The bytes of a file picked to load a state from, or nothing when it holds no saved state: it is not
// a regular file, cannot be read, or its text has no XML element, has a root other than the state's
// or is one the parser must not see. A host's bytes are not judged so: it gets restoreSavedState's notes.
std::optional<juce::MemoryBlock> readSavedStateFile (const juce::File& file);

} // namespace tw
