/*
 * Geometry for sprites and lamps in image pixels. It converts logical coordinates with rounding
 * and splits a sprite into three or nine slices whose caps keep their size while the middles
 * stretch. It also decides which lamps belong to a button or an LCD, and which sprite each lamp
 * shows. The results are plain rectangles and names for the drawing functions to use.
 */
#include "console/paint/SpriteGeometry.h"

#include <cmath>

namespace tw::console
{

int toImagePixels (float logical, int spriteScale)
{
    // For example, 10.3 at scale 2 gives 20.6, which rounds to 21; -1.25 gives -2.5, which rounds
    // to -3.
    return (int) std::round ((float) spriteScale * logical);
}

std::array<SlicePiece, 3> threeSlice (const SkinSpriteInfo& info, int imageWidth, int imageHeight,
                                      float x, float y, float w, int spriteScale)
{
    // Each value is rounded on its own, and the middle takes what the caps leave: w 100 with caps
    // 10 and 12 at scale 2 draws a 156 px middle from imageWidth - 44 source pixels.
    const int X = toImagePixels (x, spriteScale);
    const int Y = toImagePixels (y, spriteScale);
    const int W = toImagePixels (w, spriteScale);
    const int L = toImagePixels (info.sliceLeft, spriteScale);
    const int R = toImagePixels (info.sliceRight, spriteScale);

    // Every slice keeps the full image height, so there is no vertical stretch.
    return { {
        { { 0, 0, L, imageHeight }, { X, Y, L, imageHeight } },
        { { L, 0, imageWidth - L - R, imageHeight }, { X + L, Y, W - L - R, imageHeight } },
        { { imageWidth - R, 0, R, imageHeight }, { X + W - R, Y, R, imageHeight } },
    } };
}

std::array<SlicePiece, 9> nineSlice (const SkinSpriteInfo& info, int imageWidth, int imageHeight,
                                     juce::Rectangle<float> box, int spriteScale)
{
    const int X = toImagePixels (box.getX(), spriteScale);
    const int Y = toImagePixels (box.getY(), spriteScale);
    const int W = toImagePixels (box.getWidth(), spriteScale);
    const int H = toImagePixels (box.getHeight(), spriteScale);
    const int L = toImagePixels (info.nineLeft, spriteScale);
    const int R = toImagePixels (info.nineRight, spriteScale);
    const int T = toImagePixels (info.nineTop, spriteScale);
    const int B = toImagePixels (info.nineBottom, spriteScale);

    // For each column and row the arrays hold a cap, the stretched middle and the other cap, so
    // corners keep their size, edges stretch one way and the centre stretches both.
    const int dstX[] { X, X + L, X + W - R }, dstW[] { L, W - L - R, R };
    const int dstY[] { Y, Y + T, Y + H - B }, dstH[] { T, H - T - B, B };
    const int srcX[] { 0, L, imageWidth - R }, srcW[] { L, imageWidth - L - R, R };
    const int srcY[] { 0, T, imageHeight - B }, srcH[] { T, imageHeight - T - B, B };

    std::array<SlicePiece, 9> pieces;

    // Pieces are stored row by row from the top-left: index row * 3 + column.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            pieces[(size_t) (row * 3 + column)] = { { srcX[column], srcY[row], srcW[column], srcH[row] },
                                                    { dstX[column], dstY[row], dstW[column], dstH[row] } };

    return pieces;
}

bool lampSitsOnButton (const LampState& lamp, const SkinButton& button)
{
    const auto centre = lamp.rect.getCentre();
    // For example, a button at x 50 with w 40 takes lamps whose centre x lies from 42 to 98, ends
    // included.
    return centre.x >= button.x - 8.0f && centre.x <= button.x + button.w + 8.0f
        && centre.y >= button.y - 8.0f && centre.y <= button.y + button.h + 8.0f;
}

bool lampSitsInLcd (const LampState& lamp, const SkinLcd& lcd)
{
    // Uses the lamp's top-left rather than its centre, with both ends inclusive.
    return lamp.rect.getX() >= lcd.x && lamp.rect.getX() <= lcd.x + lcd.w
        && lamp.rect.getY() >= lcd.y && lamp.rect.getY() <= lcd.y + lcd.h;
}

juce::String lampSpriteName (const LampState& lamp)
{
    juce::StringArray words;
    // The class is split at spaces and checked in the order dot, gl, am, so "dot gl" gives
    // dot_orange; any other class, an empty one included, gives lamp_red.
    words.addTokens (lamp.cls, " ", {});

    if (words.contains ("dot"))
        return "dot_orange";

    if (words.contains ("gl"))
        return "lamp_green";

    // An amber lamp is bright only above 0.6 opacity; exactly 0.6 gives the idle sprite.
    if (words.contains ("am"))
        return lamp.opacity > 0.6f ? "lamp_amber" : "lamp_amber_idle";

    return "lamp_red";
}

} // namespace tw::console
