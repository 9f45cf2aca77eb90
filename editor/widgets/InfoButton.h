/*
 * Declares the info button. Its owner sets onClick and active, and paint draws the circle in the
 * accent colour while active and dim otherwise. Its touch id is the id prefixed with "info:".
 */
#pragma once

#include "editor/widgets/FocusRing.h"
#include "editor/widgets/TouchTarget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tw
{

// The circular "i" beside the style that opens the info panel.
class InfoButton : public juce::Component,
                   public TouchTarget
{
public:
    explicit InfoButton (const juce::String& idToUse);

    std::function<void()> onClick;
    juce::String id;
    bool active = false;

    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    // Both focus changes go through focusRing, which records the cause and repaints.
    void focusGained (FocusChangeType cause) override { focusRing.gained (*this, cause); }
    void focusLost (FocusChangeType) override { focusRing.lost (*this); }
    void paint (juce::Graphics&) override;
    juce::String touchId() const override { return "info:" + id; }

    // Public, so an owner that moves focus with the arrow keys can call reachedByKeyboard on it.
    FocusRing focusRing;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoButton)
};

} // namespace tw
