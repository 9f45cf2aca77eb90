#pragma once

#include "console/resources/ConsoleResources.h"

#include <juce_graphics/juce_graphics.h>

#include <map>

namespace tw::console
{

struct SkinSpriteInfo
{
    juce::String file;
    bool hasThreeSlice = false;
    float sliceLeft = 0.0f, sliceRight = 0.0f;
    bool hasNineSlice = false;
    float nineLeft = 0.0f, nineRight = 0.0f, nineTop = 0.0f, nineBottom = 0.0f;
};

/** A lamp overlay (sprite is an image path) or a separator (sprite is a sprite name). */
struct SkinItem
{
    juce::String id, sprite;
    float x = 0.0f, y = 0.0f;
};

struct SkinBox
{
    juce::String id, sprite;
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
};

struct SkinLcd
{
    juce::String id, sprite;
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    float lineHeight = 0.0f;
};

/** sprite is the variant word: the images are "btn_" + variant + "_idle" / "_pressed". */
struct SkinButton
{
    juce::String id, sprite;
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    bool hasIcon = false;
    float iconX = 0.0f, iconY = 0.0f;
};

struct SkinResetArrow
{
    bool present = false;
    float x = 0.0f, y = 0.0f;
};

/** A toggle (box = plate) or a chicken-head switch (box = its square). */
struct SkinSwitch
{
    juce::String id;
    juce::StringArray sprites;
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    SkinResetArrow resetArrow;
};

struct SkinKnob
{
    juce::String id;
    float d = 0.0f, circleX = 0.0f, circleY = 0.0f;
    juce::String ticks, body, pointer;
    float min = 0.0f, max = 1.0f, step = 0.0f;
    SkinResetArrow resetArrow;
    juce::String fmt, labelText;
};

/** The console panel read from "skin_manifest.json": canvas, plaque, sprite table and every
    element's place. Positions are logical canvas pixels; an element's index in its array is
    its index throughout the console. Read-only once read.
    (juce::String orders its keys by code point, which is byte order for UTF-8.) */
struct ConsoleSkin
{
    int logicalWidth = 0;
    int logicalHeight = 0;
    int spriteScale = 0;
    juce::Image plaque;
    std::map<juce::String, SkinSpriteInfo> sprites;
    std::map<juce::String, juce::Image> spriteImages;
    std::map<juce::String, juce::Image> overlayImages;
    juce::Array<SkinItem> lampOverlays;
    juce::Array<SkinItem> separators;
    juce::Array<SkinBox> nameplates;
    juce::Array<SkinLcd> lcds;
    juce::Array<SkinButton> buttons;
    juce::Array<SkinSwitch> toggles;
    juce::Array<SkinSwitch> chickens;
    juce::Array<SkinKnob> knobs;
    juce::Array<SkinKnob> selectors;
};

/** Reads the manifest into a skin and decodes its images, from any source of files. On failure
    returns false with the first failure's text in error (written only while it is empty). */
bool readSkinManifest (ConsoleSkin& skin, const ResourceLoader& load, juce::String& error);

/** Outcome of reading the embedded skin. */
struct SkinLoadResult
{
    bool loaded = false;
    juce::String failure;   // why the console cannot be shown; empty when it loaded
};

/** The embedded skin that open consoles share, held through a
    juce::SharedResourcePointer<SharedConsoleSkin>: the first holder reads it, later ones share
    it, and the last one to go frees it with its images, so that none of them outlives JUCE or
    stays behind in a host after the last console closed. The outcome of the read, reason
    included, is kept with it; a failure is also written to the debug log. */
struct SharedConsoleSkin
{
    SharedConsoleSkin();

    ConsoleSkin skin;
    SkinLoadResult outcome;

    JUCE_DECLARE_NON_COPYABLE (SharedConsoleSkin)
};

juce::Image decodeSkinImage (const juce::String& path, juce::String& error);
juce::Image decodeSkinImage (const juce::String& path, const ResourceLoader& load, juce::String& error);

/** Whether the skin has an image for this sprite name (exact, case-sensitive). */
bool requireSprite (const ConsoleSkin& skin, const juce::String& name, juce::String& error);

juce::Array<juce::var> readItemArray (const juce::var& object, const juce::Identifier& key);
void readSwitchArray (const juce::var& root, const juce::Identifier& key, const juce::Identifier& boxKey,
                      juce::Array<SkinSwitch>& out);
void readKnobArray (const juce::var& root, const juce::Identifier& key, juce::Array<SkinKnob>& out);
SkinResetArrow readResetArrow (const juce::var& entry);

} // namespace tw::console
