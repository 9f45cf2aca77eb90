/*
 * Condenses the processor's visible state into digests and one comparable string, so an editor
 * tick can tell cheaply whether anything it shows has changed. The mix overloads feed 64-bit words
 * into a running hash; notesHash and rollNotesHash digest note lists, rollContentHash and
 * diagnosticsHash build on them, and signatureFacts gathers the facts that refreshSignature joins
 * into a line. Every digest depends on the order of its mix calls, so reordering them changes
 * every value, though not whether two states compare equal.
 */
#include "editor/shell/RefreshSignature.h"

#include "processor/Zn4RecordProcessor.h"

#include <cstring>

namespace tw
{
namespace
{
constexpr juce::uint64 fnvPrime = 0x100000001b3ull;

// FNV-style mixing a 64-bit word at a time, so a tick hashes thousands of notes in microseconds.
void mix (juce::uint64& hash, juce::uint64 word)
{
    hash = (hash ^ word) * fnvPrime;
    // The multiply carries changes only towards the high bits; the shift folds them back into the
    // low ones.
    hash ^= hash >> 29;
}

void mix (juce::uint64& hash, double value)
{
    juce::uint64 word;
    // The double's bit pattern is hashed, so any change, however small, alters the digest, and 0.0
    // and -0.0 hash differently.
    std::memcpy (&word, &value, sizeof (word));
    mix (hash, word);
}

void mix (juce::uint64& hash, int value)
{
    // Through uint32 first, so a negative int fills only the low 32 bits instead of
    // sign-extending: -1 mixes as 0xffffffff.
    mix (hash, (juce::uint64) (juce::uint32) value);
}

void mix (juce::uint64& hash, const juce::String& text)
{
    mix (hash, (juce::uint64) text.hashCode64());
    mix (hash, text.length()); // with the length, "ab","c" and "a","bc" differ
}

void mix (juce::uint64& hash, const juce::StringArray& texts)
{
    mix (hash, texts.size());
    for (auto& text : texts)
        mix (hash, text);
}
} // namespace

juce::uint64 notesHash (const std::vector<SourceNote>& notes, juce::uint64 seed)
{
    auto hash = seed;
    // The size goes in first, so an empty list still moves the hash away from the seed, and a list
    // differs from its own prefix.
    mix (hash, (juce::uint64) notes.size());
    for (auto& note : notes)
    {
        mix (hash, note.start);
        mix (hash, note.end);
        // One word carries three fields: note 60, velocity 100, channel 1 gives (60 << 32) |
        // 25601.
        mix (hash, (juce::uint64) (juce::uint32) note.note << 32 | (juce::uint64) (juce::uint32) note.velocity << 8
                       | (juce::uint64) (juce::uint32) note.channel);
    }
    return hash;
}

juce::uint64 rollNotesHash (const RollModel& model)
{
    // The source digest seeds the performed one, so the result depends on both lists and on which
    // list a note is in.
    return notesHash (model.performedNotes, notesHash (model.sourceNotes));
}

juce::uint64 rollContentHash (const RollModel& model, const ExpressionLanes& lanes, const juce::StringArray& shownLanes,
                              bool showPerformed)
{
    auto hash = rollNotesHash (model);
    // Count and revision both go in; the view fields after them make a scroll or zoom a change of
    // content too.
    mix (hash, (juce::uint64) lanes.totalPoints());
    mix (hash, (juce::uint64) lanes.revision);
    mix (hash, lanes.endSeconds);
    mix (hash, shownLanes);
    mix (hash, showPerformed ? 1 : 0);
    mix (hash, model.viewStart);
    mix (hash, model.secondsPerPixel);
    mix (hash, model.lowNote);
    mix (hash, model.highNote);
    mix (hash, model.beatsPerSecond);
    mix (hash, model.beatsPerBar);
    // Only the number of bend points enters this digest, not their values.
    mix (hash, (juce::uint64) model.bendPoints.size());
    return hash;
}

juce::uint64 diagnosticsHash (const DiagnosticsSnapshot& diagnostics)
{
    // Starts from the same value as notesHash's default seed.
    juce::uint64 hash = 0xcbf29ce484222325ull;
    mix (hash, diagnostics.recentTransitions);
    mix (hash, diagnostics.recentMessages);
    mix (hash, diagnostics.sourceNoteCount);
    mix (hash, diagnostics.performedNoteCount);
    mix (hash, diagnostics.outputEventCount);
    // The timing goes in as a double, so a new timing alone is enough to change the digest.
    mix (hash, diagnostics.prepareMs);
    return hash;
}

juce::String refreshSignature (const SignatureFacts& facts)
{
    // The field order is part of the signature: two lines compare only if both were built by this
    // function.
    juce::StringArray fields;
    fields.add (facts.stateName);
    fields.add (facts.stale ? "1" : "0");
    fields.add (facts.listensToPerformed ? "1" : "0");
    fields.add (facts.settingsKey);
    fields.add (juce::String (facts.sourceNotes));
    fields.add (juce::String (facts.performedNotes));
    fields.add (juce::String (facts.expressionPoints));
    fields.add (facts.lanes.joinIntoString (","));
    fields.add (facts.selectedTab);
    fields.add (facts.advancedPage);
    fields.add (facts.sendStatus);
    fields.add (facts.sendOnPlay ? "follow" : "now");
    fields.add (facts.timbreModulated ? "tm" : "tp");
    fields.add (juce::String::toHexString ((juce::int64) facts.notes));
    fields.add (juce::String::toHexString ((juce::int64) facts.diagnostics));
    fields.add (facts.missingOutputNote);
    fields.add (facts.missingInputNote);
    fields.add (facts.statusLine);
    return fields.joinIntoString ("|");
}

SignatureFacts signatureFacts (const Zn4RecordProcessor& processor)
{
    const auto& workflow = processor.workflow;
    SignatureFacts facts;
    facts.stateName = Workflow::stateName (workflow.state);
    // Stale only while a performance is held that no longer matches the settings; with none held
    // it is never stale.
    facts.stale = workflow.holdsPerformance() && ! workflow.performanceIsCurrent();
    facts.listensToPerformed = processor.listenToPerformed;
    facts.settingsKey = Zn4RecordProcessor::settingsKey (*processor.selection);
    facts.sourceNotes = (int) processor.rollModel.sourceNotes.size();
    facts.performedNotes = (int) processor.rollModel.performedNotes.size();
    facts.expressionPoints = (int) processor.expressionLanes->totalPoints();
    facts.lanes = processor.shellState->lanes;
    facts.selectedTab = processor.shellState->selectedTab;
    facts.advancedPage = processor.shellState->advancedPage;
    facts.sendStatus = processor.sendStatusText();
    facts.missingOutputNote = processor.missingOutputNote();
    facts.missingInputNote = processor.missingInputNote();
    // The one atomic field read here, with acquire ordering.
    facts.sendOnPlay = processor.sendOnPlay.load (std::memory_order_acquire);
    facts.timbreModulated = processor.shellState->timbreModulated;
    // Notes go in as a digest as well as counts, so a different file with the same counts still
    // changes the signature.
    facts.notes = rollNotesHash (processor.rollModel);
    facts.diagnostics = diagnosticsHash (*processor.diagnostics);
    facts.statusLine = processor.statusLine();
    return facts;
}

} // namespace tw
