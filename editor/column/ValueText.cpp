/*
 * Turns a control's stored value into the text its row shows, choosing the format from the spec's
 * kind, option domain, landmarks and unit. controlValueText tries each route in a fixed order:
 * ratio modes, then the void default, toggles, slider landmarks, domain options, and last the
 * numeric formats. The timbre, modulation and slider helpers sit beside it for the timbre row and
 * for what slider moves store.
 */
#include "editor/column/ValueText.h"

#include "editor/column/SelectionTexts.h"

#include <cmath>

namespace tw
{
namespace
{
bool isNumber (const juce::var& value)
{
    // Strings, bools and void do not count as numbers, so they never reach the landmark lookup.
    return value.isDouble() || value.isInt() || value.isInt64();
}

// Landmarks name a value only when they carry a label; an unlabelled mark leaves the number to speak.
juce::String landmarkLabel (const juce::Array<Landmark>& landmarks, double number)
{
    // The first landmark within 1e-9 of the number is returned, even if its label is empty; an
    // empty result lets the caller fall back to numeric text.
    for (auto& landmark : landmarks)
        if (std::abs (landmark.value - number) < 1e-9)
            return landmark.label;
    return {};
}

juce::String twoDecimals (double number)
{
    return juce::String (number, 2);
}

juce::String ratioModesText (const ControlSpec& spec, const juce::var& value, const juce::String& instrumentDefaultLabel)
{
    // A void value means no override and no style default, so the instrument's own label is shown.
    if (value.isVoid())
        return instrumentDefaultLabel;

    if (value.isString())
    {
        // String values are matched to modes by text; a string that matches no mode is shown as it
        // stands.
        for (auto& mode : spec.modes)
            if (! mode.value.isVoid() && mode.value.toString() == value.toString())
                return mode.label;
        return value.toString();
    }

    // Any other value is read as a number; 1.5 with no matching landmark reads "1.50".
    const auto number = (double) value;
    if (auto label = landmarkLabel (spec.landmarks, number); label.isNotEmpty())
        return label;
    return twoDecimals (number);
}
} // namespace

juce::String controlValueText (const ControlSpec& spec, const juce::var& value, const juce::String& instrumentDefaultLabel)
{
    // Ratio modes take their own route, because their values may be strings as well as numbers.
    if (spec.kind == "ratio_modes")
        return ratioModesText (spec, value, instrumentDefaultLabel);

    if (value.isVoid())
        return instrumentDefaultLabel;

    if (spec.kind == "toggle")
        return (bool) value ? "On" : "Off";

    const bool hasDomain = ! spec.domain.isEmpty();

    // Landmarks apply only to slider controls, meaning controls with no option domain, and only to
    // numeric values.
    const bool hasSlider = ! hasDomain;
    if (hasSlider && ! spec.landmarks.isEmpty() && isNumber (value))
        if (auto label = landmarkLabel (spec.landmarks, (double) value); label.isNotEmpty())
            return label;

    if (hasDomain)
    {
        // With a domain, the value maps to an option id and then to that option's label; an empty
        // id or a missing option shows the raw value text.
        const auto id = optionIdForValue (spec.domain, value);
        if (auto index = indexOfOption (spec.domain, id); id.isNotEmpty() && index >= 0)
            return spec.domain.getReference (index).label;
        return value.toString();
    }

    const auto number = (double) value;
    if (spec.kind == "ms")
        return juce::String (number, 0) + " ms";
    if (spec.kind == "signed")
        return twoDecimals (number);
    // With unit "st", 2.6 reads "3 st"; a non-numeric value keeps its own text.
    if (spec.kind == "int")
    {
        // A stored fraction (an older slider move) still reads as the whole step it stands for.
        const auto text = isNumber (value) ? juce::String (juce::roundToInt (number)) : value.toString();
        return text + " " + spec.unit;
    }
    // Percent units store fractions, so 0.255 reads "26%".
    if (spec.unit == "%")
        return juce::String ((int) std::round (number * 100.0)) + "%";

    // With unit "dB", 0.5 reads "0.50 dB"; with no unit it reads just "0.50".
    auto text = twoDecimals (number);
    if (spec.unit.isNotEmpty())
        text << " " << spec.unit;
    return text;
}

juce::String timbreValueText (const juce::var& value, bool modulated)
{
    // A false value reads Off whatever the modulation flag says.
    if (! (bool) value)
        return "Off";
    return modulated ? "Modulated" : "Tarnwell";
}

int modulationPercent (float modulation)
{
    // A modulation of 0.456 gives 46 and -1 gives -100.
    return juce::roundToInt (modulation * 100.0f);
}

juce::String modulationReadoutText (int percent)
{
    // Only positive values get an added plus, because negatives already carry a minus: 25 reads
    // "Mod +25%", -10 reads "Mod -10%", and 0 reads "Mod 0%".
    return "Mod " + juce::String (percent > 0 ? "+" : "") + juce::String (percent) + "%";
}

juce::var sliderValueFor (const ControlSpec& spec, double value)
{
    // Step-counted controls store a rounded int, so 2.4 stores 2.
    if (spec.kind == "int")
        return juce::roundToInt (value);
    return value;
}

} // namespace tw
