#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace tw::test
{

// A mouse event at a position in the component's own coordinates, for calling its handlers
// directly on a component that is not on screen.
inline juce::MouseEvent mouseAt (juce::Component& component, float x, float y, juce::ModifierKeys mods = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, { x, y }, now, 1, false);
}

// Press and release at the same point: a tap.
inline void tap (juce::Component& component, float x, float y)
{
    component.mouseDown (mouseAt (component, x, y));
    component.mouseUp (mouseAt (component, x, y));
}

inline void tapCentre (juce::Component& component)
{
    tap (component, component.getWidth() * 0.5f, component.getHeight() * 0.5f);
}

// The component painted into an image of its own size.
inline juce::Image paintedImage (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

inline juce::uint32 argbAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getARGB();
}

} // namespace tw::test
