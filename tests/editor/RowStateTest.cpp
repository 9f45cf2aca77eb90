/*
 * Checks how a control row's editor state comes from the shipped manifest, the current selection
 * and per-row facts. The tests cover which widget a control spec gets, when a row counts as
 * modified or offers reset, and what slider value, mode id and text it shows. They also cover how
 * the MPE timbre row differs between plug-in and standalone. Each test changes one selection's
 * overrides, style or MIDI mode between calls to rowStateFor.
 */
#include "editor/column/RowState.h"

#include "tests/manifest/ShippedManifest.h"

#include <gtest/gtest.h>

namespace
{
const tw::Manifest& shipped()
{
    return tw::test::shippedManifest().manifest;
}

// Finds a control by id in the shipped manifest and reports the id in the failure message when it
// is absent.
const tw::ControlSpec& control (const juce::String& id)
{
    auto* spec = shipped().findControlById (id);
    EXPECT_NE (spec, nullptr) << id;
    return *spec;
}

// Returns a default-constructed selection; each test sets only the fields it needs.
tw::Selection synthLead()
{
    return {};
}
} // namespace

TEST (RowState, EditorWidgetFollowsKindThenDomain)
{
    tw::ControlSpec spec;
    spec.kind = "ratio_modes";
    spec.domain.add ({ "a", "A", 1 });
    // The kind is checked first. ratio_modes wins even with a domain, a toggle with domain entries
    // becomes a choice, an empty domain leaves a plain toggle, and an unknown kind falls back to a
    // slider.
    EXPECT_EQ (tw::editorKindFor (spec), tw::EditorKind::ratioModes);
    spec.kind = "toggle";
    EXPECT_EQ (tw::editorKindFor (spec), tw::EditorKind::choice);
    spec.domain.clear();
    EXPECT_EQ (tw::editorKindFor (spec), tw::EditorKind::toggle);
    spec.kind = "unknown";
    EXPECT_EQ (tw::editorKindFor (spec), tw::EditorKind::slider);
}

TEST (RowState, OverridesWinOverStyleDefaultsAndAreKeyedByField)
{
    auto selection = synthLead();
    const auto& pressure = control ("pressure_contour");
    // Overrides are keyed by the control's field, not its id, and this check pins down the key the
    // test writes under.
    ASSERT_EQ (pressure.field, "pressure_envelope");

    auto byDefault = tw::rowStateFor (shipped(), selection, pressure, {});
    EXPECT_FALSE (byDefault.modified);
    EXPECT_FALSE (byDefault.resetVisible);

    // When the default is not void the override equals it, so modified follows the presence of an
    // override rather than a changed value.
    selection.overrides.set ("pressure_envelope", byDefault.value.isVoid() ? juce::var ("swell") : byDefault.value);
    auto overridden = tw::rowStateFor (shipped(), selection, pressure, {});
    EXPECT_TRUE (overridden.modified);
    EXPECT_TRUE (overridden.resetVisible);

    // While the output is armed the row is disabled and offers no reset.
    tw::RowFacts armed;
    armed.editable = false;
    // A non-editable row is unavailable, gives no reason text and hides reset even though an
    // override is set.
    auto locked = tw::rowStateFor (shipped(), selection, pressure, armed);
    EXPECT_FALSE (locked.available);
    EXPECT_TRUE (locked.reason.isEmpty());
    EXPECT_FALSE (locked.resetVisible);
}

TEST (RowState, WidgetsMarkTheValue)
{
    auto selection = synthLead();

    // A slider takes the value clamped to its range.
    const auto& variance = control ("velocity_variance");
    selection.overrides.set (variance.field, 500);
    auto slider = tw::rowStateFor (shipped(), selection, variance, {});
    EXPECT_TRUE (slider.setsSlider);
    // The slider position is clamped to the control's upper bound, while the text keeps the raw
    // 500 with its unit.
    EXPECT_DOUBLE_EQ (slider.sliderValue, variance.hi);
    EXPECT_EQ (slider.valueText, "500 vel");

    // The ratio control marks a mode for void and text values, and moves the slider for numbers.
    const auto& bend = control ("bend_depth");
    selection.overrides.set (bend.field, "shipped");
    auto mode = tw::rowStateFor (shipped(), selection, bend, {});
    // A text value selects a mode. A number clears the mode, moves the slider and is shown with a
    // word label.
    EXPECT_EQ (mode.selectedId, "Shipped");
    EXPECT_FALSE (mode.setsSlider);
    selection.overrides.set (bend.field, 0.5);
    auto number = tw::rowStateFor (shipped(), selection, bend, {});
    EXPECT_EQ (number.selectedId, "");
    EXPECT_TRUE (number.setsSlider);
    EXPECT_EQ (number.valueText, "Medium");
    selection.overrides.remove (bend.field);
    selection.style = "no_such_style";
    // With no override and an unknown style the value is void, and it reads as the instrument
    // default.
    auto unset = tw::rowStateFor (shipped(), selection, bend, {});
    EXPECT_EQ (unset.valueText, "Instrument default");
    EXPECT_EQ (unset.selectedId, "Instrument");
}

TEST (RowState, TimbreRowShowsItsThreeStates)
{
    auto selection = synthLead();
    selection.midiMode = "mpe";
    const auto& timbre = control ("mpe_timbre");

    tw::RowFacts plugin;
    plugin.timbreRow = true;
    selection.overrides.set (timbre.field, false);
    // With the timbre row flag set, false and true map to ids 0 and 1. The modulated fact switches
    // to the third id, m, whatever the override holds.
    EXPECT_EQ (tw::rowStateFor (shipped(), selection, timbre, plugin).selectedId, "0");
    EXPECT_EQ (tw::rowStateFor (shipped(), selection, timbre, plugin).valueText, "Off");

    selection.overrides.set (timbre.field, true);
    EXPECT_EQ (tw::rowStateFor (shipped(), selection, timbre, plugin).selectedId, "1");
    EXPECT_EQ (tw::rowStateFor (shipped(), selection, timbre, plugin).valueText, "Tarnwell");

    plugin.timbreModulated = true;
    EXPECT_EQ (tw::rowStateFor (shipped(), selection, timbre, plugin).selectedId, "m");
    EXPECT_EQ (tw::rowStateFor (shipped(), selection, timbre, plugin).valueText, "Modulated");

    // The standalone program's plain toggle never shows the third option.
    tw::RowFacts standalone;
    standalone.timbreModulated = true;
    // Without the timbre row flag, a true override reads On with id 1 even when modulated is set.
    EXPECT_EQ (tw::rowStateFor (shipped(), selection, timbre, standalone).selectedId, "1");
    EXPECT_EQ (tw::rowStateFor (shipped(), selection, timbre, standalone).valueText, "On");
}
