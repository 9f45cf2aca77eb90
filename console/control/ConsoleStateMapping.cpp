// The controller's pure half: the display state, the lock reasons and the texts they use.
#include "console/control/ConsoleController.h"

#include "editor/column/SelectionTexts.h"

#include <cmath>

namespace tw::console
{

namespace
{

// The minus sign used by the signed formats in knobValueText, so negative values read with a true
// minus rather than a hyphen.
const juce::String minus = juce::String::fromUTF8 ("\u2212");

// Rounds to the nearest whole number with ties away from zero, so 2.5 gives 3 and −2.5 gives −3,
// the same on both sides of zero.
double roundHalfAway (double x)
{
    return x < 0.0 ? -std::floor (-x + 0.5) : std::floor (x + 0.5);
}

// Maps value onto the 270-degree sweep from −135 at min to +135 at max, in the
// clockwise-from-12-o'clock degrees that KnobState records. A zero range counts as t = 0, and
// values past max clamp to +135. Example: min 0, max 2 and value 0.5 give t = 0.25, so the angle
// is −135 + 67.5 = −67.5 degrees.
float knobAngle (double value, float min, float max)
{
    const auto range = (double) max - (double) min;
    const auto t = range != 0.0 ? (value - min) / range : 0.0;

    // The negated comparison also catches NaN, which fails every comparison, so values below min
    // and non-numeric values both park the pointer at −135.
    if (! (t >= 0.0))
        return -135.0f;

    return (float) (-135.0 + 270.0 * juce::jmin (t, 1.0));
}

// The lock while the output is armed. With no MIDI output open nothing is being sent, so it names
// the armed send instead.
juce::String sendingLock (const ConsoleSnapshot& s)
{
    return s.missingOutputNote.isEmpty() ? "Locked while sending. Stop sending to edit."
                                         : "Locked while armed to send. Stop sending to edit.";
}

// Converts the model's effective value for the setting to bool, so a void value reads as off.
bool settingIsOn (const ConsoleModel& model, const Selection& selection, const juce::String& setting)
{
    return (bool) model.effectiveValue (selection, setting);
}

// Looks the control up by id in the manifest. An id the manifest lacks gives an empty string,
// which every caller treats as no lock.
juce::String availabilityOf (const ConsoleModel& model, const juce::String& controlId, const Selection& selection)
{
    const auto* control = findControl (model.manifest, controlId);
    return control != nullptr ? ConsoleController::availabilityText (*model.manifest, *control, selection)
                              : juce::String();
}

// Names the host a control needs: "plugin", "standalone", or empty for either. Selectors never
// have a requirement, and a knob needs the plug-in only when its binding exists and is marked
// unbound.
juce::String hostRequirement (const ConsoleModel& model, ControlKey key, const juce::String& id)
{
    switch (key.kind)
    {
        case ControlKind::knob:
        {
            const auto* binding = model.bindingOf (key.index);
            return binding != nullptr && binding->unbound ? "plugin" : "";
        }
        case ControlKind::toggle:   return id == "start" ? "plugin" : "";
        case ControlKind::chicken:  return id == "tempo" ? "standalone" : "";
        case ControlKind::button:   return id == "options" || id == "tempo_set" || id == "export" ? "standalone" : "";
        case ControlKind::selector: break;
    }

    return {};
}

// Checks in order: the bound control's manifest availability, then the effect-slide knobs, then
// the contour knobs, then t_mod. The first non-empty text wins.
juce::String knobReason (const ConsoleModel& model, int index, const juce::String& id, const ConsoleSnapshot& s)
{
    const auto& selection = s.selection;
    const auto* binding = model.bindingOf (index);

    // Only a bound knob with a control has manifest rules to check. The id checks below still run
    // for every knob.
    if (binding != nullptr && binding->control != nullptr && ! binding->unbound)
        if (auto text = ConsoleController::availabilityText (*model.manifest, *binding->control, selection); text.isNotEmpty())
            return text;

    if ((id == "eamt" || id == "edist") && ! settingIsOn (model, selection, "effect_slides"))
        return "Effect slides are Off";

    // p_att and p_dec lock whenever pressure_envelope's effective value is anything but the string
    // "custom", a void value included.
    if ((id == "p_att" || id == "p_dec") && model.effectiveValue (selection, "pressure_envelope").toString() != "custom")
        return "Only used when Contour is Custom";

    // t_mod first takes any lock on the mpe_timbre control, so that control's more specific text
    // wins. Only then does it require the snapshot to report timbre as modulated.
    if (id == "t_mod")
    {
        if (auto text = availabilityOf (model, "mpe_timbre", selection); text.isNotEmpty())
            return text;

        if (! s.timbreModulated)
            return "Needs Timbre: Modulated";
    }

    return {};
}

juce::String toggleReason (const ConsoleModel& model, const juce::String& id, const ConsoleSnapshot& s)
{
    const auto& selection = s.selection;

    // The mode toggle locks when the instrument offers at most one MIDI mode. An instrument with
    // its own non-empty list uses that list; otherwise the manifest-wide list applies, the same
    // choice laneStates makes.
    if (id == "mode")
    {
        const auto* instrument = model.manifest->findInstrument (selection.instrument);
        const auto& modes = instrument != nullptr && ! instrument->midiModes.isEmpty() ? instrument->midiModes
                                                                                       : model.manifest->midiModes;
        if (modes.size() <= 1)
            return model.manifest->instrumentLabel (selection.instrument) + " is Standard MIDI only";

        return {};
    }

    // Pairs each toggle id with the manifest control whose availability decides its lock. A
    // matching toggle returns at once, so none of these reach the start check below.
    static const std::pair<const char*, const char*> controls[] = {
        { "bend", "bend_depth" },     { "fret", "fret_slides" },        { "effect", "effect_slides" },
        { "contour", "pressure_contour" }, { "timbre", "mpe_timbre" }, { "grace", "allow_grace_notes" },
        { "cc11", "use_cc11" },
    };

    for (const auto& [toggle, control] : controls)
        if (id == toggle)
            return availabilityOf (model, control, selection);

    // Start locks while the output is armed. lockReason exempts start from its busy check, so this
    // is start's only busy lock.
    if (id == "start" && s.outputArmed)
        return sendingLock (s);

    return {};
}

juce::String chickenReason (const ConsoleModel& model, const juce::String& id, const ConsoleSnapshot& s)
{
    const auto& selection = s.selection;

    // Vib and expr take their lock only from their manifest control.
    if (id == "vib")
        return availabilityOf (model, "vibrato", selection);

    if (id == "expr")
        return availabilityOf (model, "expression", selection);

    // Slides checks its own control, then fret_slides' availability, then whether fret_slides is
    // on. The first lock found is returned.
    if (id == "slides")
    {
        if (auto text = availabilityOf (model, "slides", selection); text.isNotEmpty())
            return text;

        if (auto text = availabilityOf (model, "fret_slides", selection); text.isNotEmpty())
            return text;

        if (! settingIsOn (model, selection, "fret_slides"))
            return "Slides technique has no effect until Fret Slides is On";
    }

    return {};
}

// lockReason exempts buttons from its general busy check, so each button here names the busy flags
// that block it. send_now stays live while armed so it can stop sending, and record stays live
// while capturing so it can stop recording, as their texts in buildUiState show.
juce::String buttonReason (const juce::String& id, const ConsoleSnapshot& s)
{
    if (id == "import" || id == "perform")
        return s.capturing || s.outputArmed || s.performPending ? "Busy" : "";

    if (id == "send_now")
        return s.capturing || s.performPending ? "Busy" : "";

    if (id == "record")
        return s.outputArmed || s.performPending ? "Busy" : "";

    if (id == "export")
    {
        // A Perform on its way replaces the performance there is.
        if (s.performPending)
            return "Busy";

        // canExport leaves the button live. Otherwise the host's export status says why, with a
        // fixed text when that status is empty.
        if (s.canExport)
            return {};

        return s.exportStatus.isNotEmpty() ? s.exportStatus
                                           : juce::String ("Export saves the last performance. Run Perform first.");
    }

    // buildUiState also hides these two buttons. The non-empty reason marks them dead as well.
    if (id == "diagnostics" || id == "style_info")
        return "Not shown on the console";

    return {};
}

} // namespace

// Returns the first reason the control is unavailable for the selection, or empty. MPE-only
// controls need midiMode "mpe". For a required capability the current instrument lacks, the text
// names the offered instruments that have it, e.g. "Available for A and B".
juce::String ConsoleController::availabilityText (const Manifest& manifest, const ControlSpec& control,
                                                  const Selection& selection)
{
    if (control.mpeOnly && selection.midiMode != "mpe")
        return "Available in MPE mode";

    const auto* current = manifest.findInstrument (selection.instrument);

    // Only the first missing capability is reported, because the loop returns on it.
    for (const auto& capability : control.requires)
    {
        if (current != nullptr && current->capability (capability))
            continue;

        juce::StringArray labels;

        for (const auto* instrument : offeredInstruments (manifest))
            if (instrument->capability (capability))
                labels.add (instrument->label);

        // When zero instruments, or more than two, have the capability, the text names the current
        // instrument instead. It uses the raw instrument id when the manifest lacks that
        // instrument.
        if (labels.size() == 1 || labels.size() == 2)
            return "Available for " + labels.joinIntoString (" and ");

        return "Not used by " + (current != nullptr ? current->label : selection.instrument);
    }

    return {};
}

// Formats x by the skin's fmt code. t is x rounded half away from zero to two decimals, and it
// drives the named points and the signs. n is x rounded to a whole number with halves going upward
// (−2.5 gives −2), for pct, ms and int.
juce::String ConsoleController::knobValueText (const juce::String& fmt, double x)
{
    const auto t = roundHalfAway (x * 100.0) / 100.0;
    const auto n = juce::String ((juce::int64) std::floor (x + 0.5));
    const auto sign = t < 0.0 ? minus : t > 0.0 ? juce::String ("+") : juce::String();
    auto twoDecimals = [] (double v) { return juce::String (v, 2); };
    const auto times = juce::String::fromUTF8 ("\u00d7");

    if (fmt == "pct")   return n + "%";
    if (fmt == "ms")    return n + " ms";
    if (fmt == "int")   return n;
    // Exact comparisons against t hold because t is already rounded. For example, x = 1.249 gives
    // 124.9, then 125, then 1.25, which reads "Faster".
    if (fmt == "rate")  return t == 0.75 ? "Slower" : t == 1.0 ? "As played" : t == 1.25 ? "Faster" : twoDecimals (t) + times;
    if (fmt == "onset") return t == 0.5 ? "Earlier" : t == 1.0 ? "As played" : t == 1.5 ? "Later" : twoDecimals (t) + times;
    if (fmt == "st")    return twoDecimals (t) + " st";
    // sst and bip print the magnitude after an explicit sign, so +0.50 and −0.50 line up. Zero
    // gets no sign.
    if (fmt == "sst")   return sign + twoDecimals (std::abs (t)) + " st";
    if (fmt == "bip")   return sign + twoDecimals (std::abs (t));
    // Example: t = 0.12 gives 12, which reads "+12%". A negative t gets the minus and the absolute
    // count.
    if (fmt == "pctb")  return sign + juce::String ((juce::int64) std::abs (std::floor (t * 100.0 + 0.5))) + "%";
    if (fmt == "bend")  return t == 0.5 ? "Medium 0.50" : t == 0.75 ? "Deep 0.75" : twoDecimals (t);

    // An unrecognised format falls back to the raw number as text.
    return juce::String (x);
}

// Maps a toggle's setting to the position drawn. Fret, effect, grace and cc11 are at 0 when their
// setting is on. An index outside the skin's toggles, or a missing skin, gives 0.
int ConsoleController::togglePosition (const ConsoleModel& model, int toggle, const ConsoleSnapshot& s)
{
    if (model.skin == nullptr || ! juce::isPositiveAndBelow (toggle, model.skin->toggles.size()))
        return 0;

    const auto& id = model.skin->toggles.getReference (toggle).id;
    const auto& selection = s.selection;
    auto on = [&] (const char* setting) { return settingIsOn (model, selection, setting); };

    if (id == "mode")    return selection.midiMode == "mpe" ? 1 : 0;
    if (id == "fret")    return on ("fret_slides") ? 0 : 1;
    if (id == "effect")  return on ("effect_slides") ? 0 : 1;
    if (id == "grace")   return on ("allow_grace_notes") ? 0 : 1;
    if (id == "cc11")    return on ("use_cc11") ? 0 : 1;
    if (id == "contour") return model.effectiveValue (selection, "pressure_envelope").toString() == "custom" ? 1 : 0;
    // Timbre has three positions: 0 when off, 1 when on but not modulated, and 2 when on and
    // modulated.
    if (id == "timbre")  return ! on ("mpe_timbre") ? 0 : s.timbreModulated ? 2 : 1;
    if (id == "play")    return s.listensToPerformed ? 1 : 0;
    if (id == "start")   return s.sendOnPlay ? 1 : 0;

    // Bend reads only the explicit override, not the effective value. No override or a void one is
    // 0, the string "shipped" is 2, and any other value is 1.
    if (id == "bend")
    {
        const auto* value = selection.overrides.getVarPointer ("bend_depth");

        if (value == nullptr || value->isVoid())
            return 0;

        return value->isString() && value->toString() == "shipped" ? 2 : 1;
    }

    return 0;
}

// Returns the first reason a control can't be used, or empty when it is live. buildUiState marks a
// control dead exactly when this is non-empty. Checks run in this order: host requirement, busy
// locks, then the per-kind reasons.
juce::String ConsoleController::lockReason (const ConsoleModel& model, ControlKey key, const ConsoleSnapshot& s)
{
    if (model.skin == nullptr || model.manifest == nullptr)
        return {};

    const auto id = skinIdOf (*model.skin, key);
    const auto required = hostRequirement (model, key, id);

    if (required == "plugin" && s.hostKind != HostKind::plugin)
        return "Plug-in only";

    if (required == "standalone" && s.hostKind != HostKind::standalone)
        return "Standalone app only";

    // Busy locks cover every knob and selector, every toggle but play and start, and every chicken
    // but tempo. Buttons handle busy in buttonReason. When several flags are set, recording is
    // reported before sending, and sending before performing.
    const bool busyApplies = key.kind == ControlKind::knob || key.kind == ControlKind::selector
                          || (key.kind == ControlKind::toggle && id != "play" && id != "start")
                          || (key.kind == ControlKind::chicken && id != "tempo");

    if (busyApplies)
    {
        if (s.capturing)      return "Locked while recording";
        if (s.outputArmed)    return sendingLock (s);
        if (s.performPending) return "Locked while performing";
    }

    switch (key.kind)
    {
        case ControlKind::knob:     return knobReason (model, key.index, id, s);
        case ControlKind::toggle:   return toggleReason (model, id, s);
        case ControlKind::chicken:  return chickenReason (model, id, s);
        case ControlKind::button:   return buttonReason (id, s);
        case ControlKind::selector: break;
    }

    return {};
}

// Builds the status LCD text in priority order: no source, performing, no output, send status,
// then the performance's state.
juce::String statusText (const ConsoleSnapshot& s)
{
    if (! s.hasSource)
        return "No source yet";

    if (s.performPending)
        return juce::String::fromUTF8 ("Performing\u2026");

    // The alert line beside it carries the whole send state; the status keeps its first part. With no
    // output open nothing goes out, whatever the send state says.
    if (s.outputArmed && s.missingOutputNote.isNotEmpty())
        return "No MIDI output";

    // Keeps the send status up to its first " · " separator. Without a separator, the whole status
    // shows.
    if (s.outputArmed)
        return s.sendStatus.isNotEmpty() ? s.sendStatus.upToFirstOccurrenceOf (juce::String::fromUTF8 (" \u00b7 "), false, false)
                                         : juce::String::fromUTF8 ("Sending\u2026");

    // Stale is checked before ready, so a stale performance never reads as ready.
    return s.performanceStale ? "Performance stale"
         : s.performanceReady ? "Performance ready"
                              : "Source ready";
}

// Builds the whole run-time panel from the skin layout, the model and one snapshot. Without a skin
// or manifest, only the state name and log scroll are filled and every array stays empty.
ConsoleUiState ConsoleController::buildUiState (const ConsoleModel& model, const ConsoleSnapshot& s)
{
    ConsoleUiState state;
    state.stateName = "live";
    state.logScroll = s.logOffset;

    if (model.skin == nullptr || model.manifest == nullptr)
        return state;

    const auto& skin = *model.skin;
    const auto& manifest = *model.manifest;
    const auto& selection = s.selection;
    // Each control's dead flag comes from lockReason, so a control is dead exactly when it has a
    // reason to show.
    auto dead = [&] (ControlKind kind, int i) { return lockReason (model, { kind, i }, s).isNotEmpty(); };

    for (int i = 0; i < skin.knobs.size(); ++i)
    {
        const auto& k = skin.knobs.getReference (i);
        const auto* binding = model.bindingOf (i);
        // A knob with no binding, a binding flagged unbound, or no control shows the snapshot's
        // timbre modulation value rather than a setting.
        const bool unbound = binding == nullptr || binding->unbound || binding->control == nullptr;
        KnobState knob;
        knob.circle = { k.circleX, k.circleY, k.d, k.d };
        knob.dead = dead (ControlKind::knob, i);
        knob.label = k.labelText;

        if (unbound)
        {
            knob.pointerVisible = true;
            knob.angle = knobAngle (s.timbreModulationValue, k.min, k.max);
            knob.value = knobValueText (k.fmt, s.timbreModulationValue);
        }
        else
        {
            const auto value = model.knobValue (i, selection);
            // A bound knob with no value hides its pointer and parks at −135, while its text
            // formats 0.
            knob.pointerVisible = value.has_value();
            knob.angle = value.has_value() ? knobAngle (*value, k.min, k.max) : -135.0f;

            // An asterisk marks a knob whose field is overridden in the selection.
            if (selection.overrides.contains (binding->control->field))
                knob.label << "*";

            // amt shows bend_depth's effective value. Void reads as the instrument default, a
            // string reads as shipped, and a number uses the bend format, so 0.75 reads "Deep
            // 0.75".
            if (k.id == "amt")
            {
                const auto depth = model.effectiveValue (selection, "bend_depth");
                knob.value = depth.isVoid() ? juce::String ("Instrument default")
                           : depth.isString() ? juce::String ("Shipped")
                                              : knobValueText ("bend", (double) depth);
            }
            else
            {
                knob.value = knobValueText (k.fmt, value.value_or (0.0));
            }
        }

        state.knobs.add (knob);
    }

    for (int i = 0; i < skin.selectors.size(); ++i)
    {
        const auto& k = skin.selectors.getReference (i);
        const bool instrument = k.id == "inst";
        const auto options = instrument ? model.instrumentOptions() : model.styleOptions (selection.instrument);
        // A current instrument or style missing from the options falls back to index 0.
        const int index = juce::jmax (0, options.indexOf (instrument ? selection.instrument : selection.style));
        SelectorState selector;
        selector.circle = { k.circleX, k.circleY, k.d, k.d };
        // Options spread evenly over the 270-degree sweep. With 4 options, index 2 sits at 2 × 270
        // / 3 − 135 = 45 degrees. Fewer than two options park at −135, which also keeps the
        // divisor non-zero.
        selector.angle = options.size() < 2 ? -135.0f : (float) index * 270.0f / (float) (options.size() - 1) - 135.0f;
        selector.dead = dead (ControlKind::selector, i);
        state.selectors.add (selector);
    }

    for (int i = 0; i < skin.toggles.size(); ++i)
    {
        const auto& t = skin.toggles.getReference (i);
        state.toggles.add ({ { t.x, t.y, t.w, t.h }, togglePosition (model, i, s), dead (ControlKind::toggle, i) });
    }

    for (int i = 0; i < skin.chickens.size(); ++i)
    {
        const auto& c = skin.chickens.getReference (i);
        int position = 0;

        // Tempo takes the snapshot's source clamped to 0..2. Other chickens take the position
        // nearest their control's effective value. An id with no control stays at 0.
        if (c.id == "tempo")
            position = juce::jlimit (0, 2, s.tempoSource);
        else if (const auto* control = model.chickenControl (c.id))
            position = ConsoleModel::nearestPosition (*control, model.effectiveValue (selection, control->field));

        state.chickens.add ({ { c.x, c.y, c.w, c.h }, position, dead (ControlKind::chicken, i) });
    }

    for (int i = 0; i < skin.buttons.size(); ++i)
    {
        const auto& b = skin.buttons.getReference (i);
        ButtonState button;
        button.rect = { b.x, b.y, b.w, b.h };
        button.dead = dead (ControlKind::button, i);
        button.hidden = b.id == "diagnostics" || b.id == "style_info";

        if (b.id == "perform")
            button.text = s.performPending ? juce::String::fromUTF8 ("Performing\u2026") : juce::String ("Perform");
        else if (b.id == "send_now")
            button.text = s.outputArmed ? "Stop sending" : "Send now";
        else if (b.id == "record")
            button.text = s.capturing ? "Stop recording" : "Record MIDI";

        state.buttons.add (button);
    }

    // Hover text replaces the alert line only while idle. Any busy state keeps the alert, or "No
    // alerts", on screen.
    const bool busy = s.capturing || s.outputArmed || s.performPending;
    const bool showsHover = s.hoverText.isNotEmpty() && ! busy;
    juce::Rectangle<float> alertBox;

    for (int i = 0; i < skin.lcds.size(); ++i)
    {
        const auto& l = skin.lcds.getReference (i);
        LcdState lcd;
        lcd.rect = { l.x, l.y, l.w, l.h };
        lcd.cls = "lcd";

        if (l.id == "instrument_name")
        {
            lcd.text = instrumentOptionLabel (manifest, selection.instrument);
        }
        else if (l.id == "style_name")
        {
            lcd.text = styleOptionLabel (manifest, selection.instrument, selection.style);
        }
        else if (l.id == "capabilities")
        {
            if (const auto* instrument = manifest.findInstrument (selection.instrument))
                lcd.text = instrument->consequence;
        }
        else if (l.id == "status")
        {
            lcd.text = statusText (s);
        }
        else if (l.id == "alert")
        {
            // Remembers the alert LCD's rect so the lamps below can be matched to it.
            alertBox = lcd.rect;
            lcd.text = showsHover ? s.hoverText : s.alertText.isNotEmpty() ? s.alertText : juce::String ("No alerts");
            // Busy always styles the alert as info, whatever its warning flag.
            lcd.cls = busy ? "a lcd alr info"
                    : (s.hoverText.isNotEmpty() || s.alertText.isEmpty()) ? "a lcd alr idle"
                    : s.alertWarning ? "a lcd alr "
                                     : "a lcd alr info";
        }
        else if (l.id == "diagnostics_log")
        {
            lcd.text = s.logLines.joinIntoString ("\n");
        }
        else if (l.id == "bpm")
        {
            // The BPM and clock LCDs stay blank unless the host is standalone. The BPM shows two
            // decimals, e.g. "120.00 BPM".
            if (s.hostKind == HostKind::standalone)
                lcd.text = juce::String (s.bpm, 2) + " BPM";
        }
        else if (l.id == "clock_input")
        {
            if (s.hostKind == HostKind::standalone)
                lcd.text = s.clockStatus;
        }

        state.lcds.add (lcd);
    }

    // The alert lamp glows only for a warning alert that is actually shown, not one covered by
    // hover text.
    const bool alertGlows = s.alertWarning && s.alertText.isNotEmpty() && ! showsHover;

    // Each lamp is copied by value from the default state, so only this state's copy changes.
    for (auto lamp : model.defaultState.lamps)
    {
        // Lamps of class "dot" appear only when there are messages.
        if (lamp.cls == "dot" && ! s.hasMessages)
            continue;

        const auto corner = lamp.rect.getTopLeft();
        // A lamp counts as inside the alert box when its top-left corner lies within the box,
        // edges included.
        const bool inAlertBox = corner.x >= alertBox.getX() && corner.x <= alertBox.getRight()
                             && corner.y >= alertBox.getY() && corner.y <= alertBox.getBottom();

        // Only "lamp am" lamps inside the box follow the alert. Without an alert LCD the box stays
        // empty, and every lamp keeps its default.
        if (lamp.cls == "lamp am" && ! alertBox.isEmpty() && inAlertBox)
        {
            lamp.glow = alertGlows;
            lamp.opacity = alertGlows ? 1.0f : 0.3f;
        }

        state.lamps.add (lamp);
    }

    // Overlays for lamps 1 to 4 are added only while that lamp is unlit. Overlays with any other
    // number are never added.
    const bool lit[] = { s.lamp1Lit, s.lamp2Lit, s.lamp3Lit, s.lamp4Lit };

    for (int number = 1; number <= 4; ++number)
        if (! lit[number - 1])
            for (const auto& overlay : model.defaultState.overlays)
                if (overlay.lamp == number)
                    state.overlays.add (overlay);

    // Reset i belongs to resetOwners[i], and a reset without an owner keeps its defaults. A reset
    // shows only while its owner's field is overridden, and it is dead while its owner is locked.
    for (int i = 0; i < model.defaultState.resets.size(); ++i)
    {
        auto reset = model.defaultState.resets.getReference (i);

        if (juce::isPositiveAndBelow (i, model.resetOwners.size()))
        {
            const auto owner = model.resetOwners.getReference (i);
            const auto setting = model.controlFieldFor (owner);
            reset.visible = setting.isNotEmpty() && selection.overrides.contains (setting);
            reset.dead = lockReason (model, owner, s).isNotEmpty();
        }

        state.resets.add (reset);
    }

    return state;
}

} // namespace tw::console
