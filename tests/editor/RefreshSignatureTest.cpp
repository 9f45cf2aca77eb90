/*
 * Tests the string and hashes the editor compares to decide whether to refresh. refreshSignature
 * joins SignatureFacts with '|'. rollNotesHash, diagnosticsHash and rollContentHash reduce the
 * roll, the diagnostics log and the roll's drawn content to single values. Each test changes one
 * input and expects the result to differ, or keeps the input and expects it to stay the same.
 */
#include "editor/shell/RefreshSignature.h"

#include "processor/Zn4RecordProcessor.h"

#include <gtest/gtest.h>

namespace
{
// A half-second note at velocity 100 starting at the given time.
tw::SourceNote note (double start, int number)
{
    return { start, start + 0.5, number, 100, 0 };
}
} // namespace

TEST (RefreshSignature, FreshProcessorReadsTheDocumentedFieldsFirst)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Zn4RecordProcessor processor { juce::File (TW_BUNDLE_CONTENTS) };

    // The facts are read from a newly constructed processor over the bundle contents, so the
    // prefix and suffix are what the editor sees before any source is loaded.
    auto signature = tw::refreshSignature (tw::signatureFacts (processor));
    EXPECT_TRUE (signature.startsWith ("no source|0|1|instrument=synth_lead;style=fusion_lead;midi_mode=standard"
                                       "|0|0|0|velocity,pitch|perform|gesture||now|tp|"))
        << signature;
    EXPECT_TRUE (signature.endsWith ("|No source yet")) << signature;
}

TEST (RefreshSignature, SameCountOtherNotesChangeIt)
{
    // A second file with as many notes as the first must still refresh the editor.
    tw::RollModel first, second;
    first.sourceNotes = { note (0.0, 60), note (1.0, 62) };
    second.sourceNotes = { note (0.0, 60), note (1.0, 64) };
    EXPECT_NE (tw::rollNotesHash (first), tw::rollNotesHash (second));

    tw::RollModel same = first;
    EXPECT_EQ (tw::rollNotesHash (first), tw::rollNotesHash (same));

    // Moving a note from the source list to the performed list is a change too.
    tw::RollModel moved;
    moved.performedNotes = first.sourceNotes;
    EXPECT_NE (tw::rollNotesHash (first), tw::rollNotesHash (moved));

    // Default facts except for the notes hash, so only that field can make the two signatures
    // differ.
    tw::SignatureFacts a, b;
    a.notes = tw::rollNotesHash (first);
    b.notes = tw::rollNotesHash (second);
    EXPECT_NE (tw::refreshSignature (a), tw::refreshSignature (b));
}

TEST (RefreshSignature, LoggedFailuresAndStatusLineChangeIt)
{
    tw::DiagnosticsSnapshot before;
    // The log is filled to maxMessages first, so the hash must still change when a message is
    // appended to a full log.
    for (int i = 0; i < tw::DiagnosticsSnapshot::maxMessages; ++i)
        before.appendMessage ("import", "the file could not be read as MIDI, or carries no notes: a.mid");
    auto after = before;
    after.appendMessage ("helper", "The performance could not be completed.");
    EXPECT_NE (tw::diagnosticsHash (before), tw::diagnosticsHash (after));

    tw::SignatureFacts a, b;
    a.statusLine = "12 source notes";
    b.statusLine = "12 source notes   |   12 performed notes";
    EXPECT_NE (tw::refreshSignature (a), tw::refreshSignature (b));
}

TEST (RefreshSignature, RollContentFollowsWhatTheRollDraws)
{
    tw::RollModel model;
    model.sourceNotes = { note (0.0, 60) };
    tw::ExpressionLanes lanes;
    // The roll content hash takes the model, the lanes, the shown lane ids and a flag; each later
    // line changes one of these and expects a new hash.
    const auto base = tw::rollContentHash (model, lanes, { "velocity" }, true);
    EXPECT_EQ (base, tw::rollContentHash (model, lanes, { "velocity" }, true));

    EXPECT_NE (base, tw::rollContentHash (model, lanes, { "velocity", "pitch" }, true));
    EXPECT_NE (base, tw::rollContentHash (model, lanes, { "velocity" }, false));
    lanes.velocity.push_back ({ 0.0, 0.5, 0 });
    EXPECT_NE (base, tw::rollContentHash (model, lanes, { "velocity" }, true));
    lanes.velocity.clear();
    model.viewStart = 2.0;
    EXPECT_NE (base, tw::rollContentHash (model, lanes, { "velocity" }, true));
    model.viewStart = 0.0;

    // Another Perform of the same notes fills the lanes anew with as many points.
    lanes.velocity.push_back ({ 0.0, 0.5, 0 });
    const auto performed = tw::rollContentHash (model, lanes, { "velocity" }, true);
    lanes.clear();
    lanes.velocity.push_back ({ 0.0, 0.8, 0 });
    EXPECT_NE (performed, tw::rollContentHash (model, lanes, { "velocity" }, true));
}
