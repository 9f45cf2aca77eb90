/*
 * Builds each new Selection or ShellState as a changed copy of the current one and leaves the
 * current one untouched. withValue may also switch the host's timbre modulation, and outputCommand
 * runs a command on the host. Tab ids pass through their index, so they always come out as one of
 * three known ids.
 */
#include "editor/shell/EditorActions.h"

#include "editor/column/SelectionTexts.h"

namespace tw
{

namespace editorActions
{

Selection withInstrument (const Manifest& manifest, const Selection& current, const juce::String& instrumentId)
{
    auto next = current;
    next.instrument = instrumentId;
    // Both the style and the MIDI mode are resolved against the new instrument, so a choice it
    // lacks is replaced.
    next.style = manifest.resolveStyle (instrumentId, current.style);
    next.midiMode = resolveMidiMode (manifest, instrumentId, current.midiMode);
    return next;
}

Selection withStyle (const Selection& current, const juce::String& styleId)
{
    auto next = current;
    next.style = styleId;
    return next;
}

Selection withMidiMode (const Selection& current, const juce::var& modeValue)
{
    auto next = current;
    next.midiMode = modeValue.toString();
    return next;
}

Selection withValue (EditorHost& host, const Selection& current, const juce::String& field, const juce::var& value)
{
    auto stored = value;
    // Without timbre modulation the value is stored exactly as given.
    if (field == "mpe_timbre" && host.canModulateTimbre())
    {
        // Any non-string value, or any other string, switches the modulation off.
        const bool modulated = value.isString() && value.toString() == "modulated";
        host.setTimbreModulated (modulated);
        // Only "modulated" is rewritten to true before storing.
        if (modulated)
            stored = true;
    }

    auto next = current;
    next.overrides.set (field, stored);
    return next;
}

Selection withoutValue (const Selection& current, const juce::String& field)
{
    auto next = current;
    next.overrides.remove (field);
    return next;
}

int tabIndexFor (const juce::String& tabId)
{
    if (tabId == "shape")
        return 1;
    if (tabId == "advanced")
        return 2;
    // "perform" and any unknown id map to 0.
    return 0;
}

juce::String tabIdFor (int tabIndex)
{
    switch (tabIndex)
    {
        case 1:  return "shape";
        case 2:  return "advanced";
        default: return "perform";
    }
}

ShellState withTab (const ShellState& current, const juce::String& tabId)
{
    auto next = current;
    // The round trip turns an unknown id such as "foo" into "perform".
    next.selectedTab = tabIdFor (tabIndexFor (tabId));
    return next;
}

ShellState withAdvancedPage (const ShellState& current, int advancedPage)
{
    auto next = current;
    // Every page other than 1, 0 and 2 included, gives "gesture".
    next.advancedPage = advancedPage == 1 ? "variation" : "gesture";
    return next;
}

ShellState withLanes (const ShellState& current, const juce::StringArray& lanes)
{
    auto next = current;
    next.lanes = lanes;
    return next;
}

ShellState atDiagnostics (const ShellState& current)
{
    auto next = current;
    next.selectedTab = "advanced";
    next.advancedPage = "variation";
    return next;
}

juce::String outputCommand (EditorHost& host)
{
    // The armed state is read at call time, so the command matches the processor rather than the
    // caption.
    return host.isOutputArmed() ? host.stopSending() : host.sendNow();
}

juce::String recordWhileRecordingText()
{
    return "Stop the current recording first.";
}

} // namespace editorActions
} // namespace tw
