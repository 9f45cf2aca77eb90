// Any text as the engine's reply: the readers and the view model refuse or read it, never crash, and
// the one-pass reader reads exactly what the full way reads, or leaves the reply to it.
#include "processor/perform/HelperReply.h"
#include "processor/view/PerformanceViewModel.h"
#include "tests/perform/ReplyReadingsAgree.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (tw::test::oneAndFullReadingDiffer (reinterpret_cast<const char*> (data), size).isNotEmpty())
        __builtin_trap();

    juce::var reply;
    if (! tw::parseReply (reinterpret_cast<const char*> (data), size, reply))
        return 0;

    zn3::Schedule schedule;
    juce::String error;
    if (tw::readEvents (reply, schedule, error))
        for (auto& event : schedule.events)
            if (event.length < 1 || event.length > 3 || event.bytes[0] < 0x80)
                __builtin_trap();

    (void) tw::engineDiagnosticMessages (reply);
    for (auto mpe : { false, true })
        (void) tw::readOriginalEvents (reply, mpe);

    tw::RollModel roll;
    roll.hoveredNote = 3;
    tw::ExpressionLanes lanes;
    tw::buildPerformanceView (reply, 120.0, 4, roll, lanes);
    if (roll.hoveredNote >= (int) roll.sourceNotes.size())
        __builtin_trap();
    for (auto& note : roll.sourceNotes)
        if (note.note < 0 || note.note > 127 || note.channel < 0 || note.channel > 15)
            __builtin_trap();
    return 0;
}
