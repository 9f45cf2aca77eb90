// The classic editor's drawing and refresh, as fractions of the timer ticks that drive them:
// the roll's 33 ms playhead tick and the editor's 125 ms refresh tick ("of_tick" = time / tick).

#include "editor/roll/RollView.h"
#include "editor/shell/TwPluginEditor.h"
#include "processor/Zn4RecordProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// Google Benchmark turns this counter into tickSeconds × iterations / elapsed time and the
// inversion makes it elapsed time / (iterations × tickSeconds), the time of one iteration as a
// share of the tick; for example 8.25 ms per paint against 0.033 s gives 0.25.
benchmark::Counter fractionOf (double tickSeconds)
{
    return benchmark::Counter (tickSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// 10,000 time-sorted notes over 1000 s and 100,000 lane points, 20,000 in each lane.
struct BigRoll
{
    tw::RollModel model;
    tw::ExpressionLanes lanes;
    tw::RollViewport viewport;

    BigRoll()
    {
        // A fixed seed gives every run the same pitches, so figures compare across runs.
        juce::Random random (7);
        for (int i = 0; i < 10000; ++i)
        {
            // Starts 0.1 s apart make the notes time-sorted and spread them over 0 to 999.9 s;
            // each source note lasts 0.09 s, so no two overlap.
            const double start = i * 0.1;
            const int note = 48 + random.nextInt (24);
            model.sourceNotes.push_back ({ start, start + 0.09, note, 90, 0 });
            // The performed copy of each note starts 0.01 s later and ends at 0.095 s, still
            // before the next note's start.
            model.performedNotes.push_back ({ start + 0.01, start + 0.095, note, 90, 0 });
        }
        // Each lane gets 20,000 points 0.05 s apart, reaching 999.95 s; the value is 0.5 plus 0.4
        // times a product of two sines, so it stays between 0.1 and 0.9.
        for (auto* lane : { &lanes.velocity, &lanes.cc11, &lanes.pressure, &lanes.pitch, &lanes.timbre })
            for (int i = 0; i < 20000; ++i)
                lane->push_back ({ i * 0.05, 0.5 + 0.4 * std::sin (i * 0.07) * std::sin (i * 0.011), 0 });
        model.beatsPerSecond = 2.0;
        model.beatsPerBar = 4;
        // The viewport covers the model's whole 1000 s, so the view set below can sit in its
        // middle.
        viewport.model = &model;
        viewport.contentStart = 0.0;
        viewport.contentEnd = 1000.0;
    }
};
} // namespace

static void BM_RollPaintBigModel (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BigRoll big;
    tw::RollView roll (big.model, big.viewport);
    roll.lanes = &big.lanes;
    roll.shownLaneIds = { "velocity", "cc11", "pressure", "pitch", "timbre" };
    roll.shownLaneLabels = { "Velocity", "CC11", "Pressure", "Pitch", "Timbre" };
    roll.setBounds (0, 0, 1400, 900);
    big.model.viewStart = 500.0;
    big.model.secondsPerPixel = 0.01; // about 13 s of the 1000 s in view
    big.viewport.normalise();

    // The image is made and cleared once, outside the loop, so each iteration times only the
    // painting over the same pixels, not an allocation.
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        // A fresh Graphics each iteration starts with no clip or transform left over from the last
        // paint.
        juce::Graphics g (image);
        roll.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
    state.counters["of_tick"] = fractionOf (0.033);
}
BENCHMARK (BM_RollPaintBigModel)->Unit (benchmark::kMillisecond);

// This is the same roll as above, but with no lanes set and the paint clipped to the playhead
// strip, the part a playhead tick repaints.
static void BM_RollPlayheadStripPaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BigRoll big;
    tw::RollView roll (big.model, big.viewport);
    roll.setBounds (0, 0, 1400, 900);
    big.model.viewStart = 500.0;
    big.model.secondsPerPixel = 0.01;
    big.viewport.normalise();

    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true, juce::SoftwareImageType());
    // At 505 s the playhead lies inside the view that starts at 500 s, so the strip falls on
    // painted content.
    const auto strip = tw::rollGeometry::playheadStrip (big.model, 505.0, roll.getHeight());
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (strip);
        roll.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
    state.counters["of_tick"] = fractionOf (0.033);
}
BENCHMARK (BM_RollPlayheadStripPaint)->Unit (benchmark::kMillisecond);

namespace
{
// The classic editor at its largest size, after a source import (the processor's own notes).
struct LargestEditor
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<Zn4RecordProcessor> processor { std::make_unique<Zn4RecordProcessor> (juce::File (TW_BUNDLE_CONTENTS)) };
    std::unique_ptr<juce::AudioProcessorEditor> window;
    tw::TwPluginEditor* classic = nullptr;

    LargestEditor()
    {
        // Only this roll's notes and lanes are copied into the processor; its viewport goes out of
        // scope with it.
        BigRoll big;
        processor->rollModel.sourceNotes = big.model.sourceNotes;
        processor->rollModel.performedNotes = big.model.performedNotes;
        *processor->expressionLanes = big.lanes;
        window = std::make_unique<tw::TwPluginEditor> (*processor);
        // classic points to the same object as window and reaches the editor that the refresh
        // benchmark drives.
        classic = dynamic_cast<tw::TwPluginEditor*> (window.get());
        window->setSize (tw::editorSizing::limitWidth, tw::editorSizing::limitHeight);
    }
};
} // namespace

static void BM_EditorFullRefreshLargest (benchmark::State& state)
{
    LargestEditor editor;
    for (auto _ : state)
    {
        // The refresh is timed on its own, with no painting; BM_EditorFullRepaintLargest times the
        // painting.
        editor.classic->editor.refresh();
        benchmark::ClobberMemory();
    }
    state.counters["of_tick"] = fractionOf (0.125);
}
BENCHMARK (BM_EditorFullRefreshLargest)->Unit (benchmark::kMillisecond);

static void BM_EditorFullRepaintLargest (benchmark::State& state)
{
    LargestEditor editor;
    juce::Image image (juce::Image::ARGB, editor.window->getWidth(), editor.window->getHeight(), true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor.window->paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
    state.counters["of_tick"] = fractionOf (0.125);
}
BENCHMARK (BM_EditorFullRepaintLargest)->Unit (benchmark::kMillisecond);
