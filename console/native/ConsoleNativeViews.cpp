/*
 * Owns the lane model and the roll and lane views that both read it, places the views on the
 * canvas, and drives them from a 33-millisecond timer. Each tick repaints only the strips the
 * playhead leaves and enters; every fourth tick rebuilds the model from the host and repaints both
 * views in full if anything changed.
 */
#include "console/native/ConsoleNativeViews.h"

namespace tw::console
{

namespace
{

juce::Rectangle<int> rounded (float x, float y, float w, float h)
{
    return { juce::roundToInt (x), juce::roundToInt (y), juce::roundToInt (w), juce::roundToInt (h) };
}

} // namespace

// Members start in declaration order, so model exists before the views that hold references to it,
// and lanes gets the geometry member rather than the argument.
ConsoleNativeViews::ConsoleNativeViews (EditorHost& host, const ConsoleText& text, const NativeGeometry& geometryToUse)
    : geometry (geometryToUse),
      model (host),
      roll (model, text, [&host] { return host.playheadSeconds(); }),
      lanes (model, text, geometry, [&host] { return host.playheadSeconds(); }),
      editorHost (host)
{
    roll.setBounds (rounded (geometry.pianoRollX, geometry.pianoRollY, geometry.pianoRollW, geometry.pianoRollH));
    lanes.setBounds (rounded (geometry.ccLanesX, geometry.ccLanesY, geometry.ccLanesW, geometry.ccLanesH));
    // The roll pans and zooms the shared time window, so the lanes must repaint to stay aligned
    // with it.
    roll.onViewChanged = [this] { lanes.repaint(); };
    startTimer (33);
}

ConsoleNativeViews::~ConsoleNativeViews()
{
    stopTimer();
}

bool ConsoleNativeViews::rebuild()
{
    return model.rebuild();
}

void ConsoleNativeViews::timerCallback()
{
    if (const auto playhead = editorHost.playheadSeconds(); playhead != lastPlayhead)
    {
        // Only the strips the playhead leaves and enters: the notes under them stay as they are.
        for (const auto seconds : { lastPlayhead, playhead })
        {
            if (const auto strip = roll.playheadStrip (seconds); ! strip.isEmpty())
                roll.repaint (strip);
            if (const auto strip = lanes.playheadStrip (seconds); ! strip.isEmpty())
                lanes.repaint (strip);
        }

        lastPlayhead = playhead;
    }

    // About every 132 milliseconds the host is checked; an unchanged host costs no full repaint.
    if (++tickCount % 4 == 0 && rebuild())
    {
        roll.repaint();
        lanes.repaint();
    }
}

} // namespace tw::console
