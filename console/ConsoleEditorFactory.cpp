#include "console/ConsoleEditorFactory.h"

namespace tw::console
{

// The console is not usable yet: every editor is the classic one.
std::unique_ptr<juce::AudioProcessorEditor> createConsoleEditor (Zn4RecordProcessor&)
{
    return nullptr;
}

} // namespace tw::console
