/*
 * Formats a pass report as one diagnostics line: status and detail, then the release, suppressed
 * and velocity counts, and the note count.
 */
#include "processor/exact/ExactPassReport.h"

namespace tw
{

juce::String exactPassLogText (const ExactPassReport& report)
{
    return report.status + " " + report.detail
         + "; releases " + juce::String (report.releases)
         + ", suppressed " + juce::String (report.suppressed)
         + ", velocities " + juce::String (report.velocities)
         + " of " + juce::String (report.notes) + " notes";
}

} // namespace tw
