// The console's roll and lanes while sending: a playhead frame repaints only its strips, over
// a long dense MPE phrase. "tick_fraction" is a frame's share of the 33 ms playhead tick.
// Also: a full lane paint as the phrase grows (only the points in view are walked), the
// rebuild that splits the MPE curves, the canvas under a playhead strip, and one controller
// refresh of an idle console.

#include "console/ConsoleBinding.h"
#include "console/ConsoleScaleSteps.h"
#include "console/control/ConsoleController.h"
#include "console/native/ConsoleNativeViews.h"
#include "console/paint/ConsoleComponent.h"
#include "console/resources/ConsoleDefaultState.h"
#include "console/resources/ConsoleSkin.h"
#include "console/resources/ConsoleText.h"
#include "processor/ProcessorHost.h"
#include "processor/Zn4RecordProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{

using namespace tw::console;

struct Fixture
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::SharedResourcePointer<SharedConsoleSkin> shared;
    const ConsoleSkin& skin = shared->skin;
    std::unique_ptr<Zn4RecordProcessor> processor;
    std::unique_ptr<tw::ProcessorHost> host;
    ConsoleText text;
    NativeGeometry geometry;
    bool ready = false;

    Fixture()
    {
        processor = std::make_unique<Zn4RecordProcessor> (juce::File (TW_BUNDLE_CONTENTS));
        host = std::make_unique<tw::ProcessorHost> (*processor);
        juce::String error;
        ready = ! host->manifest().controls.isEmpty() && shared->outcome.loaded
             && readConsoleText (text, skin, error)
             && readNativeGeometry (loadEmbeddedResource, geometry, error);
    }

    // A phrase of notes seconds long, a note every quarter second on MPE channels 2 to 15,
    // each lane with a point every 10 ms.
    void fill (double seconds)
    {
        auto& roll = processor->rollModel;
        roll.sourceNotes.clear();
        roll.performedNotes.clear();
        roll.beatsPerSecond = 2.0;
        roll.beatsPerBar = 4;

        for (int i = 0; i * 0.25 < seconds; ++i)
        {
            const tw::SourceNote note { i * 0.25, i * 0.25 + 0.2, 48 + (i * 7) % 36, 100, 2 + i % 14 };
            roll.sourceNotes.push_back (note);
            roll.performedNotes.push_back (note);
        }

        auto& lanes = *processor->expressionLanes;
        lanes = {};
        for (int i = 0; i * 0.01 < seconds; ++i)
        {
            const tw::LanePoint point { i * 0.01, 0.5 + 0.4 * std::sin (i * 0.05), 2 + (i / 25) % 14 };
            for (auto* list : { &lanes.cc11, &lanes.pressure, &lanes.pitch, &lanes.timbre })
                list->push_back (point);
            if (i % 25 == 0)
                lanes.velocity.push_back (point);
        }
        lanes.endSeconds = seconds;
    }
};

Fixture* current = nullptr;

void setTickFraction (benchmark::State& state)
{
    state.counters["tick_fraction"] = benchmark::Counter (0.033 * (double) state.iterations(),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The views shown at 5 s per window, the playhead in the middle of it.
struct Views
{
    ConsoleLaneModel model;
    ConsoleRollView roll;
    ConsoleLaneView lanes;

    Views (Fixture& f, double playhead)
        : model (*f.host),
          roll (model, f.text, [playhead] { return playhead; }),
          lanes (model, f.text, f.geometry, [playhead] { return playhead; })
    {
        roll.setSize (juce::roundToInt (f.geometry.pianoRollW), juce::roundToInt (f.geometry.pianoRollH));
        lanes.setSize (juce::roundToInt (f.geometry.ccLanesW), juce::roundToInt (f.geometry.ccLanesH));
        model.rebuild();
        model.userMoved = true;
        model.roll.secondsPerPixel = 5.0 / 566.0;
        model.roll.viewStart = playhead - 2.5;
        model.normalise();
    }
};

void paintInto (juce::Component& view, juce::Rectangle<int> clip)
{
    static juce::Image image (juce::Image::ARGB, 700, 300, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.reduceClipRegion (clip);
    view.paint (g);
}

void BM_ConsolePlayheadFrame (benchmark::State& state)
{
    auto& f = *current;
    if (! f.ready)
        return state.SkipWithError ("the console did not load");

    f.fill (600.0);
    Views views (f, 300.0);

    for (auto _ : state)
    {
        // The strips left and entered, in both views.
        for (const double seconds : { 300.0, 300.033 })
        {
            paintInto (views.roll, views.roll.playheadStrip (seconds));
            paintInto (views.lanes, views.lanes.playheadStrip (seconds));
        }
    }

    setTickFraction (state);
}

void BM_ConsoleCanvasUnderPlayheadStrips (benchmark::State& state)
{
    auto& f = *current;
    if (! f.ready)
        return state.SkipWithError ("the console did not load");

    ConsoleModel model;
    model.skin = &f.skin;
    juce::String error;
    readDefaultState (model, error);
    ConsoleComponent canvas (f.skin);
    canvas.setText (&f.text);
    canvas.setState (model.defaultState);
    const auto size = ConsoleScaleSteps::size (model.skin->logicalWidth, model.skin->logicalHeight, 2);
    juce::Image image (juce::Image::RGB, size.x, size.y, false, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        canvas.paint (g);
    }

    // One frame's strips: the playhead leaves one and enters the next, in the roll and the lanes.
    juce::RectangleList<int> strips;
    for (const int x : { 300, 301 })
    {
        strips.add ({ juce::roundToInt (f.geometry.pianoRollX) + x - 7, juce::roundToInt (f.geometry.pianoRollY) + 23, 15,
                      juce::roundToInt (f.geometry.pianoRollH) - 23 });
        strips.add ({ juce::roundToInt (f.geometry.ccLanesX) + x - 2, juce::roundToInt (f.geometry.ccLanesY), 5,
                      juce::roundToInt (f.geometry.ccLanesH) });
    }

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (strips);
        canvas.paint (g);
    }

    setTickFraction (state);
}

// A whole lane paint at a fixed window: its cost follows the points in view, not the phrase.
void BM_ConsoleLanePaintByPhraseLength (benchmark::State& state)
{
    auto& f = *current;
    if (! f.ready)
        return state.SkipWithError ("the console did not load");

    f.fill ((double) state.range (0));
    Views views (f, 2.5);

    for (auto _ : state)
        paintInto (views.lanes, views.lanes.getLocalBounds());

    state.counters["lane_points"] = (double) f.processor->expressionLanes->pitch.size() * 4;
    setTickFraction (state);
}

// A content change: the notes copied and the MPE curves split, once, not per paint.
void BM_ConsoleLaneRebuild (benchmark::State& state)
{
    auto& f = *current;
    if (! f.ready)
        return state.SkipWithError ("the console did not load");

    f.fill (600.0);
    ConsoleLaneModel model (*f.host);

    for (auto _ : state)
    {
        model.contentHash = 0;
        benchmark::DoNotOptimize (model.rebuild());
    }
}

// The check every fourth tick makes when nothing changed: the content hash over notes and points.
void BM_ConsoleLaneUnchangedCheck (benchmark::State& state)
{
    auto& f = *current;
    if (! f.ready)
        return state.SkipWithError ("the console did not load");

    f.fill (600.0);
    ConsoleLaneModel model (*f.host);
    model.rebuild();

    for (auto _ : state)
        benchmark::DoNotOptimize (model.rebuild());

    setTickFraction (state);
}

// One 33 ms tick of an idle console: snapshot, state, signature, nothing published.
void BM_ConsoleControllerIdleTick (benchmark::State& state)
{
    auto& f = *current;
    if (! f.ready)
        return state.SkipWithError ("the console did not load");

    ConsoleController controller (*f.host, f.skin);
    auto& model = controller.model();
    model.manifest = &f.host->manifest();
    juce::String error;
    bindConsoleControls (f.skin, f.host->manifest(), model.knobBindings, error);
    readDefaultState (model, error);
    controller.refresh();

    for (auto _ : state)
        controller.refresh();

    setTickFraction (state);
}

BENCHMARK (BM_ConsolePlayheadFrame)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ConsoleCanvasUnderPlayheadStrips)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ConsoleLanePaintByPhraseLength)->Arg (10)->Arg (600)->Arg (6000)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ConsoleLaneRebuild)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ConsoleLaneUnchangedCheck)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ConsoleControllerIdleTick)->Unit (benchmark::kMicrosecond);

} // namespace

int main (int argc, char** argv)
{
    Fixture instance;
    current = &instance;

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
