/*
 * Implements the dropdown. A release inside an enabled box opens an asynchronous popup of the
 * items with the selected one ticked. A chosen entry that is still in items becomes selectedId and
 * is reported through onChange.
 */
#include "editor/widgets/TouchDropdown.h"

#include "editor/widgets/LabelFit.h"
#include "editor/widgets/Theme.h"

namespace tw
{

TouchDropdown::TouchDropdown (const juce::String& idToUse) : id (idToUse) {}

juce::String TouchDropdown::caption() const
{
    for (auto& entry : items)
        if (entry.id == selectedId)
            return entry.label;
    for (auto& entry : allItems)
        if (entry.id == selectedId)
            return entry.label;
    return selectedId;
}

void TouchDropdown::menuChosen (int result, const juce::StringArray& offeredIds)
{
    // Menu item ids start at 1, a result of 0 means the menu was dismissed, and a result beyond
    // the offered ids is ignored.
    if (result <= 0 || result > offeredIds.size())
        return;

    const auto& chosen = offeredIds[result - 1];
    if (indexOfOption (items, chosen) < 0)
        return;

    selectedId = chosen;
    repaint();
    if (auto handler = onChange)
        handler (chosen);
}

void TouchDropdown::mouseUp (const juce::MouseEvent& e)
{
    if (! enabledWithParents (*this) || ! releasedInside (*this, e))
        return;

    juce::PopupMenu menu;
    juce::StringArray offeredIds;
    for (int i = 0; i < items.size(); ++i)
    {
        auto& entry = items.getReference (i);
        // Item id i + 1 maps back to offeredIds[i] in menuChosen.
        menu.addItem (i + 1, entry.label, true, entry.id == selectedId);
        offeredIds.add (entry.id);
    }

    auto options = juce::PopupMenu::Options()
                       .withTargetComponent (this)
                       .withMinimumWidth (getWidth())
                       .withStandardItemHeight (44);
    // The SafePointer drops the result if the dropdown is deleted while the menu is open; the
    // offered ids are captured by copy.
    juce::Component::SafePointer<TouchDropdown> safe (this);
    menu.showMenuAsync (options, [safe, offeredIds] (int result)
    {
        if (auto* dropdown = safe.getComponent())
            dropdown->menuChosen (result, offeredIds);
    });
}

void TouchDropdown::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // An inset box leaves 5 px above and below instead of 2.
    const int d = inset ? 5 : 2;
    const int H = juce::jmax (h - 2 * d, 0);
    const bool enabled = enabledWithParents (*this);

    g.setColour (juce::Colour (colours::face));
    g.fillRoundedRectangle (0.0f, (float) d, (float) juce::jmax (w, 0), (float) H, 4.0f);
    g.setColour (juce::Colour (colours::idleOutline));
    g.drawRoundedRectangle (0.5f, (float) d + 0.5f, (float) juce::jmax (w - 1, 0), (float) juce::jmax (H - 1, 0), 4.0f, 1.0f);

    // At width 200, a = 176 and b = 20, so the caption gets 156 px from x = 12 and the chevron
    // centres at x = 178; below 24 px, both a and b are 0.
    const int W2 = juce::jmax (w, 24);
    const int a = W2 - 24;
    const int b = juce::jmin (a, 20);
    g.setColour (juce::Colour (enabled ? colours::bright : colours::disabled));
    drawLabel (g, caption(), headingFont(), juce::Rectangle<float> (12.0f, (float) d, (float) (a - b), (float) H), juce::Justification::centredLeft);

    const float cx = (float) (W2 - b - 12 + b / 2);
    const float cy = (float) (d + H / 2);
    juce::Path chevron;
    chevron.startNewSubPath (cx - 5.0f, cy - 2.0f);
    chevron.lineTo (cx, cy + 3.0f);
    chevron.lineTo (cx + 5.0f, cy - 2.0f);
    g.setColour (juce::Colour (enabled ? colours::normal : colours::disabled));
    g.strokePath (chevron, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

} // namespace tw
