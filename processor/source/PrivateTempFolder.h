#pragma once

#include <juce_core/juce_core.h>

namespace tw
{

// Where the processor keeps its temporary files (envelopes, imported, captured and re-timed
// sources): a folder only this user can enter, so other users can neither read the sources
// nor plant a file under a name we are about to use.
juce::File privateTempFolder();

// The folder <parent>/<name>, made with mode 0700 when missing. An existing one is taken only
// when it is a real folder (not a link) owned by this user; its mode is then tightened to 0700.
// Returns an empty File when that cannot be had.
juce::File claimPrivateFolder (const juce::File& parent, const juce::String& name);

// Creates a new empty file in <folder> named after <readableName> with a random part added before
// its extension ("zn4-retimed-42.mid" becomes "zn4-retimed-42-a1B2c3.mid"). The name is taken
// exclusively, so two instances or processes acting in the same millisecond never share a file.
// Returns an empty File when no file could be made.
juce::File createUniqueFile (const juce::File& folder, const juce::String& readableName);

} // namespace tw
