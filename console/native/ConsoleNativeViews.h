#pragma once

#include "console/ConsoleBinding.h"
#include "console/native/ConsoleLaneModel.h"
#include "console/native/ConsoleLaneView.h"
#include "console/native/ConsoleRollView.h"
#include "console/resources/ConsoleText.h"
#include "processor/EditorHost.h"

#include <juce_events/juce_events.h>

namespace tw::console
{

/** The roll and lane views at their places on the canvas and the model they share. Its timer
    moves the playhead, repainting only the strips it leaves and enters, and looks for new
    content every fourth tick. */
class ConsoleNativeViews : public juce::Timer
{
public:
    ConsoleNativeViews (EditorHost& host, const ConsoleText& text, const NativeGeometry& geometry);
    ~ConsoleNativeViews() override;

    /** Whether anything the views show changed since the last call. */
    bool rebuild();

    void timerCallback() override;

    NativeGeometry geometry;
    ConsoleLaneModel model;
    ConsoleRollView roll;
    ConsoleLaneView lanes;
    double lastPlayhead = -1.0;
    int tickCount = 0;

private:
    EditorHost& editorHost;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConsoleNativeViews)
};

} // namespace tw::console
