#pragma once

#include "processor/exact/MidiFileParser.h"

#include <set>

namespace tw
{

// Meta types a performance file may hold besides tempo: texts, end of track, time and key signature.
const std::set<int>& allowedMetaTypes();

// The first reason the file is more than a plain piano performance, or an empty text when it is one.
juce::String validatePerformanceFile (const ParsedMidiFile& file);

} // namespace tw
