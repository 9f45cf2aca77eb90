#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace tw
{

// A label as it is drawn in its box: the text shown (the whole label or a shorter form of it) and its font.
struct FittedLabel
{
    juce::String text;
    juce::Font font;
};

// Labels never shrink below this height; a label still too wide at it gives up words instead.
constexpr float labelFloorHeight = 10.0f;

// The label at the font's own size when it fits the width; else at the largest half-point step down to the
// floor that fits; else its shortest form at the floor: words dropped from the end (the first word kept),
// and a lone word still too wide shortened to a prefix of at least three letters with a full stop. Nothing
// fits: the empty text. The result is never wider than the width.
FittedLabel fitLabel (const juce::String& text, const juce::Font& font, float width);

// A line of running text (a status, a caption) cut to the width: whole when it fits, else as many of its
// characters as fit followed by an ellipsis ("\u2026"); the empty text when not even that fits.
juce::String elided (const juce::String& text, const juce::Font& font, float width);

// Draws a fixed label through fitLabel, so it shows whole words or a marked short form, never a clipped one.
void drawLabel (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<float> box,
                juce::Justification justification);

// While one exists, every label that drawLabel draws on the message thread is recorded, so that a check can
// read what a paint showed and in which box.
class LabelRecorder
{
public:
    struct Drawn
    {
        juce::String label;
        juce::String shown;
        float shownWidth = 0.0f;
        float shownHeight = 0.0f;
        juce::Rectangle<float> box;
    };

    LabelRecorder();
    ~LabelRecorder();
    std::vector<Drawn> drawn;

    static void record (Drawn label);

private:
    LabelRecorder* previous = nullptr;
    JUCE_DECLARE_NON_COPYABLE (LabelRecorder)
};

} // namespace tw
