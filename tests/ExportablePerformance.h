#pragma once

#include "processor/Zn4RecordProcessor.h"

namespace tw::test
{

// A performance on hand for Export, as a Perform leaves one over the current source: one note.
inline void installExportablePerformance (Zn4RecordProcessor& processor)
{
    auto performance = std::make_unique<zn3::Schedule>();
    performance->events.push_back ({ 0.0, { 0x90, 60, 100, 0 }, 3, "note_on" });
    performance->events.push_back ({ 1.0, { 0x80, 60, 0, 0 }, 3, "note_off" });
    processor.installSchedule (std::move (performance), nullptr);
    processor.exportSnapshot.valid = true;
    processor.exportSnapshot.sourceGeneration = processor.sourceGeneration;
}

} // namespace tw::test
