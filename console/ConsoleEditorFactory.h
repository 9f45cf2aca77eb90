#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class Zn4RecordProcessor;

namespace tw::console
{

/** The console editor for the processor, or null when the console cannot be shown: the
    embedded skin did not load (tried once per process), or this console did not bind to
    the processor's UI manifest. The caller then builds the classic editor. */
std::unique_ptr<juce::AudioProcessorEditor> createConsoleEditor (Zn4RecordProcessor& processor);

} // namespace tw::console
