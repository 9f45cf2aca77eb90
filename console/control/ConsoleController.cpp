#include "console/control/ConsoleController.h"

#include "console/control/ConsoleHelpTexts.h"

namespace tw::console
{

namespace
{

juce::String defaultLogText (const ConsoleModel& model)
{
    if (model.skin == nullptr)
        return {};

    for (int i = 0; i < model.skin->lcds.size() && i < model.defaultState.lcds.size(); ++i)
        if (model.skin->lcds.getReference (i).id == "diagnostics_log")
            return model.defaultState.lcds.getReference (i).text;

    return {};
}

} // namespace

ConsoleController::ConsoleController (EditorHost& hostToUse, const ConsoleSkin& skinToUse)
    : editorHost (hostToUse), skin (skinToUse)
{
    consoleModel.skin = &skin;
}

ConsoleController::~ConsoleController()
{
    *alive = false;
    stopTimer();
}

void ConsoleController::timerCallback()
{
    refresh();
}

ConsoleSnapshot ConsoleController::takeSnapshot() const
{
    ConsoleSnapshot snapshot;
    snapshot.logLines = juce::StringArray::fromLines (defaultLogText (consoleModel));
    snapshot.logOffset = juce::jlimit (0, juce::jmax (snapshot.logLines.size(), 4) - 4, logScroll);
    return snapshot;
}

ConsoleUiState ConsoleController::buildUiState (const ConsoleModel& model, const ConsoleSnapshot& snapshot)
{
    auto state = model.defaultState;
    state.stateName = "live";
    state.logScroll = snapshot.logOffset;
    return state;
}

juce::String ConsoleController::signatureOf (const ConsoleUiState& state)
{
    juce::String text;

    for (const auto& knob : state.knobs)
        text << juce::String ((double) knob.angle) << (knob.pointerVisible ? "p" : "") << (knob.dead ? "d" : "") << ";";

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
    auto state = buildUiState (consoleModel, takeSnapshot());
    auto newSignature = signatureOf (state);

    if (newSignature == signature)
        return;

    signature = std::move (newSignature);

    if (onUiState)
        onUiState (std::move (state));
}

juce::String ConsoleController::lockReason (ControlKey) const
{
    return {};
}

juce::String ConsoleController::tooltipFor (ControlKey key) const
{
    const auto help = helpText (key.kind, skinIdOf (skin, key));
    const auto reason = lockReason (key);

    if (reason.isEmpty())
        return help;

    return help.isEmpty() ? reason : help + "\n" + reason;
}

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
