/*
 * Checks the per-pairing style defaults in the shipped manifest. Every player of every instrument
 * must have a defaults object and a non-empty description under its pairing key. Every stored
 * default must name a real control and be a legal value for that control's domain, kind and range.
 * The fusion_lead/synth_lead pairing must give every control a value except bend_depth. The
 * helpers domainHolds and problemWith take a control spec and a stored value and return either
 * nothing or a reason, which each failure prints beside the pairing key.
 */
#include "ShippedManifest.h"

#include <gtest/gtest.h>

#include <cmath>

using tw::test::shippedManifest;

namespace
{
    const tw::Manifest& manifest() { return shippedManifest().manifest; }

    // The key puts the style first and joins it to the instrument with a bar: pairingKey
    // ("fusion_lead", "synth_lead") gives "fusion_lead|synth_lead", the form the effective and
    // pairingDescription tables are read by.
    juce::String pairingKey (const juce::String& style, const juce::String& instrument)
    {
        return style + "|" + instrument;
    }

    // The option that a stored value selects: doubles match numbers within 1e-9, others by text.
    bool domainHolds (const tw::ControlSpec& control, const juce::var& value)
    {
        for (auto& option : control.domain)
        {
            // A numeric option accepts an int value as well as a double, so a stored 1 selects an
            // option of 1.0. Any other pairing, such as an int option or a text option, is
            // compared as text, so an int option 2 matches a stored 2 and "soft" matches "soft".
            if (option.value.isDouble() && (value.isDouble() || value.isInt()))
            {
                if (std::abs ((double) option.value - (double) value) < 1e-9)
                    return true;
            }
            else if (option.value.toString() == value.toString())
            {
                return true;
            }
        }
        return false;
    }

    // Why a style default could not be restored or shown, or empty when it is legal.
    juce::String problemWith (const tw::ControlSpec& control, const juce::var& value)
    {
        // The order decides which rule judges a value. Void fails first. A control with a domain
        // is judged only by its options, so its kind and range are never consulted. A toggle
        // accepts only a bool.
        if (value.isVoid())
            return "is null";
        if (! control.domain.isEmpty())
            return domainHolds (control, value) ? juce::String() : "selects no option";
        if (control.kind == "toggle")
            return value.isBool() ? juce::String() : "is not a bool";
        // From here on the control is numeric, so a text or bool value is refused before the range
        // test casts it to double.
        if (! (value.isInt() || value.isDouble()))
            return "is not a number";
        // The range is inclusive: with lo 0 and hi 1, both 0 and 1 pass and 1.000001 fails.
        if (control.hasRange && ((double) value < control.lo || (double) value > control.hi))
            return "is outside the range";
        // Only the var's type is tested, so 2.0 stored as a double fails an int control even
        // though its value is whole.
        if (control.kind == "int" && ! value.isInt())
            return "is not a whole number";
        return {};
    }
}

TEST (StyleDefaults, EveryPairingHasDefaultsAndADescription)
{
    // Walking instruments and players, rather than the table, catches a pairing that the effective
    // table lacks.
    for (auto& instrument : manifest().instruments)
        for (auto& player : instrument.players)
        {
            auto key = pairingKey (player.id, instrument.id);
            // Indexing a var by an absent name yields a void var, whose dynamic object is null, so
            // a missing pairing fails the expectation instead of throwing.
            auto defaults = manifest().effective[juce::Identifier (key)];
            EXPECT_TRUE (defaults.getDynamicObject() != nullptr) << key;

            auto description = manifest().pairingDescription[juce::Identifier (key)];
            EXPECT_TRUE (description.isString() && description.toString().isNotEmpty()) << key;
        }
}

TEST (StyleDefaults, EveryDefaultIsALegalValueOfItsControl)
{
    // This test walks the table itself, so it also checks pairings that no instrument lists.
    auto* table = manifest().effective.getDynamicObject();
    ASSERT_NE (table, nullptr);

    for (auto& pairing : table->getProperties())
    {
        auto* defaults = pairing.value.getDynamicObject();
        ASSERT_NE (defaults, nullptr) << pairing.name.toString();

        for (auto& entry : defaults->getProperties())
        {
            auto field = entry.name.toString();
            // A field with no control ends the test at once, because problemWith needs a control
            // to judge against.
            auto* control = manifest().findControlByField (field);
            ASSERT_NE (control, nullptr) << pairing.name.toString() << ": no control has the field " << field;
            auto problem = problemWith (*control, entry.value);
            EXPECT_TRUE (problem.isEmpty()) << pairing.name.toString() << ": " << field << " "
                                            << entry.value.toString() << " " << problem;
        }
    }
}

// A void bend depth means "use the instrument's own"; every other control shows a value.
TEST (StyleDefaults, DefaultPairingGivesEveryControlButBendDepthAValue)
{
    auto defaults = manifest().effective[juce::Identifier (pairingKey ("fusion_lead", "synth_lead"))];
    ASSERT_NE (defaults.getDynamicObject(), nullptr);

    for (auto& control : manifest().controls)
    {
        auto value = defaults[juce::Identifier (control.field)];
        // The control is matched by id while its value is looked up by field, so the two names
        // need not agree.
        if (control.id == "bend_depth")
        {
            EXPECT_TRUE (value.isVoid());
        }
        else
        {
            EXPECT_FALSE (value.isVoid()) << control.id;
        }
    }
}
