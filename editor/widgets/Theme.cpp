/*
 * Implements the shared look and the small input helpers the widgets use: fixed fonts, lane
 * colours, the card and focus ring painters, and tests for enablement, for a release inside a
 * widget and for the plain activation key.
 */
#include "editor/widgets/Theme.h"

namespace tw
{

juce::Font titleFont()   { return juce::Font (26.0f, juce::Font::bold); }
juce::Font headingFont() { return juce::Font (15.0f, juce::Font::bold); }
juce::Font buttonFont()  { return juce::Font (14.0f, juce::Font::bold); }
juce::Font bodyFont()    { return juce::Font (14.0f, juce::Font::plain); }
juce::Font smallFont()   { return juce::Font (13.0f, juce::Font::plain); }

juce::Colour laneColour (const juce::String& laneId)
{
    if (laneId == "velocity") return juce::Colour (0xFFFF7043);
    if (laneId == "cc11")     return juce::Colour (0xFF66BB6A);
    if (laneId == "pressure") return juce::Colour (0xFF42A5F5);
    if (laneId == "pitch")    return juce::Colour (0xFFAB47BC);
    if (laneId == "timbre")   return juce::Colour (0xFFFFCA28);
    // Any lane id not listed above gets the normal text colour.
    return juce::Colour (colours::normal);
}

void paintCard (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title)
{
    const auto x = (float) area.getX(), y = (float) area.getY();
    const auto w = (float) area.getWidth(), h = (float) area.getHeight();
    g.setColour (juce::Colour (colours::card));
    g.fillRoundedRectangle (x, y, w, h, 6.0f);
    g.setColour (juce::Colour (colours::idleOutline));
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), 6.0f, 1.0f);

    // An untitled card is only the filled, outlined rectangle; a title adds an accent dot and an
    // upper-case heading in a 34 px strip at the top.
    if (title.isEmpty())
        return;

    g.setColour (juce::Colour (colours::accent));
    g.fillEllipse (x + 12.0f, y + 13.0f, 8.0f, 8.0f);
    g.setColour (juce::Colour (colours::normal));
    g.setFont (headingFont());
    g.drawText (title.toUpperCase(), juce::Rectangle<float> (x + 28.0f, y, juce::jmax (w - 28.0f, 0.0f), 34.0f),
                juce::Justification::centredLeft, false);
}

void paintFocusRing (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour (juce::Colour (colours::focus));
    g.drawRoundedRectangle (area, 4.0f, 1.5f);
}

bool enabledWithParents (const juce::Component& component)
{
    return component.isEnabled(); // JUCE's isEnabled already asks every parent
}

bool releasedInside (const juce::Component& component, const juce::MouseEvent& event)
{
    // Positions are relative to the component, so on a 100 px wide widget x = 99 is inside and x =
    // 100 is not.
    const auto x = event.x, y = event.y;
    return x >= 0 && y >= 0 && x < component.getWidth() && y < component.getHeight();
}

void takeFocus (juce::Component& component)
{
    // A widget that is not showing is left without focus rather than being asked to grab it.
    if (component.isShowing())
        component.grabKeyboardFocus();
}

bool isPlainActivationKey (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    const auto mods = key.getModifiers();
    // Any held modifier disqualifies the key, so a combination such as shift+Space is not read as
    // a click.
    const bool anyModifier = mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown();
    return ! anyModifier && (code == juce::KeyPress::spaceKey || code == juce::KeyPress::returnKey);
}

} // namespace tw
