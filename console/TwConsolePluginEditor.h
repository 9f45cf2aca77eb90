#pragma once

#include "console/ConsoleEditorView.h"
#include "editor/shell/XQueueDrain.h"
#include "processor/ProcessorHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

class Zn4RecordProcessor;

namespace tw::console
{

/** The plug-in editor that shows the console: the host interface, one console view, and a
    125 ms timer that polls the processor and refreshes the console. Its size follows the
    view's scale step; the host may not resize it. */
class TwConsolePluginEditor final : public juce::AudioProcessorEditor,
                                    private juce::Timer
{
public:
    /** The editor keeps the skin it shows for as long as it is open. */
    TwConsolePluginEditor (Zn4RecordProcessor& processorToUse, const juce::SharedResourcePointer<SharedConsoleSkin>& skin);
    ~TwConsolePluginEditor() override;

    void resized() override;

    /** Sets the editor to the view's wanted size; keeps the step when the host granted that
        size, else takes the view back to the last step the host granted. */
    void onHostResized (int width, int height);

    ConsoleEditorView& getView() noexcept { return view; }

private:
    void timerCallback() override;

    Zn4RecordProcessor& processor;
    const juce::SharedResourcePointer<SharedConsoleSkin> sharedSkin;
    ProcessorHost host;
    ConsoleEditorView view;
    const juce::SharedResourcePointer<XQueueDrain> xQueueDrain;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TwConsolePluginEditor)
};

} // namespace tw::console
