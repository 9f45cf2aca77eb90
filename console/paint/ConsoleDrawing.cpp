/*
 * Draws skin sprites for the console in image pixels. Each function looks up a sprite's image by
 * name, turns logical positions into whole image pixels with toImagePixels and the skin's sprite
 * scale, and copies either the image or its slices. Sliced drawing also needs the sprite's slice
 * info from skin.sprites, and a sprite missing from either map draws nothing. Buttons and knobs
 * are built from drawSprite and drawThreeSlice, with fixed offsets that place each sprite relative
 * to the control's logical box.
 */
#include "console/paint/ConsoleDrawing.h"

#include "console/paint/SpriteGeometry.h"

namespace tw::console
{

namespace
{

// Null when the name is unknown or its image is invalid, so callers skip drawing rather than draw
// an empty image.
const juce::Image* spriteImage (const ConsoleSkin& skin, const juce::String& name)
{
    const auto it = skin.spriteImages.find (name);
    return it != skin.spriteImages.end() && it->second.isValid() ? &it->second : nullptr;
}

template <size_t N>
void drawPieces (juce::Graphics& g, const juce::Image& image, const std::array<SlicePiece, N>& pieces)
{
    for (const auto& piece : pieces)
    {
        // A slice that is empty on either side is skipped, which happens when the caps take up the
        // whole width (W - L - R of 0 or less); the others are copied from source to destination
        // and stretched where the sizes differ.
        if (piece.source.isEmpty() || piece.destination.isEmpty())
            continue;

        g.drawImage (image,
                     piece.destination.getX(), piece.destination.getY(),
                     piece.destination.getWidth(), piece.destination.getHeight(),
                     piece.source.getX(), piece.source.getY(),
                     piece.source.getWidth(), piece.source.getHeight());
    }
}

} // namespace

void drawSprite (const ConsoleSkin& skin, juce::Graphics& g, const juce::String& name, float x, float y)
{
    if (const auto* image = spriteImage (skin, name))
        g.drawImageAt (*image, toImagePixels (x, skin.spriteScale), toImagePixels (y, skin.spriteScale));
}

void drawThreeSlice (const ConsoleSkin& skin, juce::Graphics& g, const juce::String& name, float x, float y, float w)
{
    const auto* image = spriteImage (skin, name);
    const auto info = skin.sprites.find (name);

    // A three-slice needs both the image and its slice widths; without either, nothing is drawn.
    if (image == nullptr || info == skin.sprites.end())
        return;

    drawPieces (g, *image, threeSlice (info->second, image->getWidth(), image->getHeight(), x, y, w, skin.spriteScale));
}

void drawLcdFrame (const ConsoleSkin& skin, juce::Graphics& g, const SkinLcd& lcd)
{
    const auto* image = spriteImage (skin, lcd.sprite);
    const auto info = skin.sprites.find (lcd.sprite);

    if (image == nullptr || info == skin.sprites.end())
        return;

    // The frame reaches 8 beyond the LCD on the left and top, 12 on the right and 14 on the
    // bottom; for example, an LCD at x 100 with w 200 gets a frame from 92 to 312.
    const juce::Rectangle<float> box (lcd.x - 8.0f, lcd.y - 8.0f, lcd.w + 20.0f, lcd.h + 22.0f);
    drawPieces (g, *image, nineSlice (info->second, image->getWidth(), image->getHeight(), box, skin.spriteScale));
}

void drawButton (const ConsoleSkin& skin, juce::Graphics& g, const SkinButton& button,
                 const ButtonState& buttonState, const ConsoleUiState& state)
{
    // For example, sprite "power" while pressed gives "btn_power_pressed".
    const auto name = "btn_" + button.sprite + (buttonState.pressed ? "_pressed" : "_idle");
    const auto info = skin.sprites.find (name);

    // Sprites with three-slice info stretch over the button's width plus 48 (22 on the left, 26 on
    // the right); the others are drawn at their own size from the same corner.
    if (info != skin.sprites.end() && info->second.hasThreeSlice)
        drawThreeSlice (skin, g, name, button.x - 22.0f, button.y - 22.0f, button.w + 48.0f);
    else
        drawSprite (skin, g, name, button.x - 22.0f, button.y - 22.0f);

    if (button.hasIcon)
        drawSprite (skin, g, "icon_diagnostics", button.iconX, button.iconY);

    // Every lamp in the state whose centre lies on or near this button is drawn over it, 10 up and
    // to the left of its rect.
    for (const auto& lamp : state.lamps)
        if (lampSitsOnButton (lamp, button))
            drawSprite (skin, g, lampSpriteName (lamp), lamp.rect.getX() - 10.0f, lamp.rect.getY() - 10.0f);
}

void drawKnob (const ConsoleSkin& skin, juce::Graphics& g, const SkinKnob& knob, bool pointerShown, float angle)
{
    const float d = knob.d;
    // The ticks' top-left sits 0.75 d up and left of the knob's centre (circleX + d / 2); for
    // example, d 40 and circleX 100 give a centre at 120 and ticks at 90.
    drawSprite (skin, g, knob.ticks, knob.circleX + d / 2.0f - 0.75f * d, knob.circleY + d / 2.0f - 0.75f * d);
    drawSprite (skin, g, knob.body, knob.circleX - 6.0f, knob.circleY - 6.0f);

    if (! pointerShown)
        return;

    if (const auto* pointer = spriteImage (skin, knob.pointer))
    {
        // The pointer turns about its own image centre; positive degrees go clockwise because y
        // points down. It is then moved so that its top-left sits at the knob's circle origin,
        // converted to image pixels.
        const auto turn = juce::AffineTransform::rotation (juce::degreesToRadians (angle),
                                                           (float) pointer->getWidth() / 2.0f,
                                                           (float) pointer->getHeight() / 2.0f)
                              .translated ((float) toImagePixels (knob.circleX, skin.spriteScale),
                                           (float) toImagePixels (knob.circleY, skin.spriteScale));
        g.drawImageTransformed (*pointer, turn);
    }
}

} // namespace tw::console
