#include "console/native/ConsoleNativeViews.h"

namespace tw::console
{

namespace
{

juce::Rectangle<int> rounded (float x, float y, float w, float h)
{
    return { juce::roundToInt (x), juce::roundToInt (y), juce::roundToInt (w), juce::roundToInt (h) };
}

} // namespace

ConsoleNativeViews::ConsoleNativeViews (EditorHost&, const ConsoleText&, const NativeGeometry& geometry)
    : nativeGeometry (geometry)
{
    roll.setBounds (rounded (geometry.pianoRollX, geometry.pianoRollY, geometry.pianoRollW, geometry.pianoRollH));
    lanes.setBounds (rounded (geometry.ccLanesX, geometry.ccLanesY, geometry.ccLanesW, geometry.ccLanesH));
}

ConsoleNativeViews::~ConsoleNativeViews() = default;

bool ConsoleNativeViews::rebuild()
{
    return false;
}

} // namespace tw::console
