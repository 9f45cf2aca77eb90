/*
 * Shows the console view as the plug-in editor. The constructor picks the first scale step from
 * the main display and routes the view's size requests to onHostResized, which keeps a step only
 * once the editor really has that step's size. A 125 ms timer pulls tempo and send state from the
 * processor and refreshes the console's controller.
 */
#include "console/TwConsolePluginEditor.h"

#include "console/ConsoleScaleSteps.h"
#include "processor/Zn4RecordProcessor.h"

namespace tw::console
{

TwConsolePluginEditor::TwConsolePluginEditor (Zn4RecordProcessor& processorToUse,
                                              const juce::SharedResourcePointer<SharedConsoleSkin>& skinToHold)
    : juce::AudioProcessorEditor (processorToUse),
      processor (processorToUse),
      sharedSkin (skinToHold),
      host (processorToUse),
      view (host, sharedSkin->skin)
{
    const auto& skin = sharedSkin->skin;
    addAndMakeVisible (view);
    setResizable (false, false);
    view.onSizeWanted = [this] (int width, int height) { onHostResized (width, height); };

    view.setScaleIndex (ConsoleScaleSteps::initialIndex (ConsoleScaleSteps::mainDisplayUserArea(),
                                                         skin.logicalWidth, skin.logicalHeight));
    startTimer (125);
}

TwConsolePluginEditor::~TwConsolePluginEditor()
{
    stopTimer();
}

void TwConsolePluginEditor::resized()
{
    // The view's size comes from its scale step alone; a host that resizes us only moves it home.
    view.setBounds (0, 0, view.getWidth(), view.getHeight());
}

void TwConsolePluginEditor::onHostResized (int width, int height)
{
    setSize (width, height);

    const auto wanted = view.sizeForScaleIndex (view.getScaleIndex());

    // A step counts as accepted only when the editor's size equals that step's size; any other
    // size takes the view back to its last accepted step.
    if (getWidth() == wanted.x && getHeight() == wanted.y)
    {
        view.acceptScale();
        return;
    }

    if (view.getAcceptedScaleIndex() != view.getScaleIndex())
        view.revertToAcceptedScale();
}

void TwConsolePluginEditor::timerCallback()
{
    processor.refreshTempo();
    processor.pollSendState();
    view.getController().refresh();
}

} // namespace tw::console
