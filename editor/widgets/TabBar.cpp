/*
 * Builds one TabButton per id and label, lays the buttons out in equal slots, and passes a chosen
 * id on through onTabSelected; nothing here sets a button's selected flag.
 */
#include "editor/widgets/TabBar.h"

#include "editor/widgets/Theme.h"
#include "editor/widgets/WidgetLayout.h"

namespace tw
{

void TabBar::setTabs (const juce::StringArray& ids, const juce::StringArray& labels)
{
    // Deletes the old buttons from the last index down before the new ones are made.
    for (int i = buttons.size(); --i >= 0;)
        buttons.remove (i);
    buttons.clear (true);

    const int n = ids.size();
    for (int i = 0; i < n; ++i)
    {
        auto* button = buttons.add (new TabButton (ids[i], labels[i]));
        // The id is captured by value, so the lambda does not depend on the arrays passed in.
        button->onClick = [this, id = ids[i]] { select (id); };
        button->onMove = [this, i, n] (int step)
        {
            // Wraps in both directions: with n = 4, step -1 from i = 0 gives ((-1 % 4) + 4) % 4 =
            // 3, the last tab.
            const int target = ((i + step) % n + n) % n;
            if (auto* reached = buttons[target])
            {
                takeFocus (*reached);
                reached->focusRing.reachedByKeyboard (*reached);
                select (reached->id);
            }
        };
        addAndMakeVisible (button);
    }
    resized();
}

void TabBar::select (const juce::String& id)
{
    if (auto handler = onTabSelected)
        handler (id);
}

void TabBar::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    g.setColour (juce::Colour (colours::face));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 5.0f);
    g.setColour (juce::Colour (colours::idleOutline));
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), 5.0f, 1.0f);
}

void TabBar::resized()
{
    const auto slots = equalSlots (getWidth(), getHeight(), buttons.size());
    for (size_t i = 0; i < slots.size(); ++i)
        buttons[(int) i]->setBounds (slots[i]);
}

} // namespace tw
