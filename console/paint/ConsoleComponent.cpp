#include "console/paint/ConsoleComponent.h"

#include "console/paint/ConsoleDrawing.h"
#include "console/paint/SpriteGeometry.h"

#include <cmath>

namespace tw::console
{

namespace
{

constexpr float deadOpacity = 0.5f;
constexpr float deadResetOpacity = 0.45f;

/** The state entry for skin element i, when the state has one: a state built for another
    skin, or cut short, must not be read past its end. */
template <typename Entry>
const Entry* entryAt (const juce::Array<Entry>& entries, int i)
{
    return juce::isPositiveAndBelow (i, entries.size()) ? &entries.getReference (i) : nullptr;
}

const TextStyle* findStyle (const ConsoleText& text, const juce::String& name)
{
    const auto it = text.styles.find (name);
    return it != text.styles.end() ? &it->second : nullptr;
}

/** Which chicken head other than the tempo one a reset arrow at x, y belongs to, by the
    nearest box centre; -1 when the arrow is a knob's or a toggle's or there is no such head. */
int chickenOfResetArrow (const ConsoleSkin& skin, const ResetState& reset)
{
    const float x = reset.rect.getX(), y = reset.rect.getY();

    for (const auto& knob : skin.knobs)
        if (knob.resetArrow.present && knob.resetArrow.x == x && knob.resetArrow.y == y)
            return -1;

    for (const auto& toggle : skin.toggles)
        if (toggle.resetArrow.present && toggle.resetArrow.x == x && toggle.resetArrow.y == y)
            return -1;

    int best = -1;
    float bestDistance = 0.0f;

    for (int i = 0; i < skin.chickens.size(); ++i)
    {
        const auto& chicken = skin.chickens.getReference (i);

        if (chicken.id == "tempo")
            continue;

        const float dx = chicken.x + chicken.w / 2.0f - (x + 7.5f);
        const float dy = chicken.y + chicken.h / 2.0f - (y + 7.5f);
        const float distance = dx * dx + dy * dy;

        if (best < 0 || distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }

    return best;
}

bool toggleResetShows (const ConsoleSkin& skin, int toggle, const ConsoleUiState& state)
{
    const auto& arrow = skin.toggles.getReference (toggle).resetArrow;

    if (! arrow.present)
        return false;

    for (const auto& reset : state.resets)
        if (reset.visible && reset.rect.getX() == arrow.x && reset.rect.getY() == arrow.y)
            return true;

    return false;
}

bool chickenResetShows (const ConsoleSkin& skin, int chicken, const ConsoleUiState& state)
{
    for (const auto& reset : state.resets)
        if (reset.visible && chickenOfResetArrow (skin, reset) == chicken)
            return true;

    return false;
}

} // namespace

ConsoleComponent::ConsoleComponent (const ConsoleSkin& skinToUse) : skin (&skinToUse)
{
}

ConsoleComponent::~ConsoleComponent() = default;

void ConsoleComponent::setState (ConsoleUiState newState)
{
    state = std::move (newState);
}

void ConsoleComponent::paintStaticLayer (juce::Graphics& g) const
{
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    if (skin->plaque.isValid())
        g.drawImageAt (skin->plaque, 0, 0);

    for (const auto& separator : skin->separators)
        drawSprite (*skin, g, separator.sprite, separator.x - 2.0f, separator.y - 2.0f);

    for (const auto& plate : skin->nameplates)
        drawThreeSlice (*skin, g, plate.sprite, plate.x - 10.0f, plate.y - 8.0f, plate.w + 22.0f);

    for (const auto& lcd : skin->lcds)
        if (lcd.id != "alert")
            drawLcdFrame (*skin, g, lcd);
}

void ConsoleComponent::drawStaticLayer (juce::Graphics& g, float k)
{
    // The fixed art does not depend on the display state: draw it at device resolution
    // once per scale, then each repaint is a plain copy.
    if (! staticLayer.isValid() || staticLayerScale != k)
    {
        const int width = (int) std::ceil ((float) skin->logicalWidth * k);
        const int height = (int) std::ceil ((float) skin->logicalHeight * k);
        staticLayer = juce::Image (juce::Image::RGB, juce::jmax (1, width), juce::jmax (1, height), true);
        staticLayerScale = k;

        juce::Graphics sg (staticLayer);
        sg.addTransform (juce::AffineTransform::scale (k / (float) skin->spriteScale));
        paintStaticLayer (sg);
    }

    g.saveState();
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (staticLayer, juce::AffineTransform::scale (inverseScale (k)));
    g.restoreState();
}

juce::Rectangle<float> ConsoleComponent::spriteBounds (const juce::String& name, float x, float y) const
{
    const auto it = skin->spriteImages.find (name);

    if (it == skin->spriteImages.end())
        return {};

    const float s = (float) skin->spriteScale;
    return { (float) toImagePixels (x, skin->spriteScale) / s, (float) toImagePixels (y, skin->spriteScale) / s,
             (float) it->second.getWidth() / s, (float) it->second.getHeight() / s };
}

void ConsoleComponent::drawPiece (juce::Graphics& g, const juce::String& key, juce::Rectangle<float> bounds,
                                  float opacity, const std::function<void (juce::Graphics&)>& drawSprites)
{
    const float s = (float) skin->spriteScale;

    pieces.draw (g, key, bounds, pieceScale, opacity, [&drawSprites, s] (juce::Graphics& ig)
    {
        ig.addTransform (juce::AffineTransform::scale (1.0f / s));
        ig.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        drawSprites (ig);
    });
}

void ConsoleComponent::paintControls (juce::Graphics& g)
{
    const int s = skin->spriteScale;

    // Dark lamps over the lit ones that the plaque carries.
    for (const auto& overlay : state.overlays)
    {
        if (overlay.lamp < 1 || overlay.lamp > skin->lampOverlays.size())
            continue;

        const auto& item = skin->lampOverlays.getReference (overlay.lamp - 1);
        const auto image = skin->overlayImages.find (item.id);

        if (image == skin->overlayImages.end() || ! image->second.isValid())
            continue;

        const auto& picture = image->second;
        const juce::Rectangle<float> bounds ((float) toImagePixels (item.x, s) / (float) s,
                                             (float) toImagePixels (item.y, s) / (float) s,
                                             (float) picture.getWidth() / (float) s, (float) picture.getHeight() / (float) s);
        drawPiece (g, "overlay|" + juce::String (overlay.lamp), bounds, 1.0f, [&] (juce::Graphics& ig)
        {
            ig.drawImageAt (picture, toImagePixels (item.x, s), toImagePixels (item.y, s));
        });
    }

    for (int i = 0; i < skin->buttons.size(); ++i)
    {
        const auto* entry = entryAt (state.buttons, i);

        if (entry == nullptr || entry->hidden)
            continue;

        const auto& button = skin->buttons.getReference (i);
        auto bounds = juce::Rectangle<float> (button.x - 22.0f, button.y - 22.0f, button.w + 48.0f, button.h + 48.0f)
                          .getUnion (spriteBounds ("btn_" + button.sprite + (entry->pressed ? "_pressed" : "_idle"),
                                                   button.x - 22.0f, button.y - 22.0f));
        juce::String key ("button|" + juce::String (i) + (entry->pressed ? "|p" : "|i"));

        for (const auto& lamp : state.lamps)
        {
            if (! lampSitsOnButton (lamp, button))
                continue;

            const auto sprite = lampSpriteName (lamp);
            bounds = bounds.getUnion (spriteBounds (sprite, lamp.rect.getX() - 10.0f, lamp.rect.getY() - 10.0f));
            key << "|" << sprite << "@" << cacheKeyOf (lamp.rect.getX()) << "," << cacheKeyOf (lamp.rect.getY());
        }

        drawPiece (g, key, bounds, entry->dead ? deadOpacity : 1.0f,
                   [&] (juce::Graphics& ig) { drawButton (*skin, ig, button, *entry, state); });
    }

    auto drawSwitches = [&] (const juce::Array<SkinSwitch>& switches, const juce::Array<SwitchState>& entries,
                             float inset, const char* kind)
    {
        for (int i = 0; i < switches.size(); ++i)
        {
            const auto* entry = entryAt (entries, i);
            const auto& control = switches.getReference (i);

            if (entry == nullptr || control.sprites.isEmpty())
                continue;

            const auto& sprite = control.sprites[juce::jlimit (0, control.sprites.size() - 1, entry->pos)];
            drawPiece (g, juce::String (kind) + "|" + juce::String (i) + "|" + sprite,
                       spriteBounds (sprite, control.x - inset, control.y - inset), entry->dead ? deadOpacity : 1.0f,
                       [&] (juce::Graphics& ig) { drawSprite (*skin, ig, sprite, control.x - inset, control.y - inset); });
        }
    };

    drawSwitches (skin->toggles, state.toggles, 8.0f, "toggle");
    drawSwitches (skin->chickens, state.chickens, 6.0f, "chicken");

    auto drawKnobs = [&] (const juce::Array<SkinKnob>& knobs, const juce::Array<KnobState>* knobStates,
                          const juce::Array<SelectorState>* selectorStates)
    {
        for (int i = 0; i < knobs.size(); ++i)
        {
            const auto& knob = knobs.getReference (i);
            bool pointer = true, dead = false;
            float angle = 0.0f;

            if (knobStates != nullptr)
            {
                const auto* entry = entryAt (*knobStates, i);
                if (entry == nullptr)
                    continue;
                pointer = entry->pointerVisible;
                dead = entry->dead;
                angle = entry->angle;
            }
            else
            {
                const auto* entry = entryAt (*selectorStates, i);
                if (entry == nullptr)
                    continue;
                dead = entry->dead;
                angle = entry->angle;
            }

            const float d = knob.d;
            const auto bounds = spriteBounds (knob.ticks, knob.circleX + d / 2.0f - 0.75f * d, knob.circleY + d / 2.0f - 0.75f * d)
                                    .getUnion (spriteBounds (knob.body, knob.circleX - 6.0f, knob.circleY - 6.0f))
                                    .getUnion (juce::Rectangle<float> (knob.circleX, knob.circleY, d, d).expanded (d * 0.25f + 1.0f));
            const auto key = juce::String (knobStates != nullptr ? "knob|" : "selector|") + juce::String (i)
                           + (pointer ? "|" + cacheKeyOf (angle) : juce::String ("|-"));

            drawPiece (g, key, bounds, dead ? deadOpacity : 1.0f,
                       [&] (juce::Graphics& ig) { drawKnob (*skin, ig, knob, pointer, angle); });
        }
    };

    drawKnobs (skin->knobs, &state.knobs, nullptr);
    drawKnobs (skin->selectors, nullptr, &state.selectors);

    for (const auto& lcd : skin->lcds)
    {
        if (lcd.id != "alert")
            continue;

        auto bounds = juce::Rectangle<float> (lcd.x - 8.0f, lcd.y - 8.0f, lcd.w + 20.0f, lcd.h + 22.0f);
        juce::String key ("alert|" + lcd.id);

        for (const auto& lamp : state.lamps)
        {
            if (! lampSitsInLcd (lamp, lcd))
                continue;

            const auto sprite = lampSpriteName (lamp);
            bounds = bounds.getUnion (spriteBounds (sprite, lamp.rect.getX() - 10.0f, lamp.rect.getY() - 10.0f));
            key << "|" << sprite << "@" << cacheKeyOf (lamp.rect.getX()) << "," << cacheKeyOf (lamp.rect.getY());
        }

        drawPiece (g, key, bounds, 1.0f, [&] (juce::Graphics& ig)
        {
            drawLcdFrame (*skin, ig, lcd);

            for (const auto& lamp : state.lamps)
                if (lampSitsInLcd (lamp, lcd))
                    drawSprite (*skin, ig, lampSpriteName (lamp), lamp.rect.getX() - 10.0f, lamp.rect.getY() - 10.0f);
        });
    }

    for (const auto& reset : state.resets)
    {
        if (! reset.visible)
            continue;

        const float x = reset.rect.getX() - 6.0f, y = reset.rect.getY() - 6.0f;
        drawPiece (g, "reset|" + cacheKeyOf (x) + "," + cacheKeyOf (y), spriteBounds ("reset_arrow", x, y),
                   reset.dead ? deadResetOpacity : 1.0f,
                   [&] (juce::Graphics& ig) { drawSprite (*skin, ig, "reset_arrow", x, y); });
    }
}

void ConsoleComponent::paint (juce::Graphics& g)
{
    const float k = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (! g.getClipBounds().isEmpty() && skin->spriteScale > 0)
    {
        const float scale = k > 0.0f ? k : 1.0f;

        // A new window size makes every finished piece stale at once.
        if (scale != pieceScale)
            pieces.clear();

        pieceScale = scale;
        drawStaticLayer (g, pieceScale);
        paintControls (g);

        if (text != nullptr)
            paintTextRuns (*text, g, state);
    }

    if (onPainted)
        onPainted();
}

void ConsoleComponent::paintTextRuns (const ConsoleText& consoleText, juce::Graphics& g, const ConsoleUiState& shown)
{
    const auto& runs = consoleText.runs;

    auto draw = [&] (const TextRun& run, const TextStyle& style, const juce::String& string,
                     std::optional<float> boxTop, std::optional<float> boxHeight, float maxWidth, bool dimmed)
    {
        drawTextRun (consoleText, g, run, style, string, boxTop, boxHeight, maxWidth, &pieces,
                     dimmed ? deadOpacity : 1.0f);
    };

    for (size_t r = 0; r < runs.size() && r < consoleText.bindings.size(); ++r)
    {
        const auto& run = runs[r];
        const auto& binding = consoleText.bindings[r];
        const auto* ownStyle = findStyle (consoleText, run.style);

        if (ownStyle == nullptr)
            continue;

        switch (binding.kind)
        {
            case RunKind::staticLabel:
                draw (run, *ownStyle, run.text, {}, {}, 0.0f, false);
                break;

            case RunKind::buttonCaption:
            {
                const auto* button = entryAt (shown.buttons, binding.index);
                if (button == nullptr || ! button->hidden)
                    draw (run, *ownStyle, run.text, {}, {}, 0.0f, false);
                break;
            }

            case RunKind::togglePosition:
            case RunKind::chickenPosition:
            {
                const auto& switches = binding.kind == RunKind::togglePosition ? shown.toggles : shown.chickens;
                const auto* entry = entryAt (switches, binding.index);
                const bool dead = entry != nullptr && entry->dead;
                const bool lit = entry != nullptr && ! dead && entry->pos == binding.position;
                const auto* style = findStyle (consoleText, lit ? "ts3" : "ts4");

                if (style == nullptr)
                    style = ownStyle;

                if (binding.hasBox)
                    draw (run, *style, run.text, binding.boxTop, binding.boxHeight, 0.0f, dead);
                else
                    draw (run, *style, run.text, {}, {}, 0.0f, dead);
                break;
            }

            case RunKind::toggleCaption:
            case RunKind::chickenCaption:
            {
                const bool isToggle = binding.kind == RunKind::toggleCaption;
                const auto* entry = entryAt (isToggle ? shown.toggles : shown.chickens, binding.index);
                const bool inSkin = juce::isPositiveAndBelow (binding.index, isToggle ? skin->toggles.size()
                                                                                      : skin->chickens.size());
                const bool marked = inSkin && (isToggle ? toggleResetShows (*skin, binding.index, shown)
                                                        : chickenResetShows (*skin, binding.index, shown));
                draw (run, *ownStyle, marked ? run.text + "*" : run.text, {}, {}, 0.0f, entry != nullptr && entry->dead);
                break;
            }

            case RunKind::knobLabel:
            {
                const auto* knob = entryAt (shown.knobs, binding.index);
                const auto label = knob != nullptr && knob->label.isNotEmpty() ? knob->label : run.text;
                draw (run, *ownStyle, label, {}, {}, 0.0f, knob != nullptr && knob->dead);
                break;
            }

            case RunKind::knobValue:
            {
                const auto* knob = entryAt (shown.knobs, binding.index);

                if (knob == nullptr || ! juce::isPositiveAndBelow (binding.index, skin->knobs.size()))
                    break;

                const bool isAmount = skin->knobs.getReference (binding.index).id == "amt";
                const auto* base = findStyle (consoleText, knob->dead ? "ts13" : (isAmount ? "ts12" : "ts11"));
                auto style = base != nullptr ? *base : *ownStyle;

                if (isAmount && knob->dead)
                    if (const auto* amount = findStyle (consoleText, "ts12"))
                        style.size_px = amount->size_px;

                draw (run, style, knob->value, {}, {}, 0.0f, knob->dead);

                if (knob->value2.isNotEmpty())
                {
                    auto second = style;
                    second.size_px = 10.0f;
                    second.color = 0xffffbe5c;
                    second.shadow = {};

                    auto below = run;
                    below.hasLineBox = false;
                    below.center_y = 14.0f + (run.hasLineBox ? run.line_top + run.line_h / 2.0f : run.center_y);
                    draw (below, second, knob->value2, {}, {}, 0.0f, knob->dead);
                }
                break;
            }

            case RunKind::buttonText:
            {
                const auto* button = entryAt (shown.buttons, binding.index);

                if (button != nullptr && button->hidden)
                    break;

                const auto caption = button != nullptr && button->text.isNotEmpty() ? button->text : run.text;
                auto placed = run;

                if (button != nullptr && button->pressed)
                {
                    placed.line_top += 2.0f;
                    placed.center_y += 2.0f;
                }

                draw (placed, *ownStyle, caption, {}, {}, 0.0f, button != nullptr && button->dead);
                break;
            }

            case RunKind::lcdText:
            {
                const auto* lcdState = entryAt (shown.lcds, binding.index);

                if (lcdState == nullptr || ! juce::isPositiveAndBelow (binding.index, skin->lcds.size()))
                    break;

                const auto& lcd = skin->lcds.getReference (binding.index);
                const auto paddingIt = consoleText.lcdPadding.find (lcd.id);
                const auto padding = paddingIt != consoleText.lcdPadding.end() ? paddingIt->second : LcdPadding {};

                auto style = *ownStyle;

                if (lcd.id == "alert")
                {
                    const bool idle = lcdState->cls.contains ("idle") || lcdState->text.isEmpty();
                    const auto* chosen = findStyle (consoleText, idle ? "ts16" : "ts6");

                    if (chosen != nullptr)
                        style = *chosen;

                    if (! idle && ! lcdState->cls.contains ("info"))
                    {
                        style.color = 0xffffbe5c;
                        style.shadow = parseCssShadow ("rgb(217, 138, 26) 0px 0px 6px");
                    }
                }

                const float innerWidth = lcd.w - padding.left - padding.right;
                const bool multiline = run.multiline || lcd.id == "capabilities" || lcd.id == "diagnostics_log";

                if (! multiline)
                {
                    if (lcdState->text.isEmpty())
                        break;

                    const float lineHeight = lcd.lineHeight > 0.0f ? lcd.lineHeight
                                                                   : style.line_height_px.value_or (16.0f);

                    if (padding.top > 0.0f)
                        draw (run, style, lcdState->text, lcd.y + padding.top, lineHeight, innerWidth, false);
                    else
                        draw (run, style, lcdState->text, {}, {}, innerWidth, false);
                    break;
                }

                const float lineHeight = style.line_height_px.value_or (1.3f * style.size_px);
                const juce::Rectangle<float> inner (lcd.x + padding.left, lcd.y + padding.top,
                                                    lcd.w - padding.left - padding.right,
                                                    lcd.h - padding.top - padding.bottom);

                juce::StringArray lines;

                if (lcd.id == "diagnostics_log")
                {
                    const auto all = splitLines (lcdState->text);
                    const int visible = visibleLogLines (lcd.h - padding.top - padding.bottom, lineHeight);

                    for (const int index : logWindow (all.size(), visible, shown.logScroll))
                        lines.add (all[index]);
                }
                else
                {
                    auto wrapStyle = style;
                    const GlyphMeasure measure (fontForStyle (consoleText, wrapStyle), wrapStyle.letter_spacing_px);
                    lines = wrapWords (style.uppercase ? lcdState->text.toUpperCase() : lcdState->text,
                                       innerWidth, measure);
                }

                g.saveState();
                g.reduceClipRegion (inner.getSmallestIntegerContainer());

                for (int i = 0; i < lines.size(); ++i)
                    draw (run, style, lines[i], inner.getY() + (float) i * lineHeight, lineHeight, innerWidth, false);

                g.restoreState();
                break;
            }

            case RunKind::lcdContinuation:
                break;
        }
    }
}

} // namespace tw::console
