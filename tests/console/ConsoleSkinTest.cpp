/*
 * Checks ConsoleSkin loading. The embedded skin must show the expected element counts and sample
 * values. readSkinManifest must fail with an error naming the cause when the fixture's
 * EditedResources feed it altered files. The element readers must fill absent keys with defaults,
 * and sprite names must match exactly. Each failure case edits a fresh EditedResources and reads
 * the skin through its loader.
 */
#include "console/resources/ConsoleSkin.h"

#include "ConsoleFixtures.h"

#include <gtest/gtest.h>

using namespace tw::console;
using tw::console::testing::EditedResources;
using tw::console::testing::object;

namespace
{

// The fixtures' shared skin, which these tests only read.
const ConsoleSkin& embeddedSkin() { return tw::console::testing::sharedSkin(); }

// Callers pass a key holding a non-empty array; the first element is returned so a case can edit
// it.
juce::var firstOf (const juce::var& root, const char* key) { return (*root[key].getArray())[0]; }

TEST (ConsoleSkin, embeddedSkinLoadsWithItsCounts)
{
    const auto& skin = embeddedSkin();
    EXPECT_EQ (skin.logicalWidth, 1672);
    EXPECT_EQ (skin.logicalHeight, 941);
    EXPECT_EQ (skin.spriteScale, 2);
    EXPECT_EQ (skin.plaque.getWidth(), 3344);
    EXPECT_EQ (skin.plaque.getHeight(), 1882);
    EXPECT_EQ (skin.sprites.size(), 52u);
    EXPECT_EQ (skin.spriteImages.size(), 52u);
    EXPECT_EQ (skin.overlayImages.size(), 4u);
    EXPECT_EQ (skin.lampOverlays.size(), 4);
    EXPECT_EQ (skin.separators.size(), 3);
    EXPECT_EQ (skin.nameplates.size(), 10);
    EXPECT_EQ (skin.lcds.size(), 8);
    EXPECT_EQ (skin.buttons.size(), 12);
    EXPECT_EQ (skin.toggles.size(), 10);
    EXPECT_EQ (skin.chickens.size(), 4);
    EXPECT_EQ (skin.knobs.size(), 18);
    EXPECT_EQ (skin.selectors.size(), 2);

    // Each loaded image is valid and has a manifest entry whose file follows the
    // "sprites/<name>.png" form.
    for (const auto& [name, image] : skin.spriteImages)
    {
        const auto& file = skin.sprites.at (name).file;
        EXPECT_EQ (file, "sprites/" + name + ".png");
        EXPECT_TRUE (image.isValid()) << name;
    }
}

TEST (ConsoleSkin, embeddedSkinSampleValues)
{
    const auto& skin = embeddedSkin();

    // Knob 1 carries a range, a format, a label, a reset arrow and its d48 body.
    const auto& amt = skin.knobs[1];
    EXPECT_EQ (amt.id, "amt");
    EXPECT_EQ (amt.d, 48.0f);
    EXPECT_EQ (amt.circleX, 558.0f);
    EXPECT_FLOAT_EQ (amt.min, 0.05f);
    EXPECT_EQ (amt.fmt, "bend");
    EXPECT_EQ (amt.labelText, "Amount");
    EXPECT_TRUE (amt.resetArrow.present);
    EXPECT_EQ (amt.resetArrow.x, 607.0f);
    EXPECT_EQ (amt.body, "knob_body_d48");

    EXPECT_EQ (skin.knobs[12].ticks, "knob_ticks_d40");

    // Selectors carry no range and read the defaults.
    const auto& inst = skin.selectors[0];
    EXPECT_EQ (inst.id, "inst");
    EXPECT_EQ (inst.min, 0.0f);
    EXPECT_EQ (inst.max, 1.0f);
    EXPECT_EQ (inst.step, 0.0f);
    EXPECT_TRUE (inst.fmt.isEmpty());
    EXPECT_FALSE (inst.resetArrow.present);
    EXPECT_EQ (inst.pointer, "knob_pointer_d56");

    const auto& mode = skin.toggles[0];
    EXPECT_EQ (mode.id, "mode");
    EXPECT_FALSE (mode.resetArrow.present);
    EXPECT_EQ (mode.sprites, juce::StringArray ({ "toggle_A_0", "toggle_A_1" }));
    EXPECT_EQ (skin.toggles[2].resetArrow.x, 232.0f);
    EXPECT_EQ (skin.toggles[2].resetArrow.y, 710.0f);

    EXPECT_EQ (skin.chickens[2].id, "vib");
    EXPECT_EQ (skin.chickens[2].sprites.size(), 4);
    EXPECT_FLOAT_EQ (skin.chickens[0].w, 57.6f);

    const auto& diagnostics = skin.buttons[4];
    EXPECT_TRUE (diagnostics.hasIcon);
    EXPECT_EQ (diagnostics.iconX, 1370.0f);
    EXPECT_EQ (diagnostics.iconY, 120.0f);
    EXPECT_EQ (skin.buttons[8].sprite, "h54_teal");

    EXPECT_EQ (skin.lcds[0].lineHeight, 16.0f);
    EXPECT_EQ (skin.lcds[6].sprite, "lcd_alert_nine");
    EXPECT_EQ (skin.lampOverlays[0].sprite, "assets/lamp3_off_1@2x.png");
    EXPECT_EQ (skin.overlayImages.at ("L1").getWidth(), 92);

    const auto& button = skin.sprites.at ("btn_h34_idle");
    EXPECT_TRUE (button.hasThreeSlice);
    EXPECT_EQ (button.sliceLeft, 36.0f);
    EXPECT_EQ (button.sliceRight, 40.0f);
    EXPECT_FALSE (skin.sprites.at ("btn_circle32_idle").hasThreeSlice);
    const auto& lcd = skin.sprites.at ("lcd_nine");
    EXPECT_TRUE (lcd.hasNineSlice);
    EXPECT_EQ (juce::Array<float> ({ lcd.nineLeft, lcd.nineRight, lcd.nineTop, lcd.nineBottom }),
               juce::Array<float> ({ 20.0f, 24.0f, 20.0f, 26.0f }));
    EXPECT_EQ (skin.sprites.at ("np_nine").sliceRight, 26.0f);
}

// One altered resource set and the exact error readSkinManifest must return for it.
struct SkinFailure
{
    const char* name;
    std::function<void (EditedResources&)> edit;
    const char* expected;
};

TEST (ConsoleSkin, failuresNameTheirCause)
{
    // Wraps a JSON edit of the manifest's root in an edit of skin_manifest.json, so each case only
    // states what it changes.
    const auto editManifest = [] (std::function<void (juce::var&)> edit)
    {
        return [edit] (EditedResources& files) { files.editJson ("skin_manifest.json", edit); };
    };

    // Each case breaks one thing. Unparsable, non-object and absent manifests share one message, a
    // sprite scale of 0 counts as an incomplete canvas, and logical_w 1673 asks for a 3346-pixel
    // plaque where the image has 3344.
    const SkinFailure cases[] = {
        { "not JSON", [] (EditedResources& f) { f.replace ("skin_manifest.json", "{ nope"); }, "manifest does not parse" },
        { "root is an array", [] (EditedResources& f) { f.replace ("skin_manifest.json", "[]"); }, "manifest does not parse" },
        { "manifest missing", [] (EditedResources& f) { f.remove ("skin_manifest.json"); }, "manifest does not parse" },
        { "logical_w missing",
          editManifest ([] (juce::var& r) { object (r["canvas"]).removeProperty ("logical_w"); }),
          "manifest canvas incomplete" },
        { "sprite_scale 0",
          editManifest ([] (juce::var& r) { object (r["canvas"]).setProperty ("sprite_scale", 0); }),
          "manifest canvas incomplete" },
        { "sprites absent", editManifest ([] (juce::var& r) { object (r).removeProperty ("sprites"); }),
          "manifest has no sprites" },
        { "sprites empty", editManifest ([] (juce::var& r) { object (r).setProperty ("sprites", new juce::DynamicObject()); }),
          "manifest has no sprites" },
        { "sprites an array", editManifest ([] (juce::var& r) { object (r).setProperty ("sprites", juce::Array<juce::var> { 1 }); }),
          "manifest has no sprites" },
        { "plaque missing",
          editManifest ([] (juce::var& r) { object (r["canvas"]).setProperty ("plaque", "assets/none@2x.png"); }),
          "embedded art missing: assets/none@2x.png" },
        { "plaque not an image", [] (EditedResources& f) { f.replace ("plaque_v3@2x.png", "this is no picture at all"); },
          "cannot decode assets/plaque_v3@2x.png" },
        { "plaque one pixel short",
          editManifest ([] (juce::var& r) { object (r["canvas"]).setProperty ("logical_w", 1673); }),
          "plaque is not canvas x sprite_scale" },
        { "two sprite files missing: the first name bytewise is reported",
          editManifest ([] (juce::var& r)
          {
              // "btn_h30_idle" comes before "sep" bytewise, so the expected error names
              // btn_h30_idle's file.
              object (r["sprites"]["sep"]).setProperty ("file", "sprites/aaa.png");
              object (r["sprites"]["btn_h30_idle"]).setProperty ("file", "sprites/zzz.png");
          }),
          "embedded art missing: sprites/zzz.png" },
        { "overlay image missing",
          editManifest ([] (juce::var& r) { object (firstOf (r, "lamp_overlays")).setProperty ("sprite", "assets/lamp9.png"); }),
          "embedded art missing: assets/lamp9.png" },
        { "button variant without images",
          editManifest ([] (juce::var& r) { object (firstOf (r, "buttons")).setProperty ("sprite", "h99"); }),
          "manifest names unknown sprite 'btn_h99_idle'" },
        { "LCD sprite in other letter case",
          editManifest ([] (juce::var& r) { object (firstOf (r, "lcds")).setProperty ("sprite", "LCD_nine"); }),
          "manifest names unknown sprite 'LCD_nine'" },
        { "fixed sprite absent from the table",
          editManifest ([] (juce::var& r) { object (r["sprites"]).removeProperty ("reset_arrow"); }),
          "manifest names unknown sprite 'reset_arrow'" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditedResources files;
        c.edit (files);
        ConsoleSkin skin;
        juce::String error;
        // On failure readSkinManifest returns false and puts the cause in error.
        EXPECT_FALSE (readSkinManifest (skin, files.loader(), error));
        EXPECT_EQ (error, c.expected);
    }
}

TEST (ConsoleSkin, readsFractionalScaleTowardZeroAndKeepsAnEarlierError)
{
    EditedResources files;
    // A scale of 2.5 is read as 2, toward zero, and the manifest still loads.
    files.editJson ("skin_manifest.json", [] (juce::var& r) { object (r["canvas"]).setProperty ("sprite_scale", 2.5); });
    ConsoleSkin skin;
    juce::String error;
    ASSERT_TRUE (readSkinManifest (skin, files.loader(), error)) << error;
    EXPECT_EQ (skin.spriteScale, 2);

    files.replace ("skin_manifest.json", "nonsense");
    ConsoleSkin other;
    error = "earlier";
    // Here the failure leaves the error already in the string unchanged rather than overwriting
    // it.
    EXPECT_FALSE (readSkinManifest (other, files.loader(), error));
    EXPECT_EQ (error, "earlier");
}

TEST (ConsoleSkin, elementReadersTakeAbsentKeysAsDefaults)
{
    // Keys left out, a null reset arrow, a string where an array belongs and a number where the
    // item array belongs all have to read as defaults or as empty.
    const auto root = juce::JSON::parse (R"({
        "knobs": [ { "id": "k", "d": 40, "circle": { "x": 1, "y": 2 } } ],
        "toggles": [ { "id": "t", "plate": { "x": 1, "y": 2, "w": 3, "h": 4 }, "reset_arrow": null, "sprites": "x" } ],
        "items": 5 })");

    juce::Array<SkinKnob> knobs;
    // Absent range keys give 0 .. 1 with step 0; absent fmt and label stay empty.
    readKnobArray (root, "knobs", knobs);
    ASSERT_EQ (knobs.size(), 1);
    EXPECT_EQ (knobs[0].min, 0.0f);
    EXPECT_EQ (knobs[0].max, 1.0f);
    EXPECT_EQ (knobs[0].step, 0.0f);
    EXPECT_TRUE (knobs[0].fmt.isEmpty());
    EXPECT_TRUE (knobs[0].labelText.isEmpty());
    EXPECT_FALSE (knobs[0].resetArrow.present);

    juce::Array<SkinSwitch> toggles;
    // The box is read from the key named here, so h comes from "plate"; the null reset arrow reads
    // as absent and the string "x" gives no sprites.
    readSwitchArray (root, "toggles", "plate", toggles);
    ASSERT_EQ (toggles.size(), 1);
    EXPECT_EQ (toggles[0].h, 4.0f);
    EXPECT_FALSE (toggles[0].resetArrow.present);
    EXPECT_TRUE (toggles[0].sprites.isEmpty());

    // A key holding a non-array and a missing key both give an empty list.
    EXPECT_TRUE (readItemArray (root, "items").isEmpty());
    EXPECT_TRUE (readItemArray (root, "absent").isEmpty());
}

TEST (ConsoleSkin, aSpriteNameMustMatchExactly)
{
    juce::String error;
    // Matching is exact and case-sensitive; the error quotes the name as it was given.
    EXPECT_TRUE (requireSprite (embeddedSkin(), "sep", error));
    EXPECT_FALSE (requireSprite (embeddedSkin(), "Sep", error));
    EXPECT_EQ (error, "manifest names unknown sprite 'Sep'");
}

} // namespace
