#pragma once

#include "processor/DiagnosticsSnapshot.h"

#include <juce_core/juce_core.h>

namespace tw
{

// The plain-text diagnostics report that both editors copy to the clipboard.
juce::String diagnosticsReportText (const DiagnosticsSnapshot& snapshot);

} // namespace tw
