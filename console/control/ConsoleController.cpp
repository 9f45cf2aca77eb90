/*
 * Turns host state into console UI state, and control gestures into selection changes. refresh
 * takes a snapshot of the host and the standalone hooks, builds the UI state from it, and passes
 * that on only when its text signature has changed. Most gestures first check lockReason, showing
 * the reason as hover text when locked, then change a copy of the host's selection and hand it to
 * applySelection, whose reply becomes the alert text. Perform is deferred until the console has
 * painted its pending state. Two blink channels, advanced on each timer tick, drive lamps 1 and 4.
 */
#include "console/control/ConsoleController.h"

#include "console/control/ConsoleHelpTexts.h"
#include "editor/column/DiagnosticsReport.h"
#include "editor/column/SelectionTexts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace tw::console
{

namespace
{

// shorten finds these by exact text, so they must match the engine's messages word for word, down
// to the closing "(".
constexpr auto settingsAdjusted = "One or more performance settings were adjusted or could not be applied. See Diagnostics for details. (";
constexpr auto performanceFailed = "The performance could not be completed. See Diagnostics for details. (";

/** Replaces a long engine sentence with a short one, keeping the source word before it and
    the code after it; a message that does not end as the sentence does stays as it is. */
bool shorten (const juce::String& message, const juce::String& sentence, const juce::String& shortText,
              juce::String& result)
{
    // For "Engine: " + settingsAdjusted + "E1)" the result is "Engine: Settings adjusted (E1)";
    // since each sentence ends in "(", the code that follows it is kept.
    const int at = message.indexOf (sentence);

    if (at < 0 || ! message.endsWith (")"))
        return false;

    result = message.substring (0, at) + shortText + message.substring (at + sentence.length());
    return true;
}

// Rounds halves away from zero in both directions: 2.5 gives 3 and -2.5 gives -3, where floor (x +
// 0.5) alone would give -2.
double roundHalfAway (double x)
{
    return x < 0.0 ? -std::floor (-x + 0.5) : std::floor (x + 0.5);
}

// Picks one line for the alert display by priority: a command's reply first, then the
// missing-output and missing-input notes, then the sending, performing, stale, recording and send
// states, then restore notes; warning is set for the cases that need attention.
juce::String alertFor (const ConsoleSnapshot& s, const juce::String& actionText, const juce::String& sendStatus,
                       const juce::StringArray& restoreNotes, bool& warning)
{
    warning = false;

    if (actionText.isNotEmpty())
    {
        warning = true;
        return actionText;
    }

    // Armed with no output to send to: the send state would read as if the notes went somewhere.
    if (s.outputArmed && s.missingOutputNote.isNotEmpty())
    {
        warning = true;
        return s.missingOutputNote;
    }

    // Recording with no input to record from: the take will hold nothing.
    if (s.capturing && s.missingInputNote.isNotEmpty())
    {
        warning = true;
        return s.missingInputNote;
    }

    if (s.outputArmed)
        return sendStatus.isNotEmpty() ? sendStatus : juce::String ("Locked while sending. Stop sending to edit.");

    if (s.performPending)
        return juce::String::fromUTF8 ("Performing\u2026");

    if (s.performanceStale)
    {
        warning = true;
        return juce::String::fromUTF8 ("Settings changed \u2014 Perform again");
    }

    if (s.capturing)
        return "Locked while recording";

    if (sendStatus.isNotEmpty())
    {
        // A send status that starts with "Sent once" is news, any other is a warning.
        warning = ! sendStatus.startsWith ("Sent once");
        return sendStatus;
    }

    if (! restoreNotes.isEmpty())
    {
        warning = true;
        return restoreNotes.joinIntoString (juce::String::fromUTF8 (" \u2022 "));
    }

    return {};
}

} // namespace

ConsoleController::ConsoleController (EditorHost& hostToUse, const ConsoleSkin& skinToUse)
    : editorHost (hostToUse), skin (skinToUse)
{
    consoleModel.skin = &skin;
    seenPerformsFinished = editorHost.performsFinished();
}

ConsoleController::~ConsoleController()
{
    *alive = false;
    stopTimer();
}

// A channel with remaining set to twice the flashes lights on even counts and goes dark on odd
// ones, one phase per period: 2 flashes run 4 lit, 3 dark, 2 lit, 1 dark, then stay dark at 0.
void ConsoleController::advance (BlinkChannel& channel, juce::uint32 now)
{
    if (channel.remaining <= 0)
    {
        channel.lit = false;
        return;
    }

    // The millisecond counter wraps after 49 days; the signed difference survives that.
    if ((juce::int32) (now - channel.nextDueMs) >= 0)
    {
        channel.lit = (channel.remaining % 2) == 0;
        --channel.remaining;
        channel.nextDueMs = now + (juce::uint32) channel.periodMs;
    }
}

void ConsoleController::timerCallback()
{
    const auto now = clock();

    for (auto& channel : blink)
        advance (channel, now);

    refresh();
}

juce::StringArray ConsoleController::diagnosticsLines (const DiagnosticsSnapshot& d, const Manifest& manifest,
                                                       const Selection& selection, const RollModel& roll)
{
    juce::StringArray lines;
    // A prepare time of zero or less shows as "- ms" rather than "0 ms".
    lines.add (juce::String (d.sourceNoteCount) + " source | " + juce::String (d.performedNoteCount) + " performed | "
               + juce::String (d.outputEventCount) + " events | "
               + (d.prepareMs > 0.0 ? juce::String (d.prepareMs) + " ms" : juce::String ("- ms")));

    if (! d.recentTransitions.isEmpty())
        lines.add ("States: " + d.recentTransitions.joinIntoString (" -> "));

    for (const auto& message : d.recentMessages)
    {
        // The minimum is the selection's override when set, else the style's default; a
        // non-numeric value shows as 0. Note lengths are multiplied by 1000 to print in ms, so a
        // longest note of 0.25 reads "about 250 ms".
        if (message.contains ("(TW-ENG-VIBMIN)"))
        {
            // The setting is named by its control's field; the message is about that control.
            const auto* control = manifest.findControlById ("vibrato_min_ms");
            const juce::String field = control != nullptr ? control->field : juce::String ("vibrato_min_ms");
            const auto* overridden = selection.overrides.getVarPointer (field);
            const auto value = overridden != nullptr ? *overridden
                                                     : effectiveDefault (manifest, selection.style, selection.instrument, field);
            const bool numeric = value.isInt() || value.isInt64() || value.isDouble();
            const int minimum = numeric ? juce::roundToInt ((double) value) : 0;

            double longest = 0.0;
            for (const auto& note : roll.sourceNotes)
                longest = juce::jmax (longest, note.end - note.start);

            lines.add ("Note: " + manifest.styleLabel (selection.instrument, selection.style)
                       + " adds vibrato only to notes longer than " + juce::String (minimum) + " ms (Min note).");
            lines.add (longest > 0.0 ? "Longest note here: about " + juce::String (juce::roundToInt (longest * 1000.0))
                                           + " ms. Lower Min note to hear vibrato."
                                     : juce::String ("The notes here are shorter. Lower Min note to hear vibrato."));
            continue;
        }

        juce::String shortened;

        if (shorten (message, settingsAdjusted, "Settings adjusted (", shortened)
            || shorten (message, performanceFailed, "Performance could not be completed (", shortened))
            lines.add (shortened);
        else
            lines.add (message);
    }

    return lines;
}

ConsoleSnapshot ConsoleController::takeSnapshot() const
{
    ConsoleSnapshot s;
    auto& h = editorHost;

    // Attached hooks mark the standalone app; otherwise a host that can modulate timbre or send on
    // play is a plug-in, and any other keeps the snapshot's default kind.
    if (hooksAttached)
        s.hostKind = HostKind::standalone;
    else if (h.canModulateTimbre() || h.canSendOnPlay())
        s.hostKind = HostKind::plugin;

    if (hooksAttached)
    {
        if (hooks.getTempoSource)   s.tempoSource = hooks.getTempoSource();
        if (hooks.getBpm)           s.bpm = hooks.getBpm();
        if (hooks.clockStatusText)  s.clockStatus = hooks.clockStatusText();
        if (hooks.canExport)        s.canExport = hooks.canExport();
        if (hooks.exportStatusText) s.exportStatus = hooks.exportStatusText();
    }

    s.sendOnPlay = h.sendOnPlay();
    s.timbreModulationValue = h.timbreModulationValue();
    s.selection = h.selection();

    s.outputArmed = h.isOutputArmed();
    s.capturing = h.isCapturing();
    // The local flag covers the time between pressing Perform and the host actually starting it.
    s.performPending = performPending || h.isPerforming();
    s.performanceStale = h.isPerformanceStale();
    s.hasSource = h.hasSource();
    s.performanceReady = h.isPerformanceReady();
    s.listensToPerformed = h.listensToPerformed();
    s.timbreModulated = h.timbreModulated();
    const auto& diagnostics = h.diagnostics();
    s.hasMessages = ! diagnostics.recentMessages.isEmpty();

    s.lamp1Lit = blink[0].lit;
    // A performance being sent is still the performance: its lamp stays lit.
    s.lamp2Lit = (s.performanceReady || s.outputArmed) && ! s.performanceStale && ! s.performPending;
    s.lamp3Lit = s.listensToPerformed;
    s.lamp4Lit = blink[1].lit;
    s.hoverText = hoverText;

    s.logLines = diagnosticsLines (diagnostics, h.manifest(), s.selection, h.rollModel());
    // Four log lines show at once, so the offset stops four from the end: 10 lines with logScroll
    // 9 give 6; 3 lines give 0.
    s.logOffset = juce::jlimit (0, juce::jmax (s.logLines.size(), 4) - 4, logScroll);

    s.sendStatus = h.sendStatus();
    s.missingOutputNote = h.missingOutputNote();
    s.missingInputNote = h.missingInputNote();
    s.alertText = alertFor (s, actionText, s.sendStatus, h.restoreNotes(), s.alertWarning);
    return s;
}

// Two states with the same signature count as the same and are not passed on, so anything drawn
// from the UI state must add to this text or a change in it will not show.
juce::String ConsoleController::signatureOf (const ConsoleUiState& state)
{
    juce::String text;

    // The readouts count too: a value beyond its knob's range leaves the angle where it was.
    for (const auto& knob : state.knobs)
        text << juce::String ((double) knob.angle) << (knob.pointerVisible ? "p" : "") << (knob.dead ? "d" : "")
             << knob.label << "|" << knob.value << "|" << knob.value2 << ";";

    for (const auto& selector : state.selectors)
        text << juce::String ((double) selector.angle) << (selector.dead ? "d" : "") << ";";

    for (const auto* switches : { &state.toggles, &state.chickens })
        for (const auto& entry : *switches)
            text << entry.pos << (entry.dead ? "d" : "") << ";";

    for (const auto& button : state.buttons)
        text << (button.dead ? "d" : "") << (button.pressed ? "p" : "") << button.text << ";";

    for (const auto& lcd : state.lcds)
        text << lcd.text << ";";

    for (const auto& lamp : state.lamps)
        text << lamp.cls << juce::String ((double) lamp.opacity) << ";";

    for (const auto& overlay : state.overlays)
        text << overlay.lamp << ";";

    for (const auto& reset : state.resets)
        text << (reset.visible ? "v" : "") << (reset.dead ? "d" : "") << ";";

    text << state.logScroll << ";";
    return text;
}

void ConsoleController::refresh()
{
    // A Perform that ended since the last refresh answers as a command does.
    if (const auto finished = editorHost.performsFinished(); finished != seenPerformsFinished)
    {
        seenPerformsFinished = finished;
        actionText = editorHost.lastPerformResult();
    }

    auto snapshot = takeSnapshot();

    // The reason under a resting pointer follows the state: "Busy" goes when the work ends.
    if (hovered.has_value())
        snapshot.hoverText = hoverText = hoverTextFor (*hovered, snapshot);

    auto state = buildUiState (consoleModel, snapshot);

    // Only an index inside the built buttons is marked; -1 marks none.
    if (juce::isPositiveAndBelow (pressedButton, state.buttons.size()))
        state.buttons.getReference (pressedButton).pressed = true;

    auto newSignature = signatureOf (state);

    // An unchanged state ends here without calling onUiState.
    if (newSignature == signature)
        return;

    signature = std::move (newSignature);

    if (onUiState)
        onUiState (std::move (state));
}

juce::String ConsoleController::lockReason (ControlKey key) const
{
    return lockReason (consoleModel, key, takeSnapshot());
}

juce::String ConsoleController::tooltipFor (ControlKey key) const
{
    // Help text comes first and the lock reason on the next line; either stands alone when the
    // other is empty.
    const auto help = helpText (key.kind, skinIdOf (skin, key));
    const auto reason = lockReason (key);

    if (reason.isEmpty())
        return help;

    return help.isEmpty() ? reason : help + "\n" + reason;
}

//==============================================================================
juce::String ConsoleController::hoverTextFor (ControlKey key, const ConsoleSnapshot& snapshot) const
{
    const auto reason = lockReason (consoleModel, key, snapshot);

    // An unlocked t_mod knob still gets a hover note, since its value comes from host automation.
    if (reason.isEmpty() && key.kind == ControlKind::knob && skinIdOf (skin, key) == "t_mod")
        return "Timbre Modulation follows your DAW's automation";

    return reason;
}

void ConsoleController::setHover (ControlKey key, bool show)
{
    // Hiding drops the cached text so refresh does not show it again.
    hovered = show ? std::optional<ControlKey> (key) : std::nullopt;

    if (! show)
        hoverText.clear();

    refresh();
}

void ConsoleController::applySelection (const Selection& selection)
{
    actionText = editorHost.applySelection (selection);
    refresh();
}

void ConsoleController::setOverride (const juce::String& setting, const juce::var& value)
{
    // The host gets a whole selection, so one override is set on a copy of the current one.
    auto copy = editorHost.selection();
    copy.overrides.set (setting, value);
    applySelection (copy);
}

void ConsoleController::resetControl (ControlKey key)
{
    // A locked control is never reset, and a setting with no override leaves the selection alone;
    // removing the override lets the default apply.
    if (lockReason (key).isNotEmpty())
        return;

    const auto setting = consoleModel.controlFieldFor (key);
    auto copy = editorHost.selection();

    if (setting.isEmpty() || ! copy.overrides.contains (setting))
        return;

    copy.overrides.remove (setting);
    applySelection (copy);
}

// The value a drag or step starts from: the model's value for the selection; failing that, the
// remembered amount (0.5 when none) for the amt knob; else the knob's minimum; 0 for an index
// outside the skin.
double ConsoleController::knobBase (int knob) const
{
    if (const auto value = consoleModel.knobValue (knob, editorHost.selection()))
        return *value;

    if (! juce::isPositiveAndBelow (knob, skin.knobs.size()))
        return 0.0;

    if (skin.knobs.getReference (knob).id == "amt")
        return lastBendAmount.value_or (0.5);

    return skin.knobs.getReference (knob).min;
}

void ConsoleController::beginKnobDrag (int knob)
{
    // Each drag event is computed from this start value rather than from the last event, so
    // rounding errors do not build up over a drag.
    dragStartValue = knobBase (knob);
    lastDragValue.reset();
}

void ConsoleController::dragKnob (int knob, int pixelsUp, bool fine)
{
    if (! juce::isPositiveAndBelow (knob, skin.knobs.size())
        || lockReason ({ ControlKind::knob, knob }).isNotEmpty())
        return;

    const auto& k = skin.knobs.getReference (knob);
    // 180 pixels sweep the full range, fine mode a tenth of it: for a 0 to 100 knob with step 1,
    // 45 pixels up give 25; fine gives 2.5, which the step rounds to 3.
    auto value = dragStartValue + pixelsUp / 180.0 * (double) (k.max - k.min) * (fine ? 0.1 : 1.0);

    if (k.step > 0.0f)
        value = roundHalfAway (value / k.step) * k.step;

    value = juce::jlimit ((double) k.min, (double) k.max, value);
    // Rounding to four decimals removes floating noise, so repeated events with the same value are
    // dropped below and do not apply the selection again.
    value = roundHalfAway (value * 10000.0) / 10000.0;

    if (lastDragValue.has_value() && *lastDragValue == value)
        return;

    lastDragValue = value;
    setKnobValue (knob, value);
}

void ConsoleController::setKnobValue (int knob, double displayValue)
{
    if (! juce::isPositiveAndBelow (knob, skin.knobs.size()))
        return;

    // The amt amount is remembered before the binding check, so even an unbound amt knob keeps its
    // last value for knobBase and the bend toggle.
    if (skin.knobs.getReference (knob).id == "amt")
        lastBendAmount = displayValue;

    const auto* binding = consoleModel.bindingOf (knob);

    if (binding == nullptr || binding->unbound || binding->control == nullptr)
        return;

    // A display scale of zero counts as 1; otherwise the display value is divided by it, so with
    // scale 100 a shown 50 stores 0.5, and int controls store the half-away rounded value.
    const auto scale = binding->displayScale != 0.0 ? binding->displayScale : 1.0;
    const auto value = displayValue / scale;

    setOverride (binding->control->field, binding->control->kind == "int" ? juce::var ((int) roundHalfAway (value))
                                                                          : juce::var (value));
}

void ConsoleController::stepKnob (int knob, int steps)
{
    const ControlKey key { ControlKind::knob, knob };

    // A locked control shows its reason as hover text instead of changing; the same holds for
    // selectors, toggles, chickens and buttons.
    if (lockReason (key).isNotEmpty())
    {
        setHover (key, true);
        return;
    }

    if (! juce::isPositiveAndBelow (knob, skin.knobs.size()))
        return;

    const auto& k = skin.knobs.getReference (knob);
    // Steps move from the same base as a drag; a step of 0 leaves the value where it is except for
    // clamping.
    auto value = knobBase (knob) + (double) k.step * steps;

    if (k.step > 0.0f)
        value = roundHalfAway (value / k.step) * k.step;

    value = juce::jlimit ((double) k.min, (double) k.max, value);
    setKnobValue (knob, roundHalfAway (value * 10000.0) / 10000.0);
}

juce::StringArray ConsoleController::selectorOptions (int selector) const
{
    // The inst selector lists instruments; any other selector lists the current instrument's
    // styles.
    if (juce::isPositiveAndBelow (selector, skin.selectors.size()) && skin.selectors.getReference (selector).id == "inst")
        return consoleModel.instrumentOptions();

    return consoleModel.styleOptions (editorHost.selection().instrument);
}

void ConsoleController::stepSelector (int selector, int steps)
{
    const ControlKey key { ControlKind::selector, selector };

    if (lockReason (key).isNotEmpty())
    {
        setHover (key, true);
        return;
    }

    if (! juce::isPositiveAndBelow (selector, skin.selectors.size()) || consoleModel.manifest == nullptr)
        return;

    const bool instrument = skin.selectors.getReference (selector).id == "inst";
    const auto options = selectorOptions (selector);

    if (options.isEmpty())
        return;

    auto copy = editorHost.selection();
    const auto& currentId = instrument ? copy.instrument : copy.style;
    const int current = options.indexOf (currentId);
    // Steps stop at the ends rather than wrap: with 5 options, current 3 and +4 steps the target
    // is 4; an id not among the options counts from -1 plus one, so -1 steps land on 0.
    const int target = juce::jlimit (0, options.size() - 1, current < 0 ? steps : current + steps);

    if (options[target] == currentId)
        return;

    if (instrument)
    {
        const auto& manifest = *consoleModel.manifest;
        copy.instrument = options[target];
        // A new instrument may lack the old style and MIDI mode, so both are resolved against it.
        copy.style = manifest.resolveStyle (copy.instrument, copy.style);
        copy.midiMode = resolveMidiMode (manifest, copy.instrument, copy.midiMode);
    }
    else
    {
        copy.style = options[target];
    }

    applySelection (copy);
}

void ConsoleController::flipToggle (int toggle)
{
    const ControlKey key { ControlKind::toggle, toggle };

    if (lockReason (key).isNotEmpty())
    {
        setHover (key, true);
        return;
    }

    if (! juce::isPositiveAndBelow (toggle, skin.toggles.size()))
        return;

    const auto id = skin.toggles.getReference (toggle).id;
    auto& h = editorHost;
    auto copy = h.selection();
    // Flips the setting's effective value, the override when set or else the default, and stores
    // the result as an override.
    auto flipped = [&] (const juce::String& setting)
    { copy.overrides.set (setting, ! (bool) consoleModel.effectiveValue (copy, setting)); };

    if (id == "play")
    {
        h.setListenToPerformed (! h.listensToPerformed());
        refresh();
    }
    else if (id == "start")
    {
        h.setSendOnPlay (! h.sendOnPlay());
        refresh();
    }
    else if (id == "bend")
    {
        // The position is the toggle's current one: at 0 the remembered amount (0.5 if none) goes
        // to every amt knob, which applies the selection itself; at 1 bend_depth is set to
        // "shipped"; otherwise its override is removed.
        const auto position = togglePosition (consoleModel, toggle, takeSnapshot());

        if (position == 0)
        {
            for (int k = 0; k < skin.knobs.size(); ++k)
                if (skin.knobs.getReference (k).id == "amt")
                    setKnobValue (k, lastBendAmount.value_or (0.5));
            return;
        }

        if (position == 1)
            copy.overrides.set ("bend_depth", "shipped");
        else
            copy.overrides.remove ("bend_depth");

        applySelection (copy);
    }
    else if (id == "timbre")
    {
        // In a plug-in the toggle has three positions: only position 1 turns modulation on, and
        // mpe_timbre is off only at position 2.
        if (takeSnapshot().hostKind == HostKind::plugin)
        {
            const auto position = togglePosition (consoleModel, toggle, takeSnapshot());
            h.setTimbreModulated (position == 1);
            copy.overrides.set ("mpe_timbre", position != 2);
        }
        else
        {
            // Standalone, modulation is turned off and mpe_timbre simply flips.
            if (h.timbreModulated())
                h.setTimbreModulated (false);

            flipped ("mpe_timbre");
        }

        applySelection (copy);
    }
    else if (id == "mode")
    {
        const auto* manifest = consoleModel.manifest;

        if (manifest == nullptr)
            return;

        const auto* instrument = manifest->findInstrument (copy.instrument);
        const auto& modes = instrument != nullptr && ! instrument->midiModes.isEmpty() ? instrument->midiModes
                                                                                       : manifest->midiModes;
        if (modes.size() < 2)
            return;

        // A mode not in the list counts as index 0, so the press moves to index 1; the last mode
        // wraps to the first.
        int current = 0;
        for (int i = 0; i < modes.size(); ++i)
            if (modes.getReference (i).id == copy.midiMode)
                current = i;

        copy.midiMode = modes.getReference ((current + 1) % modes.size()).id;
        applySelection (copy);
    }
    else if (id == "fret" || id == "effect" || id == "grace" || id == "cc11")
    {
        flipped (consoleModel.controlFieldFor (key));
        applySelection (copy);
    }
    else if (id == "contour")
    {
        const auto* control = findControl (consoleModel.manifest, "pressure_contour");

        if (control == nullptr || control->domain.isEmpty())
            return;

        // The effective value snaps to its nearest domain position and the override moves to the
        // next one, wrapping at the end.
        const auto i = ConsoleModel::nearestPosition (*control, consoleModel.effectiveValue (copy, control->field));
        copy.overrides.set (control->field, control->domain.getReference ((i + 1) % control->domain.size()).value);
        applySelection (copy);
    }
}

void ConsoleController::stepChicken (int chicken)
{
    const ControlKey key { ControlKind::chicken, chicken };

    if (lockReason (key).isNotEmpty())
    {
        setHover (key, true);
        return;
    }

    if (! juce::isPositiveAndBelow (chicken, skin.chickens.size()))
        return;

    const auto id = skin.chickens.getReference (chicken).id;

    if (id == "tempo")
    {
        // The tempo source cycles through 0, 1 and 2; without the hooks the press only refreshes.
        if (hooksAttached && hooks.getTempoSource && hooks.setTempoSource)
            hooks.setTempoSource ((hooks.getTempoSource() + 1) % 3);

        refresh();
        return;
    }

    const auto* control = consoleModel.chickenControl (id);

    if (control == nullptr || control->domain.isEmpty())
        return;

    auto copy = editorHost.selection();
    const auto i = ConsoleModel::nearestPosition (*control, consoleModel.effectiveValue (copy, control->field));
    copy.overrides.set (control->field, control->domain.getReference ((i + 1) % control->domain.size()).value);
    applySelection (copy);
}

void ConsoleController::pressButton (int button)
{
    // Any earlier pressed mark is cleared at once, so a refused press shows no button held.
    pressedButton = -1;
    const ControlKey key { ControlKind::button, button };

    if (lockReason (key).isNotEmpty())
    {
        setHover (key, true);
        return;
    }

    if (! juce::isPositiveAndBelow (button, skin.buttons.size()))
        return;

    const auto id = skin.buttons.getReference (button).id;
    auto& h = editorHost;
    auto callHook = [this] (const std::function<void()>& hook)
    {
        if (hooksAttached && hook)
            hook();
    };

    if (id == "record")
    {
        // Five flashes of 220 ms per phase keep lamp 1 blinking for 10 phases, 2200 ms.
        flashLamp (0, 5, 220);
        // The same button stops a recording in progress and starts one otherwise.
        actionText = h.isCapturing() ? h.stopRecording() : h.recordMidi();
    }
    else if (id == "import")
    {
        flashLamp (0, 5, 220);
        actionText = h.importMidi();
    }
    else if (id == "perform")
    {
        // Returns before the refresh at the end, since requestPerform refreshes itself.
        if (h.canPerform())
        {
            requestPerform();
            return;
        }

        actionText = h.performBlockedReason();
    }
    else if (id == "send_now")
    {
        if (h.isOutputArmed())
        {
            actionText = h.stopSending();
        }
        else if (h.isPerformanceReady())
        {
            const auto reply = h.sendNow();

            // The send lamp tells that the notes go out; with no output they go nowhere.
            if (reply.isEmpty() && h.missingOutputNote().isEmpty())
                flashLamp (1, 4, 200);

            actionText = reply;
        }
        else
        {
            actionText = h.sendBlockedReason();
        }
    }
    else if (id == "copy_diagnostics")
    {
        juce::SystemClipboard::copyTextToClipboard (diagnosticsReportText (h.diagnostics()));
    }
    else if (id == "options")        callHook (hooks.showAppMenu);
    else if (id == "tempo_set")      callHook (hooks.askManualBpm);
    else if (id == "export")         callHook (hooks.exportPerformance);
    else if (id == "window_smaller") { if (onStepScale) onStepScale (-1); }
    else if (id == "window_larger")  { if (onStepScale) onStepScale (1); }

    refresh();
}

void ConsoleController::flashLamp (int channel, int flashes, int periodMs)
{
    if (! juce::isPositiveAndBelow (channel, (int) blink.size()))
        return;

    auto& c = blink[(size_t) channel];
    // Each flash is a lit and a dark phase, so the channel counts twice the flashes.
    c.remaining = 2 * flashes;
    c.periodMs = periodMs;
    c.nextDueMs = clock();
    // Making the first phase due now lights the lamp at once rather than one period later.
    advance (c, c.nextDueMs);
}

//==============================================================================
void ConsoleController::runGuarded (std::function<void (ConsoleController&)> call)
{
    // The destructor sets the shared flag to false, so a call posted here runs only while this
    // controller lives; the weak pointer also covers the flag itself being gone.
    std::weak_ptr<bool> weak = alive;
    auto* self = this;

    juce::MessageManager::callAsync ([weak, self, call]
    {
        if (auto flag = weak.lock(); flag != nullptr && *flag)
            call (*self);
    });
}

// A second request while one is pending is ignored. The refresh shows the pending state, and
// performWithoutPaint is armed for 300 ms as the path that does not wait for a paint.
void ConsoleController::requestPerform()
{
    if (performPending)
        return;

    performPending = true;
    paintedSeen = false;
    refresh();
    performWithoutPaint.callAfter (300);
}

// Only the first paint after a request counts; performNow is posted rather than called so that
// this paint finishes first.
void ConsoleController::painted()
{
    if (! performPending || paintedSeen)
        return;

    paintedSeen = true;
    runGuarded ([] (ConsoleController& c) { c.performNow(); });
}

// Whichever of the two paths comes first clears the pending flag and cancels the other, so a
// second call returns here and each request performs once.
void ConsoleController::performNow()
{
    if (! performPending)
        return;

    performPending = paintedSeen = false;
    performWithoutPaint.cancel();
    actionText = editorHost.perform();
    refresh();
}

// An index outside the skin's list for its kind gives an empty id.
juce::String skinIdOf (const ConsoleSkin& skin, ControlKey key)
{
    auto idIn = [&key] (const auto& elements) -> juce::String
    {
        return juce::isPositiveAndBelow (key.index, elements.size()) ? elements.getReference (key.index).id
                                                                     : juce::String();
    };

    switch (key.kind)
    {
        case ControlKind::knob:     return idIn (skin.knobs);
        case ControlKind::selector: return idIn (skin.selectors);
        case ControlKind::toggle:   return idIn (skin.toggles);
        case ControlKind::chicken:  return idIn (skin.chickens);
        case ControlKind::button:   return idIn (skin.buttons);
    }

    return {};
}

} // namespace tw::console
