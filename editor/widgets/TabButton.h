/*
 * Declares a focusable tab with an id and a label, callbacks for a click and for an arrow move of
 * -1 or +1, and a selected flag that its owner sets and paint reads.
 */
#pragma once

#include "editor/widgets/FocusRing.h"
#include "editor/widgets/TouchTarget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tw
{

// One of the editor's top-level tabs; clicks, Space/Return and the arrow keys drive it.
class TabButton : public juce::Component,
                  public TouchTarget
{
public:
    TabButton (const juce::String& idToUse, const juce::String& labelToUse);

    std::function<void()> onClick;
    std::function<void (int)> onMove;
    juce::String id;
    juce::String label;
    bool selected = false;

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType cause) override { focusRing.gained (*this, cause); }
    void focusLost (FocusChangeType) override { focusRing.lost (*this); }
    // With an id of "notes", the touch id would be "tab:notes".
    juce::String touchId() const override { return "tab:" + id; }

    FocusRing focusRing;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabButton)
};

} // namespace tw
