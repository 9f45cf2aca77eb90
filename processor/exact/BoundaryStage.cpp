/*
 * Runs the boundary stage on a file's bytes. A structural walk, a full parse and a performance
 * check each end in a bypass that carries their reason. Otherwise the floating search finds
 * candidate release moves, exact qualification keeps those that still hold, and the outcome counts
 * the accepted and suppressed moves and the velocity changes the offset would make.
 */
#include "processor/exact/BoundaryStage.h"

#include "processor/exact/PerformanceValidation.h"
#include "processor/exact/VelocityAdjustment.h"

namespace tw
{

namespace
{
    BoundaryOutcome bypass (const juce::String& detail)
    {
        BoundaryOutcome outcome;
        outcome.status = "BYPASS";
        outcome.detail = detail;
        return outcome;
    }
}

BoundaryOutcome runBoundaryStage (const std::vector<std::uint8_t>& file, int velocityOffset,
                                  Articulation articulation, ParsedMidiFile* parsed)
{
    if (auto structure = checkFileStructure (file); structure.isNotEmpty())
        return bypass (structure);

    auto read = parseMidiFile (file);
    if (! read)
        return bypass ("parse_failure");

    if (auto problem = validatePerformanceFile (*read); problem.isNotEmpty())
        return bypass (problem);

    // Qualification is skipped when the search found nothing, which leaves the accepted list
    // empty.
    const auto candidates = findBoundaryCandidates (*read, articulation);
    auto accepted = candidates.empty() ? std::vector<BoundaryAdjustment> {}
                                       : qualifyCandidates (*read, candidates, articulation);

    BoundaryOutcome outcome;
    outcome.status = "APPLIED";
    outcome.velocities = countVelocityChanges (*read, velocityOffset);
    outcome.releases = static_cast<std::int32_t> (accepted.size());
    // Accepted moves are the candidates that still hold, so the difference counts the suppressed
    // ones. For example, 5 found and 3 kept gives suppressed 2 and the detail
    // exact_boundary_suppressed:2.
    outcome.suppressed = static_cast<std::int32_t> (candidates.size() - accepted.size());
    outcome.adjustments = std::move (accepted);
    outcome.detail = outcome.suppressed > 0 ? "exact_boundary_suppressed:" + juce::String (outcome.suppressed)
                                            : juce::String ("qualified_reference_domain");

    // The parsed file is moved out only after every use of it above.
    if (parsed != nullptr)
        *parsed = std::move (*read);
    return outcome;
}

} // namespace tw
