#pragma once

#include "processor/DiagnosticsSnapshot.h"
#include "processor/view/RollModel.h"

#include <juce_core/juce_core.h>

class Zn4RecordProcessor;

namespace tw
{

// A 64-bit digest of a note list: count, then every note's times, number, velocity and channel.
// Two loads of different files with the same note count differ here, where counts and revisions do not.
juce::uint64 notesHash (const std::vector<SourceNote>& notes, juce::uint64 seed = 0xcbf29ce484222325ull);
juce::uint64 rollNotesHash (const RollModel& model);

// Digest of what the roll draws: notes, lane points, shown lanes, which notes lead, the view and the bar grid.
juce::uint64 rollContentHash (const RollModel& model, const ExpressionLanes& lanes, const juce::StringArray& shownLanes,
                              bool showPerformed);

// Digest of what the diagnostics drawer shows, so that a failure logged there (a refused import, a failed
// Perform run by another editor) reaches the screen on the next tick.
juce::uint64 diagnosticsHash (const DiagnosticsSnapshot& diagnostics);

// Everything whose change calls for a full refresh of the classic editor.
struct SignatureFacts
{
    juce::String stateName;
    bool stale = false;
    bool listensToPerformed = true;
    juce::String settingsKey;
    int sourceNotes = 0;
    int performedNotes = 0;
    int expressionPoints = 0;
    juce::StringArray lanes;
    juce::String selectedTab, advancedPage;
    juce::String sendStatus;
    bool sendOnPlay = false;
    bool timbreModulated = false;
    juce::uint64 notes = 0;
    juce::uint64 diagnostics = 0;
    juce::String missingOutputNote;
    juce::String missingInputNote;
    juce::String statusLine;
};

// One line, fields joined by "|"; the caller compares it with the last one it saw.
juce::String refreshSignature (const SignatureFacts& facts);

SignatureFacts signatureFacts (const Zn4RecordProcessor& processor);

} // namespace tw
