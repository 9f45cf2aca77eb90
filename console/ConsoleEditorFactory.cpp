/*
 * Builds the console editor over the shared skin and returns nullptr when that skin failed to load
 * or the built view reports itself unusable, leaving the caller to fall back.
 */
#include "console/ConsoleEditorFactory.h"

#include "console/TwConsolePluginEditor.h"
#include "console/resources/ConsoleSkin.h"

namespace tw::console
{

std::unique_ptr<juce::AudioProcessorEditor> createConsoleEditor (Zn4RecordProcessor& processor)
{
    const juce::SharedResourcePointer<SharedConsoleSkin> skin;

    if (! skin->outcome.loaded)
        return nullptr;

    auto editor = std::make_unique<TwConsolePluginEditor> (processor, skin);

    if (! editor->getView().isUsable())
        return nullptr;

    return editor;
}

} // namespace tw::console
