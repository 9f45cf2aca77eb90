#pragma once

#include "console/ConsoleBinding.h"
#include "console/native/ConsoleLaneView.h"
#include "console/native/ConsoleRollView.h"
#include "console/resources/ConsoleText.h"
#include "processor/EditorHost.h"

namespace tw::console
{

/** The roll and lane views at their places on the canvas. They draw nothing of their own
    yet: the plaque's recesses show through. */
class ConsoleNativeViews
{
public:
    ConsoleNativeViews (EditorHost& host, const ConsoleText& text, const NativeGeometry& geometry);
    virtual ~ConsoleNativeViews();

    /** Whether anything the views show changed since the last call. */
    bool rebuild();

    ConsoleRollView roll;
    ConsoleLaneView lanes;

private:
    NativeGeometry nativeGeometry;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConsoleNativeViews)
};

} // namespace tw::console
