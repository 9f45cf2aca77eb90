// One full repaint of the console canvas with the software renderer, at each scale step,
// in the default state: steady, first after a scale change, and first after one made ahead.
// "tick_fraction" is the repaint's share of the controller's 33 ms tick.

#include "console/ConsoleScaleSteps.h"
#include "console/paint/ConsoleComponent.h"
#include "console/resources/ConsoleDefaultState.h"
#include "console/resources/ConsoleSkin.h"
#include "console/resources/ConsoleText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace
{

struct Console
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::SharedResourcePointer<tw::console::SharedConsoleSkin> shared;
    const tw::console::ConsoleSkin& skin = shared->skin;
    tw::console::ConsoleText text;
    tw::console::ConsoleModel model;
    bool ready = false;

    Console()
    {
        juce::String error;
        if (! shared->outcome.loaded)
            return;

        model.skin = &skin;
        ready = tw::console::readConsoleText (text, skin, error) && tw::console::readDefaultState (model, error);
    }
};

Console* current = nullptr;

Console& console()
{
    return *current;
}

juce::Image paintOnce (tw::console::ConsoleComponent& canvas, int step)
{
    const auto& skin = console().skin;
    const auto size = tw::console::ConsoleScaleSteps::size (skin.logicalWidth, skin.logicalHeight, step);
    juce::Image image (juce::Image::RGB, size.x, size.y, false, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (tw::console::ConsoleScaleSteps::factor (step)));
    canvas.paint (g);
    return image;
}

Console* loadedConsole (benchmark::State& state)
{
    if (console().ready)
        return &console();

    state.SkipWithError ("the console did not load");
    return nullptr;
}

// A canvas in the default state, not yet painted.
std::unique_ptr<tw::console::ConsoleComponent> defaultCanvas (const Console& c)
{
    auto canvas = std::make_unique<tw::console::ConsoleComponent> (c.skin);
    canvas->setText (&c.text);
    canvas->setState (c.model.defaultState);
    return canvas;
}

void setTickFraction (benchmark::State& state)
{
    state.counters["tick_fraction"] = benchmark::Counter (0.033 * (double) state.iterations(),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The steady repaint: the fixed art and the texts are already cached for this scale.
void BM_ConsoleRepaint (benchmark::State& state)
{
    auto* c = loadedConsole (state);
    if (c == nullptr)
        return;

    const auto canvas = defaultCanvas (*c);
    const int step = (int) state.range (0);
    paintOnce (*canvas, step);

    for (auto _ : state)
        benchmark::DoNotOptimize (paintOnce (*canvas, step));

    setTickFraction (state);
}

// The first repaint after a scale change: the fixed art and every text drawn anew.
void BM_ConsoleFirstRepaint (benchmark::State& state)
{
    auto* c = loadedConsole (state);
    if (c == nullptr)
        return;

    const int step = (int) state.range (0);

    for (auto _ : state)
        benchmark::DoNotOptimize (paintOnce (*defaultCanvas (*c), step));

    setTickFraction (state);
}

// The first repaint after a scale change whose images were made ahead, a slice of at most 12 ms
// at a time while the step before still showed, as the console switches on screen. The
// reference is BM_ConsoleFirstRepaint at the same step; "longest_slice_ms" is the longest slice.
void BM_ConsoleFirstRepaintPrepared (benchmark::State& state)
{
    auto* c = loadedConsole (state);
    if (c == nullptr)
        return;

    const int step = (int) state.range (0);
    const int before = step == 0 ? 1 : step - 1;
    double longestSlice = 0.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        const auto canvas = defaultCanvas (*c);
        paintOnce (*canvas, before);

        for (bool ready = false; ! ready;)
        {
            const auto start = juce::Time::getMillisecondCounterHiRes();
            ready = canvas->prepareScale (tw::console::ConsoleScaleSteps::factor (step), 12.0);
            longestSlice = std::max (longestSlice, juce::Time::getMillisecondCounterHiRes() - start);
        }

        state.ResumeTiming();
        benchmark::DoNotOptimize (paintOnce (*canvas, step));
    }

    setTickFraction (state);
    state.counters["longest_slice_ms"] = longestSlice;
}

BENCHMARK (BM_ConsoleRepaint)->DenseRange (0, 4)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ConsoleFirstRepaint)->DenseRange (0, 4)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ConsoleFirstRepaintPrepared)->DenseRange (0, 4)->Unit (benchmark::kMillisecond);

} // namespace

// JUCE's fonts and caches must go before the program's static objects do, so the console
// lives in main rather than in a static.
int main (int argc, char** argv)
{
    Console instance;
    current = &instance;

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
