#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class Zn4RecordProcessor;

namespace tw::console
{

// The console editor when its skin loads and it binds to the UI manifest; nullptr otherwise, and
// the processor then opens the classic editor.
std::unique_ptr<juce::AudioProcessorEditor> createConsoleEditor (Zn4RecordProcessor& processor);

} // namespace tw::console
