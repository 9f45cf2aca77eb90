#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw
{

// The classic editor's palette: every colour it draws is named here.
namespace colours
{
    constexpr juce::uint32 background   = 0xFF1A1C1F;
    constexpr juce::uint32 face         = 0xFF121417;
    constexpr juce::uint32 dark         = 0xFF0D0F11;
    constexpr juce::uint32 idleOutline  = 0xFF34383D;
    constexpr juce::uint32 card         = 0xFF23262A;
    constexpr juce::uint32 accent       = 0xFFFF5722;
    constexpr juce::uint32 accentDeep   = 0xFF8C3418;
    constexpr juce::uint32 focus        = 0xFFFFB300;
    constexpr juce::uint32 confirm      = 0xFF4CAF50;
    constexpr juce::uint32 bright       = 0xFFE8EAED;
    constexpr juce::uint32 normal       = 0xFF9AA0A6;
    constexpr juce::uint32 dim          = 0xFF6B7075;
    constexpr juce::uint32 disabled     = 0xFF5F6368;
    constexpr juce::uint32 white        = 0xFFFFFFFF;
    constexpr juce::uint32 whiteKey     = 0xFFD4D7DB;
    constexpr juce::uint32 blackKey     = 0xFF15171A;
    constexpr juce::uint32 sourceNote   = 0xFF8B9099;
    constexpr juce::uint32 blackKeyRow  = 0x18FFFFFF;
    constexpr juce::uint32 barLine      = 0x33FFFFFF;
    constexpr juce::uint32 playhead     = 0xD9FFFFFF;
    constexpr juce::uint32 selectedDisabled = 0x598C3418;
}

// The colour of an expression lane, shared by the roll's curves and the lane toggles.
juce::Colour laneColour (const juce::String& laneId);

// The five text fonts, all in JUCE's default typeface.
juce::Font titleFont();   // 26 bold
juce::Font headingFont(); // 15 bold
juce::Font buttonFont();  // 14 bold
juce::Font bodyFont();    // 14 plain
juce::Font smallFont();   // 13 plain

// Card behind the selector panel and the workflow bar; a non-empty title gets a dot and a heading.
void paintCard (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title);

// The ring a focusable widget draws round the area while the keyboard has brought it the focus: the focus colour,
// 1.5 px wide with 4 px corners.
void paintFocusRing (juce::Graphics& g, juce::Rectangle<float> area);

// Whether the component and every parent are enabled: the widgets' test before acting or drawing lit.
bool enabledWithParents (const juce::Component& component);

// A release counts only inside the widget: the integer position within 0..width-1, 0..height-1.
bool releasedInside (const juce::Component& component, const juce::MouseEvent& event);

// Takes the keyboard focus when the widget is on screen; a hidden widget cannot hold it.
void takeFocus (juce::Component& component);

// Space or Return without shift, control, alt or command: the keyboard's click.
bool isPlainActivationKey (const juce::KeyPress& key);

} // namespace tw
