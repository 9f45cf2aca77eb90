/*
 * Checks that a console skin and a manifest fit the fixed meanings the console gives each skin id,
 * and reads the skin manifest's native view geometry. Knob ids map through a table to manifest
 * control ids and display scales. Other control kinds are only checked against fixed id lists.
 * bindConsoleControls runs its checks in order and stops at the first failure, so later checks may
 * rely on earlier ones. readNativeGeometry parses JSON through the resource loader and rejects
 * geometry that is absent or outside the expected shape.
 */
#include "console/ConsoleBinding.h"

#include "console/resources/FirstError.h"

#include <cmath>

namespace tw::console
{

namespace
{

// One row per skin knob id: the manifest control it drives, and the factor from that control's
// range to the numbers the skin's knob shows.
struct KnobRow
{
    const char* knob;
    const char* control;   // null: the host's timbre modulation parameter
    // Multiplies the manifest's lo and hi to give the skin knob's min and max; 100 turns a range
    // of 0 to 1 into 0 to 100.
    double displayScale;
};

// Looked up by knob id with a linear scan; a skin knob whose id is not here fails binding.
const KnobRow knobRows[] {
    { "gest", "pitch_gestures", 100.0 },
    { "amt", "bend_depth", 1.0 },
    { "vrate", "vibrato_rate", 1.0 },
    { "legato", "legato", 100.0 },
    { "vonset", "vibrato_onset", 1.0 },
    { "vmin", "vibrato_min_ms", 1.0 },
    { "eamt", "effect_slide_amount", 100.0 },
    { "edist", "effect_slide_semitones", 1.0 },
    { "fall", "fall_off", 100.0 },
    { "fdist", "fall_off_semitones", 1.0 },
    { "p_att", "pressure_attack", 1.0 },
    { "p_dec", "pressure_decay", 1.0 },
    { "t_amt", "mpe_timbre_amount", 1.0 },
    { "t_att", "mpe_timbre_attack", 1.0 },
    { "t_dec", "mpe_timbre_decay", 1.0 },
    { "t_mod", nullptr, 1.0 },
    { "vvar", "velocity_variance", 1.0 },
    { "jit", "timing_jitter", 1.0 },
};

// Ids the skin may use for each non-knob kind; binding only checks that each id is listed and
// attaches no data to it.
const char* const toggleIds[] { "mode", "bend", "fret", "effect", "contour", "timbre", "grace", "cc11", "play", "start" };
const char* const chickenIds[] { "tempo", "slides", "vib", "expr" };
const char* const selectorIds[] { "inst", "style" };
const char* const buttonIds[] { "options", "tempo_set", "window_smaller", "window_larger", "diagnostics", "style_info",
                                "record", "import", "perform", "export", "send_now", "copy_diagnostics" };

// Each of these must exist in the manifest; the steppedControls loop relies on this check running
// first.
const char* const requiredControls[] {
    "pitch_gestures", "bend_depth", "slides", "vibrato", "vibrato_rate", "expression", "legato",
    "pressure_contour", "pressure_attack", "pressure_decay", "mpe_timbre", "mpe_timbre_amount",
    "mpe_timbre_attack", "mpe_timbre_decay", "vibrato_onset", "vibrato_min_ms", "fret_slides",
    "effect_slides", "effect_slide_amount", "effect_slide_semitones", "fall_off", "fall_off_semitones",
    "velocity_variance", "timing_jitter", "allow_grace_notes", "use_cc11"
};

// Controls that a click moves to the option after the current one, (i + 1) mod count:
// without an option there is nothing to step to.
const char* const steppedControls[] { "slides", "vibrato", "expression", "pressure_contour" };

// Linear scan comparing the juce::String with each C string; true on the first equal id.
template <size_t N>
bool listed (const char* const (&ids)[N], const juce::String& id)
{
    for (const auto* listedId : ids)
        if (id == listedId)
            return true;

    return false;
}

// Returns a pointer into the static table, so it stays valid; null when the id has no row.
const KnobRow* knobRow (const juce::String& id)
{
    for (const auto& row : knobRows)
        if (id == row.knob)
            return &row;

    return nullptr;
}

// Records text through setFirstError and returns false, so a check can fail with a single return
// statement.
bool fail (juce::String& error, const juce::String& text)
{
    setFirstError (error, text);
    return false;
}

// Fails on the first element whose id the predicate rejects, naming its kind and id; an empty
// collection passes.
template <typename Elements>
bool checkIds (const Elements& elements, const char* kindText, bool (*isListed) (const juce::String&), juce::String& error)
{
    for (const auto& element : elements)
        if (! isListed (element.id))
            return fail (error, juce::String ("skin ") + kindText + " '" + element.id + "' has no binding");

    return true;
}

} // namespace

bool bindConsoleControls (const ConsoleSkin& skin, const Manifest& manifest,
                          std::vector<KnobBinding>& bindings, juce::String& error)
{
    // Starts empty so that entry i is built from skin knob i; on a failure the entries pushed so
    // far remain.
    bindings.clear();

    for (const auto& knob : skin.knobs)
    {
        const auto* row = knobRow (knob.id);

        if (row == nullptr)
            return fail (error, "skin knob '" + knob.id + "' has no binding");

        // The host timbre modulation knob gets no manifest control, a scale of 1, and the flag set
        // that every other entry leaves false.
        if (row->control == nullptr)
        {
            bindings.push_back ({ nullptr, 1.0, true });
            continue;
        }

        const auto* control = manifest.findControlById (row->control);

        if (control == nullptr)
            return fail (error, juce::String ("manifest has no control '") + row->control + "'");

        // A ratio_modes control is bound without any range check.
        if (control->kind != "ratio_modes")
        {
            if (! control->hasRange)
                return fail (error, juce::String ("control '") + row->control + "' has no range");

            // Both ends must match within 1e-6 after scaling: for gest, a manifest range of 0 to 1
            // needs a skin knob running from 0 to 100.
            const bool agrees = std::abs (control->lo * row->displayScale - (double) knob.min) <= 1e-6
                             && std::abs (control->hi * row->displayScale - (double) knob.max) <= 1e-6;

            if (! agrees)
                return fail (error, "skin knob '" + knob.id + "' range disagrees with manifest '" + row->control + "'");
        }

        bindings.push_back ({ control, row->displayScale, false });
    }

    // Lambdas without captures convert to the plain function pointer that checkIds takes; the ||
    // chain stops at the first kind that fails.
    if (! checkIds (skin.toggles, "toggle", [] (const juce::String& id) { return listed (toggleIds, id); }, error)
        || ! checkIds (skin.chickens, "chicken head", [] (const juce::String& id) { return listed (chickenIds, id); }, error)
        || ! checkIds (skin.selectors, "selector", [] (const juce::String& id) { return listed (selectorIds, id); }, error)
        || ! checkIds (skin.buttons, "button", [] (const juce::String& id) { return listed (buttonIds, id); }, error))
        return false;

    for (const auto* id : requiredControls)
        if (manifest.findControlById (id) == nullptr)
            return fail (error, juce::String ("manifest has no control '") + id + "'");

    // findControlById is dereferenced unchecked here; every stepped id is also in
    // requiredControls, so the loop above has already returned false if any were absent.
    for (const auto* id : steppedControls)
        if (manifest.findControlById (id)->domain.isEmpty())
            return fail (error, juce::String ("control '") + id + "' has no options");

    return true;
}

// Reads skin_manifest.json through load and copies fifteen fields from native_views into geometry;
// geometry may be partly written when the final check fails.
bool readNativeGeometry (const ResourceLoader& load, NativeGeometry& geometry, juce::String& error)
{
    juce::var root;
    const auto parsed = juce::JSON::parse (load ("skin_manifest.json").toString(), root);

    if (parsed.failed() || ! root.isObject())
    {
        error = "skin manifest does not parse";
        return false;
    }

    // Indexing a var that is not an object gives a void var, so a missing native_views is caught
    // by the isObject checks below.
    const auto views = root["native_views"];
    const auto roll = views["piano_roll"];
    const auto lanes = views["cc_lanes"];
    const auto chip = lanes["chip"];

    if (! roll.isObject() || ! lanes.isObject() || ! chip.isObject())
    {
        error = "native_views missing from the skin manifest";
        return false;
    }

    // A missing key reads as a void var, which converts to 0.
    auto number = [] (const juce::var& v) { return (float) (double) v; };

    geometry.pianoRollX = number (roll["x"]);
    geometry.pianoRollY = number (roll["y"]);
    geometry.pianoRollW = number (roll["w"]);
    geometry.pianoRollH = number (roll["h"]);
    geometry.ccLanesX = number (lanes["x"]);
    geometry.ccLanesY = number (lanes["y"]);
    geometry.ccLanesW = number (lanes["w"]);
    geometry.ccLanesH = number (lanes["h"]);
    geometry.chipX = number (chip["x"]);
    geometry.chipY = number (chip["y"]);
    geometry.chipW = number (chip["w"]);
    geometry.chipH = number (chip["h"]);
    geometry.laneH = number (lanes["lane_h"]);
    geometry.reasonTextLeft = number (lanes["reason_text_left"]);
    geometry.lanes = (int) lanes["lanes"];

    // Sizes must be positive and there must be exactly five lanes; positions and the chip box are
    // not checked, so 0 is accepted there.
    const bool sound = geometry.pianoRollW > 0 && geometry.pianoRollH > 0 && geometry.ccLanesW > 0
                    && geometry.ccLanesH > 0 && geometry.laneH > 0 && geometry.lanes == 5;

    if (! sound)
    {
        error = "native_views has unexpected geometry";
        return false;
    }

    return true;
}

} // namespace tw::console
