#pragma once

#include "console/control/ConsoleUiState.h"
#include "console/paint/ConsoleTextPainter.h"
#include "console/paint/DeviceImageCache.h"
#include "console/resources/ConsoleSkin.h"
#include "console/resources/ConsoleText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

namespace tw::console
{

/** The painted console: plaque, every control's sprites as the display state says, then
    every text run. Works in canvas coordinates; the view scales it with a transform.
    The plaque and the panel's fixed art are drawn once per device scale into a cached
    image, and every control and text is kept as a finished image for its look, so a
    repaint only copies pixels. */
class ConsoleComponent final : public juce::Component
{
public:
    explicit ConsoleComponent (const ConsoleSkin& skinToUse);
    ~ConsoleComponent() override;

    void paint (juce::Graphics& g) override;

    /** Every text run over the sprites, in run order. */
    void paintTextRuns (const ConsoleText& text, juce::Graphics& g, const ConsoleUiState& shown);

    /** The texts a paint at device scale k draws for a state, fitted and placed: each of them
        has to fit the box it sits in. */
    std::vector<SetText> textsAt (const ConsoleUiState& shown, float k) const;

    /** Replaces the state without repainting. */
    void setState (ConsoleUiState newState);

    /** Replaces the state and repaints only the pieces whose look changed. */
    void showState (ConsoleUiState newState);

    /** Gets what the current state shows at another device scale ready while this one still
        shows: the fixed art a band of rows at a time, then every control and text piece. Each
        call works for about budgetMs and returns true once all is ready, so that the first
        repaint at k only copies pixels. Preparing for another k starts over. */
    bool prepareScale (float k, double budgetMs);

    /** The device scale of the last repaint (pixels per canvas pixel), 0 before the first. */
    float getDeviceScale() const noexcept { return staticLayerScale; }

    /** Where the canvas looks different between two states, in canvas coordinates. */
    juce::RectangleList<float> changedArea (const ConsoleUiState& from, const ConsoleUiState& to) const;
    const ConsoleUiState& getState() const noexcept { return state; }

    /** The view's text styles and runs; without them no text is drawn. */
    void setText (const ConsoleText* textToUse) { text = textToUse; }

    std::function<void()> onPainted;

private:
    void paintStaticLayer (juce::Graphics& g) const;
    bool underAnOverlay (juce::Rectangle<float> box) const;
    void forEachFixedElement (bool underOverlays,
                              const std::function<void (const juce::String& key, juce::Rectangle<float> box,
                                                        std::function<void (juce::Graphics&)> draw)>& use) const;
    void drawStaticLayer (juce::Graphics& g, float k);
    juce::Image emptyStaticLayer (float k) const;
    void paintStaticRows (juce::Image& layer, float k, int firstRow, int rows) const;
    /** One finished piece of the canvas: what makes its pixels (the key), where it goes,
        how opaque it is, the clip it is drawn in, and how to draw it in canvas coordinates. */
    struct Piece
    {
        juce::String key;
        juce::Rectangle<float> bounds;
        float opacity = 1.0f;
        std::optional<juce::Rectangle<int>> clip;
        std::function<void (juce::Graphics&)> render;
        std::optional<SetText> set;   // for a text: what it draws
    };

    using Pieces = std::vector<Piece>;

    void collectControls (const ConsoleUiState& shown, Pieces& out) const;
    void collectTexts (const ConsoleText& consoleText, const ConsoleUiState& shown, float k, Pieces& out) const;
    void drawPieces (juce::Graphics& g, const Pieces& list);
    Piece spritePiece (const juce::String& key, juce::Rectangle<float> bounds, float opacity,
                       std::function<void (juce::Graphics&)> drawSprites) const;
    juce::Rectangle<float> spriteBounds (const juce::String& name, float x, float y) const;

    const ConsoleSkin* skin;
    ConsoleUiState state;
    const ConsoleText* text = nullptr;

    juce::Image staticLayer;
    float staticLayerScale = 0.0f;
    // The fixed art and the pieces being made for another scale, and how far they have come.
    juce::Image nextLayer;
    float nextScale = 0.0f;
    int nextLayerRows = 0;
    Pieces nextPieces;
    size_t nextPiecesDone = 0;
    DeviceImageCache pieces;   // controls and texts, finished at the device scale
    float pieceScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConsoleComponent)
};

} // namespace tw::console
