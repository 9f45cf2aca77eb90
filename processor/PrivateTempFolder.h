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

} // namespace tw
