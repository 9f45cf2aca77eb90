#pragma once

#include "processor/Zn4RecordProcessor.h"

namespace tw::test
{

// A Perform that returns its final text, as a user reads it once the result is in: the message loop
// runs until the worker's result has been installed. Call on the message thread.
inline juce::String performAndWait (Zn4RecordProcessor& processor, const juce::String& midiMode)
{
    const auto finishedBefore = processor.performsFinished;
    const auto text = processor.perform (midiMode);
    while (processor.isPerforming())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return processor.performsFinished != finishedBefore ? processor.lastPerformResult : text;
}

} // namespace tw::test
