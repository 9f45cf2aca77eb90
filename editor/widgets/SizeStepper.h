/*
 * Declares the header's pair of size step buttons, captioned "-" and "+", and the component that
 * lays them out and reports a step through onStep with an integer direction. Each StepButton is a
 * keyboard-focusable touch target that takes mouse releases and key presses, and its FocusRing is
 * told of every focus gain, with its cause, and every focus loss.
 */
#pragma once

#include "editor/widgets/FocusRing.h"
#include "editor/widgets/TouchTarget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tw
{

// The header's "-" and "+" that step the editor window's size.
class SizeStepper : public juce::Component
{
public:
    class StepButton : public juce::Component,
                       public TouchTarget
    {
    public:
        StepButton (const juce::String& idToUse, const juce::String& captionToUse);

        std::function<void()> onClick;
        juce::String id;
        juce::String caption;

        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        bool keyPressed (const juce::KeyPress&) override;
        void focusGained (FocusChangeType cause) override { focusRing.gained (*this, cause); }
        void focusLost (FocusChangeType) override { focusRing.lost (*this); }
        // Prefixes the id, so the smaller button answers to "size:size_smaller".
        juce::String touchId() const override { return "size:" + id; }

        FocusRing focusRing;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepButton)
    };

    SizeStepper();

    std::function<void (int)> onStep;
    StepButton smallerButton { "size_smaller", "-" };
    StepButton largerButton { "size_larger", "+" };

    void resized() override;

private:
    void step (int direction);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SizeStepper)
};

} // namespace tw
