/*
 * The header button is a Component and a TouchTarget that runs onClick on a pointer release or an
 * activation key. It draws a warning dot while warning is set, and focusRing follows the focus
 * through gained and lost.
 */
#pragma once

#include "editor/widgets/FocusRing.h"
#include "editor/widgets/TouchTarget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tw
{

// The header button that jumps to the diagnostics drawer; a dot warns of recorded messages.
class DiagnosticsButton : public juce::Component,
                          public TouchTarget
{
public:
    DiagnosticsButton();

    // Left empty, a click does nothing.
    std::function<void()> onClick;
    // Setting this does not repaint; the owner repaints.
    bool warning = false;

    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType cause) override { focusRing.gained (*this, cause); }
    void focusLost (FocusChangeType) override { focusRing.lost (*this); }
    void paint (juce::Graphics&) override;
    juce::String touchId() const override { return "diagnostics_jump"; }

    FocusRing focusRing;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DiagnosticsButton)
};

} // namespace tw
