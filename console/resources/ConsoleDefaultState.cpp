/*
 * Loads the console's default UI state from default.json, checks it against the already loaded
 * skin, and finds which control owns each reset arrow. Per-element readers fill a ConsoleUiState
 * through readStateSection. Each reader stops at its first missing or mistyped field, and the
 * typed requireField overloads build the error text. After reading come three checks: fixed lamp
 * and overlay counts, list sizes equal to the skin's, and reset-arrow ownership. model.skin must
 * be set before readDefaultState is called.
 */
#include "console/resources/ConsoleDefaultState.h"

#include "console/resources/FirstError.h"
#include "processor/JsonObject.h"

#include <limits>

namespace tw::console
{
namespace
{

// Prefix for most readDefaultState failures. The two reset-owner failures are reported without it.
const juce::String statePrefix ("embedded default state: ");

// int, int64 and double all count as numbers; booleans and numeric strings do not.
bool isNumber (const juce::var& v) { return v.isInt() || v.isInt64() || v.isDouble(); }

juce::String elementContext (const juce::Identifier& key, int index)
{
    return key.toString() + "[" + juce::String (index) + "]";
}

bool readKnob (const juce::var& e, const juce::String& c, ConsoleUiState& s, juce::String& error)
{
    KnobState k;
    // The && chain stops at the first failing field. Only that field's error is recorded, and a
    // partly read knob is never added.
    const bool ok = requireField (e, "circle", k.circle, error, c)
                 && requireField (e, "angle", k.angle, error, c)
                 && requireField (e, "pointer_visible", k.pointerVisible, error, c)
                 && requireField (e, "dead", k.dead, error, c)
                 && requireField (e, "label", k.label, error, c)
                 && requireField (e, "value", k.value, error, c)
                 && requireField (e, "value2", k.value2, error, c);
    if (ok)
        s.knobs.add (k);
    return ok;
}

bool readSelector (const juce::var& e, const juce::String& c, ConsoleUiState& s, juce::String& error)
{
    SelectorState k;
    const bool ok = requireField (e, "circle", k.circle, error, c)
                 && requireField (e, "angle", k.angle, error, c)
                 && requireField (e, "dead", k.dead, error, c);
    if (ok)
        s.selectors.add (k);
    return ok;
}

bool readSwitch (const juce::var& e, const juce::String& c, const juce::Identifier& boxKey,
                 juce::Array<SwitchState>& out, juce::String& error)
{
    SwitchState sw;
    // The box key differs by list: toggles read "plate" and chickens read "svg", the same keys the
    // skin reader uses.
    const bool ok = requireField (e, boxKey, sw.rect, error, c)
                 && requireField (e, "pos", sw.pos, error, c)
                 && requireField (e, "dead", sw.dead, error, c);
    if (ok)
        out.add (sw);
    return ok;
}

bool readButton (const juce::var& e, const juce::String& c, ConsoleUiState& s, juce::String& error)
{
    ButtonState b;
    const bool ok = requireField (e, "rect", b.rect, error, c)
                 && requireField (e, "dead", b.dead, error, c)
                 && requireField (e, "text", b.text, error, c)
                 && requireField (e, "cls", b.cls, error, c);
    if (ok)
        s.buttons.add (b);
    return ok;
}

bool readLcd (const juce::var& e, const juce::String& c, ConsoleUiState& s, juce::String& error)
{
    LcdState l;
    const bool ok = requireField (e, "rect", l.rect, error, c)
                 && requireField (e, "cls", l.cls, error, c)
                 && requireField (e, "text", l.text, error, c);
    if (ok)
        s.lcds.add (l);
    return ok;
}

bool readLamp (const juce::var& e, const juce::String& c, ConsoleUiState& s, juce::String& error)
{
    LampState l;
    const bool ok = requireField (e, "cls", l.cls, error, c)
                 && requireField (e, "rect", l.rect, error, c)
                 && requireField (e, "opacity", l.opacity, error, c)
                 && requireField (e, "glow", l.glow, error, c)
                 && requireField (e, "dead", l.dead, error, c);
    if (ok)
        s.lamps.add (l);
    return ok;
}

bool readOverlay (const juce::var& e, const juce::String& c, ConsoleUiState& s, juce::String& error)
{
    juce::String src;
    OverlayState o;

    if (! (requireField (e, "src", src, error, c) && requireField (e, "rect", o.rect, error, c)))
        return false;

    // Example: "lamp3_off_2.png" gives lamp 2. The overlay keeps only this number and the rect,
    // not the src text.
    const auto lamp = overlayLampNumber (src);

    if (! lamp.has_value())
    {
        setFirstError (error, c + ": unrecognised overlay src '" + src + "'");
        return false;
    }

    o.lamp = *lamp;
    s.overlays.add (o);
    return true;
}

bool readReset (const juce::var& e, const juce::String& c, ConsoleUiState& s, juce::String& error)
{
    ResetState r;
    const bool ok = requireField (e, "rect", r.rect, error, c)
                 && requireField (e, "visible", r.visible, error, c)
                 && requireField (e, "dead", r.dead, error, c);
    if (ok)
        s.resets.add (r);
    return ok;
}

bool readState (const juce::var& root, ConsoleUiState& s, juce::String& error)
{
    // _state is required. _description is optional and becomes empty text when absent.
    if (! requireField (root, "_state", s.stateName, error, "root"))
        return false;

    s.description = root["_description"].toString();

    using Reader = bool (*) (const juce::var&, const juce::String&, ConsoleUiState&, juce::String&);
    // section binds one element reader to this state and this error. switches does the same for
    // the two switch lists, which also need a box key and a target array.
    const auto section = [&] (const char* key, Reader read)
    {
        return readStateSection (root, key, error, [&] (const juce::var& e, const juce::String& c)
                                 { return read (e, c, s, error); });
    };
    const auto switches = [&] (const char* key, const char* boxKey, juce::Array<SwitchState>& out)
    {
        return readStateSection (root, key, error, [&] (const juce::var& e, const juce::String& c)
                                 { return readSwitch (e, c, boxKey, out, error); });
    };

    // Sections are read in this order and reading stops at the first failure. Every section must
    // be present as an array, even an empty one.
    return section ("knobs", readKnob)
        && section ("selectors", readSelector)
        && switches ("toggles", "plate", s.toggles)
        && switches ("chickens", "svg", s.chickens)
        && section ("buttons", readButton)
        && section ("lcds", readLcd)
        && section ("lamps", readLamp)
        && section ("overlays", readOverlay)
        && section ("resets", readReset);
}

// The painter indexes the state by skin index, so each control list must match the skin.
juce::String countMismatch (const ConsoleUiState& s, const ConsoleSkin& skin)
{
    // Lamps, overlays and resets are not compared here. The caller checks the lamp and overlay
    // counts itself.
    const struct { const char* name; int state; int skin; } lists[] = {
        { "knobs", s.knobs.size(), skin.knobs.size() },
        { "selectors", s.selectors.size(), skin.selectors.size() },
        { "toggles", s.toggles.size(), skin.toggles.size() },
        { "chickens", s.chickens.size(), skin.chickens.size() },
        { "buttons", s.buttons.size(), skin.buttons.size() },
        { "lcds", s.lcds.size(), skin.lcds.size() },
    };

    for (const auto& list : lists)
        if (list.state != list.skin)
            return juce::String (list.state) + " " + list.name + " where the skin has " + juce::String (list.skin);

    return {};
}

} // namespace

bool readDefaultState (ConsoleModel& model, juce::String& error)
{
    return readDefaultState (model, embeddedResources(), error);
}

bool readDefaultState (ConsoleModel& model, const ResourceLoader& load, juce::String& error)
{
    const auto fail = [&error] (const juce::String& text)
    {
        setFirstError (error, text);
        return false;
    };

    jassert (model.skin != nullptr);

    // Release builds, where the jassert does nothing, still reach this check and fail with a
    // message.
    if (model.skin == nullptr)
        return fail (statePrefix + "no skin to check against");

    juce::var root;
    // A missing resource gives an empty block. Its text fails to parse and is reported below.
    const auto parsed = juce::JSON::parse (load ("default.json").toString(), root);

    // A root that parses but is not an object, such as a top-level array, gets the prefix with
    // nothing after the colon.
    if (parsed.failed() || ! isJsonObject (root))
        return fail (statePrefix + "state JSON does not parse: " + (parsed.failed() ? parsed.getErrorMessage() : juce::String()));

    ConsoleUiState state;
    // The reader writes to its own string so that its first message can be passed on with the
    // prefix added.
    juce::String readerError;

    if (! readState (root, state, readerError))
        return fail (statePrefix + readerError);

    // The state is stored before the checks below. When one of them fails, model.defaultState
    // already holds the new state.
    model.defaultState = std::move (state);
    const auto& s = model.defaultState;

    if (s.lamps.size() != 3 || s.overlays.size() != 4)
        return fail (statePrefix + "expected 3 lamps and 4 overlays, found " + juce::String (s.lamps.size())
                     + " lamps and " + juce::String (s.overlays.size()) + " overlays");

    if (const auto mismatch = countMismatch (s, *model.skin); mismatch.isNotEmpty())
        return fail (statePrefix + mismatch);

    // Owners are rebuilt from scratch. A failure partway leaves only the owners found up to that
    // point.
    model.resetOwners.clear();

    for (const auto& reset : s.resets)
    {
        // Only the arrow's top-left corner locates its owner.
        const auto owner = findResetOwner (*model.skin, reset.rect.getX(), reset.rect.getY());

        if (! owner.has_value())
            return fail ("a reset arrow in the default state has no owner");

        // Each control may own at most one reset arrow.
        if (model.resetOwners.contains (*owner))
            return fail ("two reset arrows share one owner");

        model.resetOwners.add (*owner);
    }

    return true;
}

bool requireField (const juce::var& object, const juce::Identifier& key, juce::String& out,
                   juce::String& error, const juce::String& context)
{
    const auto& v = object[key];

    // Only JSON strings are accepted; numbers are not converted to text.
    if (! v.isString())
    {
        setFirstError (error, context + ": '" + key.toString() + "' missing or not a string");
        return false;
    }

    out = v.toString();
    return true;
}

bool requireField (const juce::var& object, const juce::Identifier& key, juce::Array<juce::var>& out,
                   juce::String& error)
{
    // getArray gives null both for a missing key and for a non-array. This overload takes no
    // context because it reads top-level sections.
    const auto* array = object[key].getArray();

    if (array == nullptr)
    {
        setFirstError (error, "'" + key.toString() + "' missing or not an array");
        return false;
    }

    out = *array;
    return true;
}

bool requireField (const juce::var& object, const juce::Identifier& key, juce::Rectangle<float>& out,
                   juce::String& error, const juce::String& context)
{
    const auto& v = object[key];

    if (! isJsonObject (v))
    {
        setFirstError (error, context + ": '" + key.toString() + "' missing or not an object");
        return false;
    }

    // Member errors name the path, for example "knobs[3].circle: 'x' missing or not a number".
    const auto memberContext = context + "." + key.toString();
    float x = 0, y = 0, w = 0, h = 0;

    // out is written only when all four of x, y, w and h are numbers.
    if (! (requireField (v, "x", x, error, memberContext) && requireField (v, "y", y, error, memberContext)
           && requireField (v, "w", w, error, memberContext) && requireField (v, "h", h, error, memberContext)))
        return false;

    out = { x, y, w, h };
    return true;
}

bool requireField (const juce::var& object, const juce::Identifier& key, bool& out,
                   juce::String& error, const juce::String& context)
{
    const auto& v = object[key];

    // Only JSON true and false pass; 0 and 1 are refused.
    if (! v.isBool())
    {
        setFirstError (error, context + ": '" + key.toString() + "' missing or not a boolean");
        return false;
    }

    out = (bool) v;
    return true;
}

bool requireField (const juce::var& object, const juce::Identifier& key, float& out,
                   juce::String& error, const juce::String& context)
{
    const auto& v = object[key];

    if (! isNumber (v))
    {
        setFirstError (error, context + ": '" + key.toString() + "' missing or not a number");
        return false;
    }

    // Going through double lets int and int64 values convert as well. Large values lose precision
    // as float.
    out = (float) (double) v;
    return true;
}

bool requireField (const juce::var& object, const juce::Identifier& key, int& out,
                   juce::String& error, const juce::String& context)
{
    const auto& v = object[key];
    // Doubles are refused even when whole. int64 values pass only inside int range.
    const bool fits = v.isInt() || (v.isInt64() && (juce::int64) v >= std::numeric_limits<int>::min()
                                                && (juce::int64) v <= std::numeric_limits<int>::max());

    if (! fits)
    {
        setFirstError (error, context + ": '" + key.toString() + "' missing or not an integer");
        return false;
    }

    out = (int) v;
    return true;
}

bool readStateSection (const juce::var& root, const juce::Identifier& key, juce::String& error,
                       const std::function<bool (const juce::var&, const juce::String&)>& readElement)
{
    juce::Array<juce::var> elements;

    if (! requireField (root, key, elements, error))
        return false;

    // Each element gets the context "key[i]". The first reader that returns false ends the
    // section.
    for (int i = 0; i < elements.size(); ++i)
        if (! readElement (elements.getReference (i), elementContext (key, i)))
            return false;

    return true;
}

std::optional<int> overlayLampNumber (const juce::String& src)
{
    // Example: "lamp3_off_12.png" gives "12", so 12. "lamp3_off_x.png" gives "x", so nothing.
    const auto digits = src.fromLastOccurrenceOf ("lamp3_off_", false, false).upToFirstOccurrenceOf (".", false, false);

    // More than nine digits would not fit an int; no skin has that many lamps.
    if (digits.isEmpty() || digits.length() > 9 || ! digits.containsOnly ("0123456789"))
        return std::nullopt;

    return digits.getIntValue();
}

std::optional<ControlKey> findResetOwner (const ConsoleSkin& skin, float x, float y)
{
    // Knob and toggle arrows must match the skin's coordinates exactly, as floats.
    const auto at = [x, y] (const SkinResetArrow& a) { return a.present && a.x == x && a.y == y; };

    for (int i = 0; i < skin.knobs.size(); ++i)
        if (at (skin.knobs.getReference (i).resetArrow))
            return ControlKey { ControlKind::knob, i };

    for (int i = 0; i < skin.toggles.size(); ++i)
        if (at (skin.toggles.getReference (i).resetArrow))
            return ControlKey { ControlKind::toggle, i };

    std::optional<ControlKey> nearest;
    float best = 0.0f;
    // Distance is measured from x, y shifted by 7.5 on both axes to the centre of each chicken's
    // box. Squared distances are enough for comparing.
    const float ax = x + 7.5f, ay = y + 7.5f;

    for (int i = 0; i < skin.chickens.size(); ++i)
    {
        const auto& c = skin.chickens.getReference (i);

        if (c.id == "tempo")
            continue;

        const float dx = c.x + c.w / 2.0f - ax, dy = c.y + c.h / 2.0f - ay;
        const float distance = dx * dx + dy * dy;

        // Strict < keeps the lowest index on ties. When "tempo" is the only chicken, nothing is
        // returned.
        if (! nearest.has_value() || distance < best)
        {
            nearest = ControlKey { ControlKind::chicken, i };
            best = distance;
        }
    }

    return nearest;
}

} // namespace tw::console
