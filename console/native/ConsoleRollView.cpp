/*
 * Paints the piano roll from the shared ConsoleLaneModel and changes its time window on mouse
 * gestures. Drag, wheel, Ctrl-wheel and pinch move or scale roll.viewStart and secondsPerPixel,
 * mark the model userMoved, and end in viewChanged, which repaints this view and calls
 * onViewChanged so the lanes follow. Each gesture also records its time, which getTooltip uses to
 * stay silent while the user works. paint draws in layers: beat lines and bar.beat labels, row
 * lines, the key strip and C labels, notes clipped to the note area, the legend and the playhead.
 */
#include "console/native/ConsoleRollView.h"

#include "console/native/ConsoleNativeText.h"

#include <cmath>

namespace tw::console
{

namespace
{

constexpr float noteTop = 30.0f;
// The note area is 211 pixels tall from y 30; the key strip fills the 32 pixels left of where time
// starts.
constexpr float noteHeight = 211.0f;
constexpr float noteLeft = ConsoleLaneModel::keyStrip;
constexpr float keysLeft = noteLeft - 32.0f;
const juce::String mono { "Share Tech Mono" };

// The outline of a note, or the whole box when it is too thin for an outline to leave a gap:
// a zoomed-out phrase keeps its shape.
void drawSourceNote (juce::Graphics& g, juce::Rectangle<float> box)
{
    if (box.getWidth() > 2.4f && box.getHeight() > 2.4f)
        g.drawRect (box.reduced (0.6f), 1.2f);
    else
        g.fillRect (box);
}

} // namespace

ConsoleRollView::ConsoleRollView (ConsoleLaneModel& modelToShow, const ConsoleText& textToUse, std::function<double()> playhead)
    : model (modelToShow), text (textToUse), playheadSeconds (std::move (playhead))
{
    setTitle ("Piano roll");
    // Linux and Windows have no pinch gesture for plug-in windows: Ctrl with the wheel zooms.
    setTooltip ("Scroll to move along the phrase. Ctrl-scroll to zoom. Drag to move. "
                "Double-click to fit the whole phrase.");
}

void ConsoleRollView::viewChanged()
{
    // The owner hears of each change so the lanes, on the same time axis, repaint too.
    repaint();

    if (onViewChanged)
        onViewChanged();
}

void ConsoleRollView::zoomAround (float x, double factor)
{
    // The gesture counts even for a bad factor, which leaves the window as it is.
    gestureMoved();
    model.userMoved = true;
    auto& roll = model.roll;

    if (factor > 0.0 && std::isfinite (factor))
    {
        const double s = roll.secondsPerPixel;
        const double s1 = juce::jmax (s / factor, 1e-6);
        const double a = x - ConsoleLaneModel::keyStrip;
        // The time under x, viewStart + a·s, stays put: a 100, s 0.01 and factor 2 give s1 0.005
        // and move viewStart on by 1.0 − 0.5 = 0.5 seconds. normalise may then clamp it.
        roll.viewStart = roll.viewStart + a * s - a * s1;
        roll.secondsPerPixel = s1;
        model.normalise();
    }

    viewChanged();
}

juce::Rectangle<int> ConsoleRollView::playheadStrip (double seconds) const
{
    const auto x = model.timeX (seconds);

    // Eight pixels of slack each side, as the playhead's triangle reaches 6 pixels from its line.
    if (seconds < 0.0 || ! std::isfinite (x) || x < ConsoleLaneModel::keyStrip - 8.0f || x > (float) getWidth() + 8.0f)
        return {};

    // From y 23, just above the triangle's top at 24, 15 pixels wide from seven left of floor(x).
    return { (int) std::floor (x) - 7, 23, 15, getHeight() - 23 };
}

juce::String ConsoleRollView::getTooltip()
{
    constexpr juce::uint32 quietMs = 1000;

    // Unsigned subtraction still gives the right gap when the millisecond counter wraps.
    if (pressed || (lastGestureMs.has_value() && clock() - *lastGestureMs < quietMs))
        return {};

    return juce::SettableTooltipClient::getTooltip();
}

void ConsoleRollView::mouseDown (const juce::MouseEvent& e)
{
    // Drag deltas are taken from here, event to event, not from the press.
    lastMouse = e.position;
    pressed = true;
    gestureMoved();
}

void ConsoleRollView::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    gestureMoved();
}

void ConsoleRollView::mouseDrag (const juce::MouseEvent& e)
{
    gestureMoved();
    const auto delta = e.position - lastMouse;
    lastMouse = e.position;
    model.userMoved = true;
    model.viewport.panBy (delta.x, -delta.y);
    viewChanged();
}

void ConsoleRollView::mouseDoubleClick (const juce::MouseEvent&)
{
    // Double-click hands the window back to automatic fitting; with no notes it only clears the
    // flag.
    model.userMoved = false;

    if (! model.roll.sourceNotes.empty() || ! model.roll.performedNotes.empty())
        model.viewport.fitToContent();

    viewChanged();
}

void ConsoleRollView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const float d = wheel.isReversed ? -1.0f : 1.0f;

    if (e.mods.isCtrlDown() || e.mods.isCommandDown())
    {
        // Always a positive factor: a deltaY of 0.1 zooms in by e^0.15, about 1.16, and a negative
        // one zooms out.
        zoomAround (e.position.x, std::exp (d * wheel.deltaY * 1.5));
        return;
    }

    gestureMoved();
    model.userMoved = true;
    // Whichever wheel axis moved more pans, so horizontal and vertical wheels both scroll time.
    const auto amount = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? wheel.deltaX : wheel.deltaY;
    // A delta of 0.1 moves 30 pixels' worth of seconds; a positive delta moves the window earlier.
    model.roll.viewStart += d * amount * -300.0 * model.roll.secondsPerPixel;
    model.normalise();
    viewChanged();
}

void ConsoleRollView::mouseMagnify (const juce::MouseEvent& e, float scaleFactor)
{
    zoomAround (e.position.x, scaleFactor);
}

void ConsoleRollView::paint (juce::Graphics& g)
{
    const auto& roll = model.roll;
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // At least one row, even when highNote is below lowNote.
    const int rows = juce::jmax (roll.highNote - roll.lowNote, 0) + 1;
    const float rh = noteHeight / (float) rows;
    // Higher notes sit higher: highNote's row starts at noteTop.
    auto rowTop = [&] (int n) { return (float) (roll.highNote - n) * noteHeight / (float) rows + noteTop; };
    const auto clip = g.getClipBounds().toFloat();

    // Beat grid and its labels.
    const auto marks = beatGrid (roll);
    const float spacing = marks.size() >= 2 ? model.timeX (marks[1].time) - model.timeX (marks[0].time) : 0.0f;
    int stride = 1;
    // Labels are spread by doubling the stride until they are 60 pixels apart: beats 20 pixels
    // apart give stride 4; the cap stops the loop for tiny spacings.
    while (spacing > 0.0f && spacing * (float) stride < 60.0f && stride < (1 << 20))
        stride *= 2;

    for (const auto& mark : marks)
    {
        const float x = model.timeX (mark.time);
        if (x < noteLeft || x > w || x + 1.0f < clip.getX() || x - 1.0f > clip.getRight())
            continue;
        // The same 8-pixel rule as the lanes, so both views show the same lines.
        if (spacing >= 8.0f || mark.beat == 1)
        {
            g.setColour (juce::Colour (mark.beat == 1 ? 0x4c5ff2f2u : 0x245ff2f2u));
            g.fillRect (x - 0.5f, 26.0f, 1.0f, h - 26.0f);
        }
    }

    for (const auto& mark : marks)
    {
        const float x = model.timeX (mark.time);
        // The beat's count from the start: bar 3 beat 2 in 4/4 is 9, so stride 4 skips it.
        const auto index = (mark.bar - 1) * roll.beatsPerBar + mark.beat - 1;
        if (index % stride != 0 || x < noteLeft - 0.5f || x > w - 12.0f || x + 30.0f < clip.getX() || x - 30.0f > clip.getRight())
            continue;
        drawNativeText (g, text, juce::String (mark.bar) + "." + juce::String (mark.beat), juce::Colour (0xffa8f4f6u),
                        NativeAlign::centre, false, mono, 11.0f, x, 13.0f, 0.0f);
    }

    // Row lines, key strip and octave labels.
    g.setColour (juce::Colour (0x175ff2f2u));
    for (int j = roll.lowNote; j <= roll.highNote + 1; ++j)
    {
        const float y = rowTop (j) + rh;
        // One line per row boundary, drawn only inside the note area.
        if (y >= 29.5f && y <= 241.5f)
            g.fillRect (noteLeft, y - 0.5f, w - noteLeft, 1.0f);
    }

    // The key strip and octave labels are redrawn only when the clip reaches them, so playhead
    // strips skip them.
    if (clip.getX() < noteLeft)
    {
        g.setColour (juce::Colour (0xd9a9eef0u));
        g.fillRect (keysLeft, noteTop, 32.0f, noteHeight);
        g.setColour (juce::Colour (0xff063a45u));
        for (int j = roll.lowNote; j <= roll.highNote; ++j)
        {
            const float y = rowTop (j) + rh;
            if (y > 30.5f && y < 240.5f)
                g.fillRect (keysLeft, y - 0.6f, 32.0f, 1.2f);
        }

        for (int j = roll.lowNote; j <= roll.highNote; ++j)
        {
            const float yc = rowTop (j) + rh * 0.5f;
            if (j % 12 == 0 && yc >= 30.0f && yc <= 241.0f)
                drawNativeText (g, text, "C" + juce::String (j / 12 - 1), juce::Colour (0xff8ff0f2u), NativeAlign::left,
                                false, mono, 10.0f, keysLeft - 18.0f, yc, 0.0f);
        }
    }

    // Notes, only those in the time window.
    {
        juce::Graphics::ScopedSaveState state (g);
        // Notes that run past the window's edges are cut at the note area.
        g.reduceClipRegion (juce::Rectangle<float> (noteLeft, noteTop, w - noteLeft, noteHeight).getSmallestIntegerContainer());

        // Every note keeps at least one device pixel of width, however far the view is zoomed out.
        const float k = g.getInternalContext().getPhysicalPixelScaleFactor();
        const float minWidth = k > 0.0f ? juce::jmax (1.0f, 1.0f / k) : 1.0f;
        auto noteBox = [&] (const SourceNote& n)
        {
            const float x0 = model.timeX (n.start);
            const float x1 = model.timeX (n.end);
            return juce::Rectangle<float> (x0, rowTop (n.note), juce::jmax (x1 - x0, minWidth), rh);
        };

        // Performed notes are drawn first so the source outlines stay visible on top.
        if (model.listensToPerformed)
        {
            g.setColour (juce::Colour (0xff22e6f0u));
            forEachVisibleNote (roll, roll.performedNotes, model.performedIndex,
                                [&] (int i) { g.fillRoundedRectangle (noteBox (roll.performedNotes[(size_t) i]), 1.5f); });
        }

        g.setColour (juce::Colour (0xd9b9f6f8u));
        forEachVisibleNote (roll, roll.sourceNotes, model.sourceIndex,
                            [&] (int i) { drawSourceNote (g, noteBox (roll.sourceNotes[(size_t) i])); });
    }

    // Legend.
    if (clip.intersects (juce::Rectangle<float> (480.0f, 30.0f, 132.0f, 56.0f)))
    {
        g.setColour (juce::Colour (0xd903222au));
        g.fillRoundedRectangle (480.0f, 30.0f, 132.0f, 56.0f, 4.0f);
        g.setColour (juce::Colour (0x805ff2f2u));
        g.drawRoundedRectangle (480.5f, 30.5f, 131.0f, 55.0f, 4.0f, 1.0f);
        g.setColour (juce::Colour (0xffb9f6f8u));
        g.drawRect (488.6f, 40.6f, 18.8f, 6.8f, 1.2f);
        drawNativeText (g, text, "Original (Input)", juce::Colour (0xffcffcffu), NativeAlign::left, false, "sans-serif",
                        10.0f, 514.0f, 44.5f, 0.0f);
        // The performed entry is dimmed to half while the output is not shown.
        g.beginTransparencyLayer (model.listensToPerformed ? 1.0f : 0.5f);
        g.setColour (juce::Colour (0xff22e6f0u));
        g.fillRect (488.0f, 62.0f, 20.0f, 8.0f);
        drawNativeText (g, text, "Performed (Output)", juce::Colour (0xffcffcffu), NativeAlign::left, false, "sans-serif",
                        10.0f, 514.0f, 66.5f, 0.0f);
        g.endTransparencyLayer();
    }

    // Playhead.
    if (const auto seconds = playheadSeconds ? playheadSeconds() : -1.0; seconds >= 0.0)
    {
        const float x = model.timeX (seconds);
        if (x >= noteLeft && x <= w)
        {
            g.setColour (juce::Colour (0xffcffcffu));
            g.fillRect (x - 0.75f, 26.0f, 1.5f, h - 26.0f);
            juce::Path triangle;
            // The triangle spans 24 to 34 in y, which playheadStrip's 23 top and 15-pixel width
            // cover.
            triangle.addTriangle (x - 6.0f, 24.0f, x + 6.0f, 24.0f, x, 34.0f);
            g.fillPath (triangle);
        }
    }
}

} // namespace tw::console
