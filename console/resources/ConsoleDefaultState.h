#pragma once

#include "console/control/ConsoleModel.h"
#include "console/resources/ConsoleResources.h"

#include <functional>
#include <optional>

namespace tw::console
{

/** Reads the embedded "default.json" into model.defaultState, checks it against
    model.skin and finds the control that owns each reset arrow. False with the reason in
    error (written only while it is empty). */
bool readDefaultState (ConsoleModel& model, juce::String& error);
bool readDefaultState (ConsoleModel& model, const ResourceLoader& load, juce::String& error);

// Typed field readers: true when object[key] has the required JSON type. On failure the
// text names the context (for example "knobs[3]") and the key.
bool requireField (const juce::var& object, const juce::Identifier& key, juce::String& out,
                   juce::String& error, const juce::String& context);
bool requireField (const juce::var& object, const juce::Identifier& key, juce::Array<juce::var>& out,
                   juce::String& error);
bool requireField (const juce::var& object, const juce::Identifier& key, juce::Rectangle<float>& out,
                   juce::String& error, const juce::String& context);
bool requireField (const juce::var& object, const juce::Identifier& key, bool& out,
                   juce::String& error, const juce::String& context);
bool requireField (const juce::var& object, const juce::Identifier& key, float& out,
                   juce::String& error, const juce::String& context);
/** Integers only: 1.0 is refused. */
bool requireField (const juce::var& object, const juce::Identifier& key, int& out,
                   juce::String& error, const juce::String& context);

/** Reads root[key] element by element with readElement(element, context), stopping at the
    first element that fails. */
bool readStateSection (const juce::var& root, const juce::Identifier& key, juce::String& error,
                       const std::function<bool (const juce::var& element, const juce::String& context)>& readElement);

/** The lamp number in an overlay's src: the digits between the last "lamp3_off_" and the
    following "."; nothing when they are not plain digits. */
std::optional<int> overlayLampNumber (const juce::String& src);

/** The control that owns a reset arrow at x, y: a knob or toggle whose skin arrow sits
    exactly there, else the nearest chicken head other than "tempo". */
std::optional<ControlKey> findResetOwner (const ConsoleSkin& skin, float x, float y);

} // namespace tw::console
