// The memory one whole MPE Perform of the dense phrase of DenseFixture.h takes, through the bundle's
// own launcher and engine: the processor alone, and the processor with the editor the program opens
// by default shown in a desktop window (run under xvfb-run -a). Each benchmark reads the process's
// resident memory, so run each on its own (--benchmark_filter=...) for figures of its own: what one
// leaves in the heap counts in the next one's figures.
#include "DenseFixture.h"
#include "editor/shell/TwPluginEditor.h"
#include "processor/Zn4RecordProcessor.h"
#include "tests/editor/BareXDisplay.h"
#include "tests/PerformAndWait.h"

#include <benchmark/benchmark.h>

namespace
{
const juce::File contents (TW_BUNDLE_CONTENTS);

// A memory figure of /proc/self/status ("VmRSS", "VmHWM"), which the kernel gives in kilobytes.
double statusMegabytes (const char* field)
{
    const auto lines = juce::StringArray::fromLines (juce::File ("/proc/self/status").loadFileAsString());
    for (auto& line : lines)
        if (line.startsWith (field))
            return (double) line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue() / 1024.0;
    return 0.0;
}

// Sets the kernel's high-water mark of the resident memory back to what is resident now.
void resetPeak()
{
    juce::File ("/proc/self/clear_refs").replaceWithText ("5");
}

// The bytes the performance's own records reserve: the schedule, the originals, the lanes and the
// roll's notes and bends.
double heldByRecordsMegabytes (const Zn4RecordProcessor& processor)
{
    const auto& lanes = *processor.expressionLanes;
    const auto& roll = processor.rollModel;
    const auto held = processor.schedule->events.capacity() * sizeof (zn3::Schedule::Event)
                      + (processor.originalEvents != nullptr ? processor.originalEvents->events.capacity() * sizeof (zn3::Schedule::Event) : 0)
                      + (lanes.velocity.capacity() + lanes.cc11.capacity() + lanes.pressure.capacity() + lanes.pitch.capacity()
                         + lanes.timbre.capacity() + roll.bendPoints.capacity()) * sizeof (tw::LanePoint)
                      + (roll.performedNotes.capacity() + roll.sourceNotes.capacity()) * sizeof (tw::SourceNote);
    return (double) held / 1.0e6;
}

// Turns the message loop for a while: the editor's timers run and the window's pending repaints are
// drawn, and the processor hands back the memory the Perform freed, as in the program while the
// user looks at it.
void turnMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// One whole MPE Perform of the fixture by the processor alone: the resident memory it adds and
// keeps once it has settled, and its peak above the start.
void BM_MpePerformMemory (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    const tw::bench::DenseFixture source;
    Zn4RecordProcessor processor (contents);
    if (processor.importSource (source.file()).isNotEmpty())
    {
        state.SkipWithError ("the fixture could not be imported");
        return;
    }
    processor.selection->midiMode = "mpe";
    for (auto _ : state)
    {
        const auto before = statusMegabytes ("VmRSS");
        resetPeak();
        const auto text = tw::test::performAndWait (processor, "mpe");
        if (text.isNotEmpty())
        {
            state.SkipWithError (text.toRawUTF8());
            break;
        }
        turnMessageLoop (1500);
        const auto after = statusMegabytes ("VmRSS");
        state.counters["rss_before_mb"] = before;
        state.counters["rss_after_mb"] = after;
        state.counters["retained_mb"] = after - before;
        state.counters["peak_above_start_mb"] = statusMegabytes ("VmHWM") - before;
    }
    state.counters["held_by_records_mb"] = heldByRecordsMegabytes (processor);
    state.counters["events"] = (double) processor.schedule->events.size();
}
BENCHMARK (BM_MpePerformMemory)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);

// What the program shows: the processor with the editor it opens by default, on a desktop window
// with the message loop turning. The program's resident memory idle with the editor shown, after
// the import, after the MPE Perform with the roll and lanes repainted, and the peak up to then;
// then the same after a second Perform.
// Not in it: the standalone window's audio device manager, title bar and tempo controller, and the
// audio callback (no device here).
void BM_MpePerformMemoryWithEditor (benchmark::State& state)
{
    const tw::test::BareXDisplay display;
    juce::ScopedJuceInitialiser_GUI juceInit;
    const tw::bench::DenseFixture source;
    Zn4RecordProcessor processor (contents);
    processor.selection->midiMode = "mpe";

    juce::DocumentWindow window ("Tarnwell", juce::Colours::black, juce::DocumentWindow::closeButton);
    window.setUsingNativeTitleBar (true);
    window.setContentOwned (processor.createEditorIfNeeded(), true);
    window.setTopLeftPosition (0, 0);
    window.setVisible (true);
    state.SetLabel (dynamic_cast<tw::TwPluginEditor*> (processor.getActiveEditor()) == nullptr ? "console" : "classic editor");

    for (auto _ : state)
    {
        resetPeak();
        turnMessageLoop (1500);
        state.counters["idle_mb"] = statusMegabytes ("VmRSS");

        if (processor.importSource (source.file()).isNotEmpty())
        {
            state.SkipWithError ("the fixture could not be imported");
            break;
        }
        turnMessageLoop (1000);
        const auto afterImport = statusMegabytes ("VmRSS");

        const auto text = tw::test::performAndWait (processor, "mpe");
        if (text.isNotEmpty())
        {
            state.SkipWithError (text.toRawUTF8());
            break;
        }
        turnMessageLoop (1500);
        const auto afterPerform = statusMegabytes ("VmRSS");
        state.counters["after_import_mb"] = afterImport;
        state.counters["after_perform_mb"] = afterPerform;
        state.counters["retained_mb"] = afterPerform - afterImport;
        state.counters["peak_mb"] = statusMegabytes ("VmHWM");

        // The same Perform again, as a user tries a setting: the new performance is built while the
        // last one is still held.
        if (const auto again = tw::test::performAndWait (processor, "mpe"); again.isNotEmpty())
        {
            state.SkipWithError (again.toRawUTF8());
            break;
        }
        turnMessageLoop (1500);
        state.counters["after_second_perform_mb"] = statusMegabytes ("VmRSS");
        state.counters["peak_after_second_mb"] = statusMegabytes ("VmHWM");
    }
    state.counters["held_by_records_mb"] = heldByRecordsMegabytes (processor);
    state.counters["events"] = (double) processor.schedule->events.size();
}
BENCHMARK (BM_MpePerformMemoryWithEditor)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);
} // namespace
