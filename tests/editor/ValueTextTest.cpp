/*
 * Tests of the text shown for control values. Small helpers build ControlSpecs: a bare kind and
 * unit, optional landmarks, a domain or ratio modes. Each case then checks the string
 * controlValueText returns, with "Instrument default" passed in as the text for a void value. The
 * order of the cases shows which rule wins: a void value first, then the toggle kind, then a
 * labelled landmark, domain or mode labels, and finally the unit format. Further tests cover the
 * timbre row's three labels, the modulation readout's half-to-even rounding, and how
 * sliderValueFor keeps int controls whole.
 */
#include "editor/column/ValueText.h"

#include <gtest/gtest.h>

namespace
{
template <typename Element>
juce::Array<Element> listOf (std::initializer_list<Element> items)
{
    juce::Array<Element> list;
    for (auto& item : items)
        list.add (item);
    return list;
}

// id and field share the name "control"; kind and unit are the only parts the cases vary.
tw::ControlSpec spec (const juce::String& kind, const juce::String& unit = {})
{
    tw::ControlSpec control;
    control.id = control.field = "control";
    control.kind = kind;
    control.unit = unit;
    return control;
}

tw::ControlSpec withLandmarks (tw::ControlSpec control)
{
    // The middle landmark has an empty label, so at 12 the value falls through to its unit text.
    control.landmarks = listOf<tw::Landmark> ({ { "Steady", 6.0 }, { "", 12.0 }, { "Loose", 24.0 } });
    return control;
}

tw::ControlSpec withDomain (tw::ControlSpec control)
{
    // The last entry's value is text rather than a number, so a domain can match by string as well
    // as by number.
    control.domain = listOf<tw::DomainEntry> ({ { "off", "Off", 0.0 }, { "half", "Half", 0.5 }, { "full", "Full", "full" } });
    return control;
}

tw::ControlSpec ratioModes()
{
    auto control = spec ("ratio_modes");
    control.lo = 0.05;
    control.hi = 1.0;
    control.landmarks = listOf<tw::Landmark> ({ { "Subtle", 0.25 }, { "Medium", 0.5 } });
    // The Instrument mode's value is void, the same value that shows the default text.
    control.modes = listOf<tw::DomainEntry> ({ { "Instrument", "Instrument", juce::var() }, { "Shipped", "Shipped", "shipped" } });
    return control;
}

struct TextCase
{
    const char* name;
    tw::ControlSpec control;
    juce::var value;
    const char* expected;
};
} // namespace

TEST (ValueText, FirstRuleThatAppliesGivesTheText)
{
    // Rounding examples: 0.125 is 12.5%, which rounds away from zero to 13%, and -0.125 gives
    // -13%. An int value of 23.57 shows as 24, the whole step a slider delivers.
    const TextCase cases[] = {
        { "void shows the instrument default", spec ("ratio", "%"), juce::var(), "Instrument default" },
        { "percent rounds halves away from zero", spec ("ratio", "%"), 0.125, "13%" },
        { "negative percent rounds away from zero", spec ("ratio", "%"), -0.125, "-13%" },
        { "unit after two decimals", spec ("semitones", "st"), 0.5, "0.50 st" },
        { "no unit, two decimals", spec ("ratio"), 0.5, "0.50" },
        { "milliseconds in plain form", spec ("ms", "ms"), 250.0, "250 ms" },
        { "signed with two decimals", spec ("signed", "st"), -1.5, "-1.50" },
        { "int with empty unit keeps the space", spec ("int"), 3, "3 " },
        { "int slider fraction reads as its step", spec ("int", "vel"), 23.571428571428573, "24 vel" },
        { "toggle on", spec ("toggle"), true, "On" },
        { "toggle off", spec ("toggle"), false, "Off" },
        { "toggle with integer 1", spec ("toggle"), 1, "On" },
        { "labelled landmark names the value", withLandmarks (spec ("int", "vel")), 6, "Steady" },
        { "landmark as a double", withLandmarks (spec ("int", "vel")), 24.0, "Loose" },
        { "unlabelled landmark falls through", withLandmarks (spec ("int", "vel")), 12, "12 vel" },
        { "no landmark near", withLandmarks (spec ("int", "vel")), 7, "7 vel" },
        { "domain option label", withDomain (spec ("choice")), 0.5, "Half" },
        { "domain text option", withDomain (spec ("choice")), "full", "Full" },
        { "domain miss shows the value", withDomain (spec ("choice")), "none", "none" },
        { "toggle kind wins over a domain", withDomain (spec ("toggle")), 0.5, "On" },
        { "ratio void is the instrument default", ratioModes(), juce::var(), "Instrument default" },
        { "ratio mode by its value", ratioModes(), "shipped", "Shipped" },
        { "ratio unknown text", ratioModes(), "custom", "custom" },
        { "ratio number on a landmark", ratioModes(), 0.5, "Medium" },
        { "ratio number off the landmarks", ratioModes(), 0.333, "0.33" },
    };

    // The third argument is the text used for a void value.
    for (auto& c : cases)
        EXPECT_EQ (tw::controlValueText (c.control, c.value, "Instrument default"), juce::String (c.expected)) << c.name;
}

TEST (ValueText, TimbreRowNamesItsThreeOptions)
{
    // A false first argument gives "Off" regardless of the second; true with true gives
    // "Modulated", true with false gives "Tarnwell".
    EXPECT_EQ (tw::timbreValueText (false, true), "Off");
    EXPECT_EQ (tw::timbreValueText (true, true), "Modulated");
    EXPECT_EQ (tw::timbreValueText (true, false), "Tarnwell");
    // An int 1 counts as true.
    EXPECT_EQ (tw::timbreValueText (1, false), "Tarnwell");
}

TEST (ValueText, ModulationReadoutRoundsHalvesToEven)
{
    // Halves go to even: 0.125 is 12.5%, which becomes 12. Also, -0.004 is -0.4%, which becomes 0
    // and shows with no sign, while positive values get a plus.
    const std::pair<float, const char*> cases[] = {
        { 0.25f, "Mod +25%" }, { 0.26f, "Mod +26%" }, { -0.1f, "Mod -10%" },
        { -0.004f, "Mod 0%" }, { 0.125f, "Mod +12%" }, { 1.0f, "Mod +100%" },
    };
    for (auto& [modulation, expected] : cases)
        EXPECT_EQ (tw::modulationReadoutText (tw::modulationPercent (modulation)), juce::String (expected)) << modulation;
}

TEST (ValueText, IntSlidersDeliverWholeNumbers)
{
    // The int kind rounds 23.57 to the int 24; the ratio kind keeps 0.3 as a double.
    auto steps = tw::sliderValueFor (spec ("int", "vel"), 23.571428571428573);
    EXPECT_TRUE (steps.isInt());
    EXPECT_EQ ((int) steps, 24);

    auto ratio = tw::sliderValueFor (spec ("ratio"), 0.3);
    EXPECT_TRUE (ratio.isDouble());
    EXPECT_DOUBLE_EQ ((double) ratio, 0.3);
}
