#pragma once

#include "editor/widgets/TouchTarget.h"
#include "processor/Manifest.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tw
{

// A box showing the chosen entry; a tap opens a popup menu of touch-sized items.
class TouchDropdown : public juce::Component,
                      public TouchTarget
{
public:
    explicit TouchDropdown (const juce::String& idToUse);

    std::function<void (juce::String)> onChange;
    juce::String id;
    juce::String selectedId;
    juce::Array<DomainEntry> items;
    juce::Array<DomainEntry> allItems; // only to name a selected id that items lacks
    bool inset = false;

    // The text in the box: the label from items, else from allItems, else the bare id.
    juce::String caption() const;
    // Applies a menu result. The ids are those the menu was built from: an entry that is gone
    // from items by now (the manifest changed while the menu was open) is not chosen.
    void menuChosen (int result, const juce::StringArray& offeredIds);

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    juce::String touchId() const override { return "dropdown:" + id; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TouchDropdown)
};

} // namespace tw
