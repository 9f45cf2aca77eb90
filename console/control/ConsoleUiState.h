#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tw::console
{

struct KnobState
{
    juce::Rectangle<float> circle;
    float angle = 0.0f;   // degrees clockwise from 12 o'clock
    bool pointerVisible = false;
    bool dead = false;
    juce::String label, value, value2;
};

struct SelectorState
{
    juce::Rectangle<float> circle;
    float angle = 0.0f;
    bool dead = false;
};

/** A toggle (rect is its plate) or a chicken-head switch (rect is its square). */
struct SwitchState
{
    juce::Rectangle<float> rect;
    int pos = 0;
    bool dead = false;
};

struct ButtonState
{
    juce::Rectangle<float> rect;
    bool dead = false;
    bool pressed = false;
    bool hidden = false;
    juce::String text, cls;
};

struct LcdState
{
    juce::Rectangle<float> rect;
    juce::String cls, text;
};

struct LampState
{
    juce::String cls;
    juce::Rectangle<float> rect;
    float opacity = 0.0f;
    bool glow = false;
    bool dead = false;
};

struct OverlayState
{
    int lamp = 0;   // the skin's lamp overlay shown, counted from 1
    juce::Rectangle<float> rect;
};

struct ResetState
{
    juce::Rectangle<float> rect;
    bool visible = false;
    bool dead = false;
};

/** Everything on the console panel that changes at run time. Entry i of knobs, selectors,
    toggles, chickens, buttons and lcds belongs to entry i of the skin array of that kind;
    lamps, overlays and resets are placed by their own rects. */
struct ConsoleUiState
{
    juce::String stateName;
    juce::String description;
    juce::Array<KnobState> knobs;
    juce::Array<SelectorState> selectors;
    juce::Array<SwitchState> toggles;
    juce::Array<SwitchState> chickens;
    juce::Array<ButtonState> buttons;
    juce::Array<LcdState> lcds;
    juce::Array<LampState> lamps;
    juce::Array<OverlayState> overlays;
    juce::Array<ResetState> resets;
    int logScroll = 0;   // lines the diagnostics log is scrolled back from its newest
};

} // namespace tw::console
