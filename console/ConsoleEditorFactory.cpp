#include "console/ConsoleEditorFactory.h"

#include "console/TwConsolePluginEditor.h"
#include "console/resources/ConsoleSkin.h"

namespace tw::console
{

std::unique_ptr<juce::AudioProcessorEditor> createConsoleEditor (Zn4RecordProcessor& processor)
{
    if (! loadSharedSkinOnce().loaded)
        return nullptr;

    auto editor = std::make_unique<TwConsolePluginEditor> (processor, ConsoleSkin::shared());

    if (! editor->getView().isUsable())
        return nullptr;

    return editor;
}

} // namespace tw::console
