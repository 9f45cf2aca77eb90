/*
 * Builds the clipboard report as a fixed sequence of labelled lines grouped by blank lines, with a
 * dash standing in for each empty value, and joins them with newlines.
 */
#include "editor/column/DiagnosticsReport.h"

#include <sstream>

namespace tw
{

namespace
{
juce::String orDash (const juce::String& text) { return text.isEmpty() ? juce::String ("-") : text; }

// Six significant digits and no trailing zeros, as a standard stream writes a double by default.
juce::String shortNumber (double value)
{
    std::ostringstream stream;
    // The classic locale keeps the decimal point a full stop whatever the global locale is; 12.5
    // prints "12.5", 1234567.0 prints "1.23457e+06".
    stream.imbue (std::locale::classic());
    stream << value;
    return juce::String (stream.str());
}
} // namespace

juce::String diagnosticsReportText (const DiagnosticsSnapshot& s)
{
    juce::StringArray lines;
    lines.add ("Tarnwell Diagnostics");
    lines.add ("Version:      " + s.version);
    lines.add ("Format:       " + s.format);
    lines.add ("Instrument:   " + s.instrumentLabel);
    lines.add ("Style:        " + s.styleLabel);
    lines.add ("MIDI mode:    " + s.midiModeLabel);
    // The only optional line; every other label always appears.
    if (s.midiOutputName.isNotEmpty())
        lines.add ("MIDI output:  " + s.midiOutputName);
    lines.add ("State:        " + s.stateName);
    lines.add ("Overrides:    " + juce::String (s.overridesCount) + " set by the user");
    lines.add ({});
    lines.add ("Source notes:    " + juce::String (s.sourceNoteCount));
    lines.add ("Performed notes: " + juce::String (s.performedNoteCount));
    lines.add ("Output events:   " + juce::String (s.outputEventCount));
    lines.add ("Events sha256:   " + orDash (s.eventsSha256));
    // Zero or a negative time prints "-" rather than "0 ms".
    lines.add ("Prepare time:    " + (s.prepareMs > 0.0 ? shortNumber (s.prepareMs) + " ms" : juce::String ("-")));
    lines.add ({});
    lines.add ("Engine:  " + orDash (s.engineModule));
    lines.add ("Helper:  " + orDash (s.sourcePath));
    lines.add ({});
    lines.add ("Recent state transitions:");
    // One line for all transitions, e.g. idle and ready give "  idle -> ready".
    lines.add ("  " + (s.recentTransitions.isEmpty() ? juce::String ("-") : s.recentTransitions.joinIntoString (" -> ")));
    lines.add ({});
    lines.add ("Recent messages:");
    // An empty list still gets a "  -" line so the heading never stands alone.
    if (s.recentMessages.isEmpty())
        lines.add ("  -");
    for (auto& message : s.recentMessages)
        lines.add ("  " + message);
    return lines.joinIntoString ("\n");
}

} // namespace tw
