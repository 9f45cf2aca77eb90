// The control column's costs against the editor's 125 ms tick ("of_tick" = time / tick): a slider drag of
// 100 steps, a full refresh with 30 controls, and the signature every tick builds.

#include "editor/shell/RefreshSignature.h"
#include "editor/shell/TwEditor.h"
#include "processor/Zn4RecordProcessor.h"
#include "tests/editor/FakeEditorHost.h"

#include <benchmark/benchmark.h>

namespace
{
benchmark::Counter fractionOfTick()
{
    return benchmark::Counter (0.125, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The shipped manifest's controls, with copies of its sliders added until there are 30.
struct ThirtyControls
{
    juce::ScopedJuceInitialiser_GUI gui;
    tw::test::FakeEditorHost host;
    std::unique_ptr<tw::TwEditor> editor;

    ThirtyControls()
    {
        host.loadShippedManifest();
        host.timbreOffered = true;
        auto& controls = host.manifestValue.controls;
        const auto template_ = *host.manifestValue.findControlById ("legato");
        for (int i = 0; controls.size() < 30; ++i)
        {
            auto copy = template_;
            copy.id = copy.field = "extra_" + juce::String (i);
            controls.add (copy);
        }
        host.shell.selectedTab = "advanced";
        host.shell.advancedPage = "variation";
        editor = std::make_unique<tw::TwEditor> (host);
        editor->build();
        editor->setBounds (0, 0, 1600, 1000);
    }

    tw::TouchSlider& slider() { return *editor->controlColumn.bindingFor ("velocity_variance")->slider; }

    juce::MouseEvent dragTo (float x)
    {
        auto& s = slider();
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), { x, 10.0f }, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &s, &s, now,
                 { x, 10.0f }, now, 1, false };
    }
};
} // namespace

namespace
{
// 100 mouse events across the Velocity Variance slider; the moves are applied after each event when every
// event gets a paint of its own, else once after the drag as when the events outrun the paints.
void drag100 (benchmark::State& state, bool paintEachStep)
{
    ThirtyControls rig;
    auto& slider = rig.slider();
    const float width = (float) slider.getWidth();
    for (auto _ : state)
    {
        for (int step = 0; step < 100; ++step)
        {
            slider.mouseDrag (rig.dragTo (width * (float) step / 100.0f));
            if (paintEachStep)
                rig.editor->flushPendingValues();
        }
        rig.editor->flushPendingValues();
    }
    state.counters["controls"] = rig.host.manifestValue.controls.size();
    state.counters["of_tick"] = fractionOfTick();
}
} // namespace

static void BM_SliderDrag100Coalesced (benchmark::State& state) { drag100 (state, false); }
BENCHMARK (BM_SliderDrag100Coalesced)->Unit (benchmark::kMillisecond);

// The most a drag can cost: no two events share a paint.
static void BM_SliderDrag100PaintEachStep (benchmark::State& state) { drag100 (state, true); }
BENCHMARK (BM_SliderDrag100PaintEachStep)->Unit (benchmark::kMillisecond);

static void BM_FullRefresh30Controls (benchmark::State& state)
{
    ThirtyControls rig;
    for (auto _ : state)
    {
        rig.editor->refreshAll();
        benchmark::ClobberMemory();
    }
    state.counters["of_tick"] = fractionOfTick();
}
BENCHMARK (BM_FullRefresh30Controls)->Unit (benchmark::kMillisecond);

// What every tick pays before it knows whether to refresh: the signature over 10,000 source and performed notes.
static void BM_TickSignature10kNotes (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Zn4RecordProcessor processor { juce::File (TW_BUNDLE_CONTENTS) };
    for (int i = 0; i < 10000; ++i)
    {
        processor.rollModel.sourceNotes.push_back ({ i * 0.1, i * 0.1 + 0.09, 48 + i % 24, 90, 0 });
        processor.rollModel.performedNotes.push_back ({ i * 0.1 + 0.01, i * 0.1 + 0.095, 48 + i % 24, 90, 0 });
    }
    for (auto _ : state)
        benchmark::DoNotOptimize (tw::refreshSignature (tw::signatureFacts (processor)));
    state.counters["of_tick"] = fractionOfTick();
}
BENCHMARK (BM_TickSignature10kNotes)->Unit (benchmark::kMicrosecond);
