/*
 * Builds a ConsoleSkin from skin_manifest.json: canvas size and sprite scale, the sprite table
 * with optional three- and nine-slice insets, and the lists of placed items, switches and knobs.
 * It then decodes every sprite and lamp-overlay image through the ResourceLoader. readSkinManifest
 * runs these steps in order and stops at the first failure, recording the reason with
 * setFirstError. Its last step checks that every sprite name painting looks up has a decoded
 * image. SharedConsoleSkin runs this once from the embedded resources and keeps the outcome.
 */
#include "console/resources/ConsoleSkin.h"

#include "console/resources/FirstError.h"
#include "processor/JsonObject.h"

namespace tw::console
{
namespace
{

// A missing key reads as 0, and the readers here rely on that for every number.
float number (const juce::var& v) { return (float) (double) v; }

// Missing fields are not errors in the skin reader; they read as empty text or 0.
SkinItem readItem (const juce::var& v)
{
    SkinItem item;
    item.id = v["id"].toString();
    item.sprite = v["sprite"].toString();
    item.x = number (v["x"]);
    item.y = number (v["y"]);
    return item;
}

SkinBox readBox (const juce::var& v)
{
    const auto item = readItem (v);
    return { item.id, item.sprite, item.x, item.y, number (v["w"]), number (v["h"]) };
}

SkinLcd readLcd (const juce::var& v)
{
    const auto box = readBox (v);
    SkinLcd lcd { box.id, box.sprite, box.x, box.y, box.w, box.h, 0.0f };
    const auto& lineHeight = v["line_height"];

    // Without "line_height" the value stays 0. Any present value is converted, even a non-number.
    if (! lineHeight.isVoid() && ! lineHeight.isUndefined())
        lcd.lineHeight = number (lineHeight);

    return lcd;
}

SkinButton readButton (const juce::var& v)
{
    const auto box = readBox (v);
    // The icon fields stay false and 0 unless "icon" is an object.
    SkinButton button { box.id, box.sprite, box.x, box.y, box.w, box.h, false, 0.0f, 0.0f };

    if (const auto& icon = v["icon"]; isJsonObject (icon))
    {
        button.hasIcon = true;
        button.iconX = number (icon["x"]);
        button.iconY = number (icon["y"]);
    }

    return button;
}

void readSprites (const juce::var& root, ConsoleSkin& skin)
{
    // Sprites form a JSON object keyed by name. A missing table leaves skin.sprites empty, which
    // the caller rejects.
    auto* table = root["sprites"].getDynamicObject();

    if (table == nullptr)
        return;

    for (const auto& property : table->getProperties())
    {
        const auto& v = property.value;
        SkinSpriteInfo info;
        info.file = v["file"].toString();

        if (const auto& slice = v["slice"]; isJsonObject (slice))
        {
            info.hasThreeSlice = true;
            info.sliceLeft = number (slice["left"]);
            info.sliceRight = number (slice["right"]);
        }

        if (const auto& nine = v["nine_slice"]; isJsonObject (nine))
        {
            info.hasNineSlice = true;
            info.nineLeft = number (nine["left"]);
            info.nineRight = number (nine["right"]);
            info.nineTop = number (nine["top"]);
            info.nineBottom = number (nine["bottom"]);
        }

        skin.sprites[property.name.toString()] = info;
    }
}

void readElements (const juce::var& root, ConsoleSkin& skin)
{
    // Every list is optional: a missing key gives no elements.
    for (const auto& v : readItemArray (root, "lamp_overlays"))
        skin.lampOverlays.add (readItem (v));

    for (const auto& v : readItemArray (root, "separators"))
        skin.separators.add (readItem (v));

    for (const auto& v : readItemArray (root, "nameplates"))
        skin.nameplates.add (readBox (v));

    for (const auto& v : readItemArray (root, "lcds"))
        skin.lcds.add (readLcd (v));

    for (const auto& v : readItemArray (root, "buttons"))
        skin.buttons.add (readButton (v));

    readSwitchArray (root, "toggles", "plate", skin.toggles);
    readSwitchArray (root, "chickens", "svg", skin.chickens);
    readKnobArray (root, "knobs", skin.knobs);
    readKnobArray (root, "selectors", skin.selectors);
}

// Every name that painting looks up, in the order the check reports them.
bool checkSpriteNames (const ConsoleSkin& skin, juce::String& error)
{
    juce::StringArray names;

    for (const auto& s : skin.separators)  names.add (s.sprite);
    for (const auto& n : skin.nameplates)  names.add (n.sprite);
    for (const auto& l : skin.lcds)        names.add (l.sprite);

    for (const auto& b : skin.buttons)
    {
        // Buttons give a sprite stem, and both the idle and the pressed sprite are required.
        names.add ("btn_" + b.sprite + "_idle");
        names.add ("btn_" + b.sprite + "_pressed");
    }

    for (const auto& t : skin.toggles)   names.addArray (t.sprites);
    for (const auto& c : skin.chickens)  names.addArray (c.sprites);

    // Knobs and selectors share the SkinKnob layout. Each needs its ticks, body and pointer
    // sprites.
    for (const auto* knobs : { &skin.knobs, &skin.selectors })
        for (const auto& k : *knobs)
            names.addArray (juce::StringArray { k.ticks, k.body, k.pointer });

    // These names are required by painting whatever the layout.
    names.addArray (juce::StringArray { "icon_diagnostics", "lamp_green", "lamp_amber", "lamp_amber_idle",
                                        "lamp_red", "dot_orange", "reset_arrow" });

    for (const auto& name : names)
        if (! requireSprite (skin, name, error))
            return false;

    return true;
}

} // namespace

bool readSkinManifest (ConsoleSkin& skin, const ResourceLoader& load, juce::String& error)
{
    const auto fail = [&error] (const juce::String& text)
    {
        setFirstError (error, text);
        return false;
    };

    juce::var root;

    if (juce::JSON::parse (load ("skin_manifest.json").toString(), root).failed() || ! isJsonObject (root))
        return fail ("manifest does not parse");

    const auto& canvas = root["canvas"];
    // Missing canvas fields read as 0 and fail the check below.
    skin.logicalWidth = (int) canvas["logical_w"];
    skin.logicalHeight = (int) canvas["logical_h"];
    skin.spriteScale = (int) canvas["sprite_scale"];

    if (skin.logicalWidth < 1 || skin.logicalHeight < 1 || skin.spriteScale < 1)
        return fail ("manifest canvas incomplete");

    readSprites (root, skin);

    if (skin.sprites.empty())
        return fail ("manifest has no sprites");

    // Example: a 800 by 400 canvas at sprite_scale 2 needs a 1600 by 800 plaque.
    skin.plaque = decodeSkinImage (canvas["plaque"].toString(), load, error);

    // decodeSkinImage has already recorded the reason, so nothing is added here.
    if (! skin.plaque.isValid())
        return false;

    if (skin.plaque.getWidth() != skin.logicalWidth * skin.spriteScale
        || skin.plaque.getHeight() != skin.logicalHeight * skin.spriteScale)
        return fail ("plaque is not canvas x sprite_scale");

    // Elements are read only after the plaque passes. Their sprite names are checked against the
    // decoded images at the end.
    readElements (root, skin);

    for (const auto& [name, info] : skin.sprites)
    {
        // Every table entry is decoded, whether or not the layout uses it, and the first failure
        // stops loading.
        auto image = decodeSkinImage (info.file, load, error);

        if (! image.isValid())
            return false;

        skin.spriteImages[name] = image;
    }

    for (const auto& overlay : skin.lampOverlays)
    {
        // Lamp overlays name their image file directly in their sprite field rather than through
        // the sprite table. They are keyed by overlay id.
        auto image = decodeSkinImage (overlay.sprite, load, error);

        if (! image.isValid())
            return false;

        skin.overlayImages[overlay.id] = image;
    }

    // This must come last because it looks in spriteImages, which is filled just above.
    return checkSpriteNames (skin, error);
}

SharedConsoleSkin::SharedConsoleSkin()
{
    // On success any partial error text is cleared. On failure the reason is logged and kept in
    // outcome.
    outcome.loaded = readSkinManifest (skin, embeddedResources(), outcome.failure);

    if (outcome.loaded)
        outcome.failure.clear();
    else
        juce::Logger::writeToLog ("Tarnwell console skin not loaded: " + outcome.failure);
}

juce::Image decodeSkinImage (const juce::String& path, juce::String& error)
{
    return decodeSkinImage (path, embeddedResources(), error);
}

juce::Image decodeSkinImage (const juce::String& path, const ResourceLoader& load, juce::String& error)
{
    juce::Image image;

    {
        // The raw bytes are scoped to this block, so they are released once decoding is done.
        const auto bytes = load (path);

        // A missing file and an empty file are reported the same way.
        if (bytes.isEmpty())
        {
            setFirstError (error, "embedded art missing: " + path);
            return {};
        }

        image = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
    }

    if (! image.isValid())
        setFirstError (error, "cannot decode " + path);

    return image;
}

bool requireSprite (const ConsoleSkin& skin, const juce::String& name, juce::String& error)
{
    // The lookup is in the decoded images rather than the manifest table, so a name counts only
    // once its image has decoded.
    if (skin.spriteImages.count (name) > 0)
        return true;

    setFirstError (error, "manifest names unknown sprite '" + name + "'");
    return false;
}

juce::Array<juce::var> readItemArray (const juce::var& object, const juce::Identifier& key)
{
    // A missing key or a non-array gives an empty list, which is what makes every skin list
    // optional.
    if (const auto* array = object[key].getArray())
        return *array;

    return {};
}

void readSwitchArray (const juce::var& root, const juce::Identifier& key, const juce::Identifier& boxKey,
                      juce::Array<SkinSwitch>& out)
{
    for (const auto& v : readItemArray (root, key))
    {
        SkinSwitch s;
        s.id = v["id"].toString();
        // A missing box object gives 0 for all four sides.
        const auto& box = v[boxKey];
        s.x = number (box["x"]);
        s.y = number (box["y"]);
        s.w = number (box["w"]);
        s.h = number (box["h"]);
        s.resetArrow = readResetArrow (v);

        for (const auto& sprite : readItemArray (v, "sprites"))
            s.sprites.add (sprite.toString());

        out.add (s);
    }
}

void readKnobArray (const juce::var& root, const juce::Identifier& key, juce::Array<SkinKnob>& out)
{
    for (const auto& v : readItemArray (root, key))
    {
        SkinKnob k;
        k.id = v["id"].toString();
        k.d = number (v["d"]);
        k.circleX = number (v["circle"]["x"]);
        k.circleY = number (v["circle"]["y"]);
        const auto& sprites = v["sprites"];
        k.ticks = sprites["ticks"].toString();
        k.body = sprites["body"].toString();
        k.pointer = sprites["pointer"].toString();

        // Without a "range" object, min, max, step and fmt keep SkinKnob's defaults.
        if (const auto& range = v["range"]; isJsonObject (range))
        {
            k.min = number (range["min"]);
            k.max = number (range["max"]);
            k.step = number (range["step"]);
            k.fmt = range["fmt"].toString();
        }

        k.labelText = v["label"]["text"].toString();
        k.resetArrow = readResetArrow (v);
        out.add (k);
    }
}

SkinResetArrow readResetArrow (const juce::var& entry)
{
    const auto& arrow = entry["reset_arrow"];

    if (! isJsonObject (arrow))
        return {};

    // present is set only when "reset_arrow" is an object. Its x and y are what findResetOwner
    // matches exactly.
    return { true, number (arrow["x"]), number (arrow["y"]) };
}

} // namespace tw::console
