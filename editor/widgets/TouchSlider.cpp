/*
 * Implements the slider. A press or drag sets the value from the x position through sliderValueAt,
 * snapping to the landmark values, clears idle and reports the value through onChange. The layout
 * of the track, landmark ticks and labels comes from landmarkLayout at the current width, and
 * paint recomputes it each time. The thumb's position and dimming follow value, idle and the
 * range.
 */
#include "editor/widgets/TouchSlider.h"

#include "editor/widgets/Theme.h"
#include "editor/widgets/WidgetLayout.h"

#include <cmath>

namespace tw
{

void TouchSlider::mouseDown (const juce::MouseEvent& e) { touch (e.position.x); }
void TouchSlider::mouseDrag (const juce::MouseEvent& e) { touch (e.position.x); }

void TouchSlider::touch (float x)
{
    // A disabled slider ignores touches; there is no release handler, so the value set by the last
    // drag stands.
    if (! enabledWithParents (*this))
        return;

    juce::Array<double> marks;
    for (auto& landmark : landmarks)
        marks.add (landmark.value);
    // The scale comes from the layout at the current width, so snapping matches where paint puts
    // the landmarks.
    value = sliderValueAt (x, getWidth(), minimum, maximum, marks, scale());
    idle = false;
    repaint();
    if (auto handler = onChange)
        handler (value);
}

namespace
{
juce::Array<int> labelWidths (const juce::Array<Landmark>& landmarks)
{
    juce::Array<int> widths;
    const auto font = smallFont();
    for (auto& landmark : landmarks)
        widths.add ((int) std::ceil (font.getStringWidthFloat (landmark.label)));
    return widths;
}
} // namespace

LandmarkLayout TouchSlider::landmarkLayoutAt (int width) const
{
    juce::Array<double> marks;
    for (auto& landmark : landmarks)
        marks.add (landmark.value);
    return landmarkLayout (minimum, maximum, marks, labelWidths (landmarks), width);
}

int TouchSlider::labelStripHeight (const LandmarkLayout& shown) const
{
    const bool labelled = ! landmarks.isEmpty() || leftLabel.isNotEmpty();
    // Rows times landmarkRowHeight, capped at the slider's height; zero when there are no
    // landmarks and no left label.
    return labelled ? juce::jmin (getHeight(), landmarkRowHeight * shown.rows) : 0;
}

std::vector<LandmarkLabel> TouchSlider::shownLandmarkLabels() const
{
    return shownLandmarkLabels (landmarkLayoutAt (getWidth()));
}

std::vector<LandmarkLabel> TouchSlider::shownLandmarkLabels (const LandmarkLayout& shown) const
{
    juce::Array<double> fractions;
    for (auto& landmark : landmarks)
        fractions.add (maximum - minimum > 0.0 ? shown.scale.fractionOf (landmark.value) : 0.0);
    return landmarkLabels (fractions, labelWidths (landmarks), getWidth(), getHeight() - labelStripHeight (shown), shown.rows);
}

double TouchSlider::fraction (double v) const
{
    return maximum - minimum > 0.0 ? scale().fractionOf (v) : 0.0;
}

double TouchSlider::thumbFraction() const
{
    // An idle thumb sits at the lower end; otherwise the fraction is clamped to 0..1, so an
    // out-of-range value pins the thumb to an end.
    return idle ? 0.0 : juce::jlimit (0.0, 1.0, fraction (value));
}

bool TouchSlider::thumbDimmed() const
{
    // The 1e-9 tolerance keeps a value that equals a limit, up to rounding, from dimming.
    return idle || value < minimum - 1e-9 || value > maximum + 1e-9;
}

void TouchSlider::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    const bool enabled = enabledWithParents (*this);
    // Measured once a paint: the labels' widths decide the layout.
    const auto shown = landmarkLayoutAt (W);
    const int stripHeight = labelStripHeight (shown);
    // The 10 px track is centred in the space above the labels: H = 60 with a 20 px strip gives
    // trackY = 15.
    const int trackY = (H - stripHeight - 10) / 2;

    g.setColour (juce::Colour (colours::face));
    g.fillRoundedRectangle (0.0f, (float) trackY, (float) W, 10.0f, 4.0f);
    g.setColour (juce::Colour (colours::dark));
    g.drawRoundedRectangle (0.5f, (float) trackY + 0.5f, (float) juce::jmax (W - 1, 0), 9.0f, 4.0f, 1.0f);

    if (stripHeight > 0)
    {
        g.setFont (smallFont());
        const int stripY = H - stripHeight;

        const auto placed = shownLandmarkLabels (shown);
        for (size_t i = 0; i < placed.size(); ++i)
        {
            auto& landmark = landmarks.getReference ((int) i);
            g.setColour (juce::Colour (colours::dim));
            // Every landmark gets a 3 px tick just below the track, but a label whose box is empty
            // is not drawn.
            g.fillRect (placed[i].tickX, trackY + 11, 1, 3);
            if (placed[i].box.isEmpty())
                continue;
            // The landmark matching the value, within 1e-9, is drawn bright.
            const bool current = std::abs (value - landmark.value) <= 1e-9;
            g.setColour (juce::Colour (current ? colours::bright : colours::dim));
            g.drawText (landmark.label, placed[i].box.toFloat(), juce::Justification::centred, false);
        }

        if (leftLabel.isNotEmpty())
        {
            g.setColour (juce::Colour (colours::dim));
            // The end labels share the first label row.
            const juce::Rectangle<float> strip (0.0f, (float) stripY, (float) W, (float) juce::jmin (stripHeight, landmarkRowHeight));
            g.drawText (leftLabel, strip, juce::Justification::centredLeft, false);
            g.drawText (rightLabel, strip, juce::Justification::centredRight, false);
        }
    }

    const float pos = (float) (thumbFraction() * W);
    g.setColour (juce::Colour (enabled ? colours::accent : colours::disabled));
    // A centred slider fills from the middle toward the thumb, on either side, and marks the
    // middle with a line; otherwise the fill runs from the left edge, and not at all while idle.
    if (centred)
    {
        const float centre = (float) (W / 2);
        g.fillRect (juce::Rectangle<float> (juce::jmin (pos, centre), (float) trackY, std::abs (pos - centre), 10.0f));
        g.setColour (juce::Colour (colours::dim));
        g.fillRect (juce::Rectangle<float> (centre, (float) trackY - 4.0f, 1.0f, 18.0f));
    }
    else
    {
        if (! idle)
            g.fillRect (juce::Rectangle<float> (0.0f, (float) trackY, juce::jmax (pos, 0.0f), 10.0f));
    }

    // The 18 by 28 px thumb is centred on pos and rises 9 px above the track.
    const juce::Rectangle<float> thumb (pos - 9.0f, (float) trackY - 9.0f, 18.0f, 28.0f);
    g.setColour (juce::Colour (! enabled ? colours::disabled : thumbDimmed() ? colours::dim : colours::bright));
    g.fillRoundedRectangle (thumb, 3.0f);
    g.setColour (juce::Colour (colours::dark));
    g.drawRoundedRectangle (thumb, 3.0f, 1.0f);
}

} // namespace tw
