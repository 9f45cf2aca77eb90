#pragma once

#include "processor/perform/Envelope.h"
#include "processor/perform/HelperProcess.h"
#include "processor/perform/HelperReply.h"

#include <string>

namespace tw::bench
{

// The bundle's engine's reply to a Perform of `source` with `selection`, through its own launcher as
// Perform runs it; empty when the launcher could not be started.
inline std::string engineReply (const juce::File& contents, const juce::File& source, const tw::Selection& selection)
{
    const auto envelope = tw::buildEnvelope (source.getFullPathName(), selection, selection.midiMode);
    const juce::TemporaryFile request (".json");
    request.getFile().replaceWithText (envelope.text, false, false, nullptr);
    tw::HelperProcess helper;
    if (! helper.start ({ contents.getChildFile ("Helpers/BrisvaleZn4Launcher").getFullPathName(), request.getFile().getFullPathName() }))
        return {};
    return helper.readAllAndWait (600000, tw::largestReplyBytes).output;
}

} // namespace tw::bench
