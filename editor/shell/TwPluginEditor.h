#pragma once

#include "editor/shell/EditorSizing.h"
#include "editor/shell/TwEditor.h"
#include "editor/shell/XQueueDrain.h"
#include "processor/ProcessorHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

class Zn4RecordProcessor;

namespace tw
{

// The classic editor as the processor's editor window: sizing, size steps and the 125 ms poll.
class TwPluginEditor : public juce::AudioProcessorEditor,
                       private juce::Timer
{
public:
    explicit TwPluginEditor (Zn4RecordProcessor& processorToUse);
    ~TwPluginEditor() override;

    Zn4RecordProcessor& processor;
    ProcessorHost host;
    TwEditor editor;
    juce::String changeSignature;

    void stepEditorSize (int step);
    void updateSizeButtons();
    int minimumWidth() const;
    // The primary display's user area, none without a display.
    static editorSizing::Display primaryDisplay();

    void resized() override;

private:
    void timerCallback() override;

    // Shows the tooltips of the editor's widgets, such as a diagnostics line too long for the drawer. None in the
    // program, whose window has one for its title bar and the editor alike: two would draw every tip twice.
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    const juce::SharedResourcePointer<XQueueDrain> xQueueDrain;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TwPluginEditor)
};

} // namespace tw
