/*
 * Paints a console skin in two parts: a static layer of fixed art, painted once per device scale
 * and then copied, and a list of pieces built from the current ConsoleUiState. The pieces are lamp
 * overlays, the fixed art a lamp overlay covers, buttons, switches, knobs, the alert LCD, reset
 * arrows and text runs, each handed to the `pieces` member by a key that names its pixels.
 * showState diffs the piece identities of the old and new state and repaints only the bounds that
 * differ. prepareScale builds the static layer and pieces for a coming scale in small steps within
 * a time budget. drawStaticLayer adopts that layer once it is complete, and paint switches the
 * piece store over when the scale changes.
 */
#include "console/paint/ConsoleComponent.h"

#include "console/paint/ConsoleDrawing.h"
#include "console/paint/SpriteGeometry.h"

#include <cmath>
#include <memory>
#include <set>

namespace tw::console
{

namespace
{

// Opacity for pieces whose state entry is dead: buttons, switches, knobs, selectors and dimmed
// text. Reset arrows use the second, slightly lower value.
constexpr float deadOpacity = 0.5f;
constexpr float deadResetOpacity = 0.45f;

/** The state entry for skin element i, when the state has one: a state built for another
    skin, or cut short, must not be read past its end. */
template <typename Entry>
const Entry* entryAt (const juce::Array<Entry>& entries, int i)
{
    // isPositiveAndBelow also rejects negative indices, so both i = -1 and i = size give nullptr.
    return juce::isPositiveAndBelow (i, entries.size()) ? &entries.getReference (i) : nullptr;
}

// Null when the named style is absent, so callers can fall back to the run's own style.
const TextStyle* findStyle (const ConsoleText& text, const juce::String& name)
{
    const auto it = text.styles.find (name);
    return it != text.styles.end() ? &it->second : nullptr;
}

/** Which chicken head other than the tempo one a reset arrow at x, y belongs to, by the
    nearest box centre; -1 when the arrow is a knob's or a toggle's or there is no such head. */
int chickenOfResetArrow (const ConsoleSkin& skin, const ResetState& reset)
{
    // Matching uses exact float equality of the reset rect's top-left with the skin's arrow
    // position.
    const float x = reset.rect.getX(), y = reset.rect.getY();

    for (const auto& knob : skin.knobs)
        if (knob.resetArrow.present && knob.resetArrow.x == x && knob.resetArrow.y == y)
            return -1;

    for (const auto& toggle : skin.toggles)
        if (toggle.resetArrow.present && toggle.resetArrow.x == x && toggle.resetArrow.y == y)
            return -1;

    // Stays -1 when the skin has no chickens, or only the tempo one.
    int best = -1;
    float bestDistance = 0.0f;

    for (int i = 0; i < skin.chickens.size(); ++i)
    {
        const auto& chicken = skin.chickens.getReference (i);

        if (chicken.id == "tempo")
            continue;

        // Compares box centres, taking the arrow as 15 units square. Example: a chicken at x 100
        // with w 40 has centre 120, and an arrow at x 110 has centre 117.5, so dx is 2.5. Squared
        // distances compare the same as real ones, and the strict less-than keeps the earlier
        // chicken on a tie.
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

// Precondition: toggle is a valid index into skin.toggles. True when any visible reset rect's
// top-left equals this toggle's arrow position exactly.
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

// Runs the nearest-chicken search once for each visible reset, so the cost grows with resets times
// all knobs, toggles and chickens.
bool chickenResetShows (const ConsoleSkin& skin, int chicken, const ConsoleUiState& state)
{
    for (const auto& reset : state.resets)
        if (reset.visible && chickenOfResetArrow (skin, reset) == chicken)
            return true;

    return false;
}

} // namespace

// Only a pointer to the skin is kept, and draw callbacks copy that pointer, so the skin must
// outlive the component and its prepared pieces.
ConsoleComponent::ConsoleComponent (const ConsoleSkin& skinToUse) : skin (&skinToUse)
{
}

ConsoleComponent::~ConsoleComponent() = default;

// Replaces the state without repainting anything. showState is the call that also repaints what
// changed.
void ConsoleComponent::setState (ConsoleUiState newState)
{
    state = std::move (newState);
}

// Builds the piece lists paint would build for both states and returns the bounds of every piece
// found in one list but not the other.
juce::RectangleList<float> ConsoleComponent::changedArea (const ConsoleUiState& from, const ConsoleUiState& to) const
{
    juce::RectangleList<float> area;

    // With no valid sprite scale paint draws nothing, so nothing can have changed.
    if (skin->spriteScale <= 0)
        return area;

    // Uses the current pieceScale for text layout, so text identities match the layout last
    // painted.
    auto collect = [this] (const ConsoleUiState& shown)
    {
        Pieces list;
        collectControls (shown, list);

        if (text != nullptr)
            collectTexts (*text, shown, pieceScale, list);

        return list;
    };

    // A piece looks the same when its key, opacity and clip are the same: the key names
    // everything that makes its pixels and, with them, its place.
    auto identity = [] (const Piece& piece)
    {
        // Opacity is part of identity: a button going dead keeps its key but changes opacity, and
        // must still repaint.
        auto id = piece.key + "|" + cacheKeyOf (piece.opacity);

        if (piece.clip.has_value())
            id << "|" << piece.clip->toString();

        return id;
    };

    const auto before = collect (from), after = collect (to);
    // A piece counts as unchanged when any piece of the other state has the same identity.
    std::multiset<juce::String> beforeIds, afterIds;

    for (const auto& piece : before)
        beforeIds.insert (identity (piece));

    for (const auto& piece : after)
        afterIds.insert (identity (piece));

    // Runs in both directions so pieces that vanished and pieces that appeared both repaint.
    // Example: a knob turning from one angle to another changes its key, so the old and the new
    // piece each add the same area.
    auto addChanged = [&area] (const Pieces& list, const std::multiset<juce::String>& others, auto&& idOf)
    {
        for (const auto& piece : list)
        {
            if (others.count (idOf (piece)) > 0)
                continue;

            auto bounds = piece.bounds;

            // A clipped piece (a multiline LCD line) was only ever drawn inside its clip, so only
            // that part needs repainting.
            if (piece.clip.has_value())
                bounds = bounds.getIntersection (piece.clip->toFloat());

            area.add (bounds);
        }
    };

    addChanged (before, afterIds, identity);
    addChanged (after, beforeIds, identity);
    return area;
}

void ConsoleComponent::showState (ConsoleUiState newState)
{
    // The diff needs the old state, so it must run before the state is replaced.
    const auto changed = changedArea (state, newState);
    state = std::move (newState);

    // A device pixel of slack around each piece covers the rounding to whole device pixels.
    for (const auto& area : changed)
        repaint (area.expanded (1.0f).getSmallestIntegerContainer());
}

// Tests the box against each lamp overlay's rectangle in logical units, its image size divided by
// spriteScale. Overlays with no image are ignored.
bool ConsoleComponent::underAnOverlay (juce::Rectangle<float> box) const
{
    for (const auto& item : skin->lampOverlays)
    {
        const auto image = skin->overlayImages.find (item.id);

        if (image != skin->overlayImages.end()
            && box.intersects (juce::Rectangle<float> { item.x, item.y, (float) image->second.getWidth() / (float) skin->spriteScale,
                                 (float) image->second.getHeight() / (float) skin->spriteScale }))
            return true;
    }

    return false;
}

// Visits separators, nameplates and every LCD frame except the alert one, passing each element's
// key, logical box and a draw callback. It visits only elements whose overlap with a lamp overlay
// equals underOverlays. paintStaticLayer passes false and collectControls passes true, so each
// element lands either in the static layer or among the pieces, never both.
void ConsoleComponent::forEachFixedElement (bool underOverlays, const std::function<void (const juce::String& key,
                                            juce::Rectangle<float> box, std::function<void (juce::Graphics&)> draw)>& use) const
{
    // Callbacks capture the skin pointer and copies of positions, not the loop's references, so
    // they stay usable after this call returns.
    const auto* consoleSkin = skin;

    for (int i = 0; i < skin->separators.size(); ++i)
    {
        const auto& separator = skin->separators.getReference (i);
        // Separator sprites sit 2 units up and left of their skin position.
        const float x = separator.x - 2.0f, y = separator.y - 2.0f;
        const auto box = spriteBounds (separator.sprite, x, y);

        if (underAnOverlay (box) == underOverlays)
            use ("separator|" + juce::String (i), box, [consoleSkin, sprite = separator.sprite, x, y] (juce::Graphics& g)
                 { drawSprite (*consoleSkin, g, sprite, x, y); });
    }

    for (int i = 0; i < skin->nameplates.size(); ++i)
    {
        const auto& plate = skin->nameplates.getReference (i);
        // A nameplate is drawn 10 left and 8 up, and stretched 22 units wider than the plate by
        // the three-slice draw. Its box keeps the sprite's height but takes that width.
        const float x = plate.x - 10.0f, y = plate.y - 8.0f, w = plate.w + 22.0f;
        const auto box = spriteBounds (plate.sprite, x, y).withWidth (w);

        if (underAnOverlay (box) == underOverlays)
            use ("nameplate|" + juce::String (i), box, [consoleSkin, sprite = plate.sprite, x, y, w] (juce::Graphics& g)
                 { drawThreeSlice (*consoleSkin, g, sprite, x, y, w); });
    }

    for (int i = 0; i < skin->lcds.size(); ++i)
    {
        const auto& lcd = skin->lcds.getReference (i);
        // The frame box reaches 8 units left of and above the LCD, and ends 12 units right of it
        // and 14 units below it.
        const juce::Rectangle<float> box (lcd.x - 8.0f, lcd.y - 8.0f, lcd.w + 20.0f, lcd.h + 22.0f);

        // The alert LCD is left out here; collectControls draws it as one piece together with its
        // lamps.
        if (lcd.id != "alert" && underAnOverlay (box) == underOverlays)
            use ("lcd|" + juce::String (i), box, [consoleSkin, lcd] (juce::Graphics& g) { drawLcdFrame (*consoleSkin, g, lcd); });
    }
}

void ConsoleComponent::paintStaticLayer (juce::Graphics& g) const
{
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    // The plaque is drawn at the origin in image pixels. The caller's transform maps it to the
    // layer.
    if (skin->plaque.isValid())
        g.drawImageAt (skin->plaque, 0, 0);

    // Fixed art that a dark lamp could cover is drawn after the lamps instead, as the panel's
    // order wants; the embedded skin has none.
    forEachFixedElement (false, [&g] (const juce::String&, juce::Rectangle<float>, std::function<void (juce::Graphics&)> draw)
                         { draw (g); });
}

// Sizes the layer to the logical size times k, rounded up and at least 1 x 1, as an RGB image
// cleared on creation. Example: width 801 at k 1.5 is 1201.5, which becomes 1202.
juce::Image ConsoleComponent::emptyStaticLayer (float k) const
{
    const int width = (int) std::ceil ((float) skin->logicalWidth * k);
    const int height = (int) std::ceil ((float) skin->logicalHeight * k);
    return { juce::Image::RGB, juce::jmax (1, width), juce::jmax (1, height), true };
}

// Paints rows firstRow to firstRow + rows - 1 of the layer. prepareScale uses this to spread the
// work over calls.
void ConsoleComponent::paintStaticRows (juce::Image& layer, float k, int firstRow, int rows) const
{
    // Every device pixel is resampled on its own, so a band gives the same pixels as the whole.
    juce::Graphics sg (layer);
    sg.reduceClipRegion (0, firstRow, layer.getWidth(), rows);
    // Maps image pixels to device pixels. Example: spriteScale 2 and k 1.5 give a factor of 0.75.
    sg.addTransform (juce::AffineTransform::scale (k / (float) skin->spriteScale));
    paintStaticLayer (sg);
}

void ConsoleComponent::drawStaticLayer (juce::Graphics& g, float k)
{
    // The fixed art does not depend on the display state: draw it at device resolution
    // once per scale, then each repaint is a plain copy.
    if (! staticLayer.isValid() || staticLayerScale != k)
    {
        // Adopts the layer prepareScale built only when it was built for this exact scale and
        // every row is painted. Otherwise the layer is painted whole right here.
        if (nextScale == k && nextLayer.isValid() && nextLayerRows >= nextLayer.getHeight())
        {
            staticLayer = std::move (nextLayer);
        }
        else
        {
            staticLayer = emptyStaticLayer (k);
            paintStaticRows (staticLayer, k, 0, staticLayer.getHeight());
        }

        staticLayerScale = k;
        // All look-ahead state is dropped once a layer exists for k. With nextScale at 0, the next
        // prepareScale call starts over.
        nextLayer = {};
        nextScale = 0.0f;
        nextPieces.clear();
    }

    g.saveState();
    // The layer already holds device pixels, so the copy back through inverseScale (k) needs no
    // high-quality filtering.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (staticLayer, juce::AffineTransform::scale (inverseScale (k)));
    g.restoreState();
}

// Gives the logical rectangle of a sprite placed at x, y. The position is snapped to whole image
// pixels by toImagePixels and the size comes from the image. An unknown sprite gives an empty
// rectangle, which adds nothing to the unions callers build.
juce::Rectangle<float> ConsoleComponent::spriteBounds (const juce::String& name, float x, float y) const
{
    const auto it = skin->spriteImages.find (name);

    if (it == skin->spriteImages.end())
        return {};

    const float s = (float) skin->spriteScale;
    return { (float) toImagePixels (x, skin->spriteScale) / s, (float) toImagePixels (y, skin->spriteScale) / s,
             (float) it->second.getWidth() / s, (float) it->second.getHeight() / s };
}

// Wraps a sprite-drawing callback in a piece with no clip and no set text. Its render scales the
// Graphics it gets down by spriteScale, so drawSprites places images in image pixels.
ConsoleComponent::Piece ConsoleComponent::spritePiece (const juce::String& key, juce::Rectangle<float> bounds,
                                                      float opacity, std::function<void (juce::Graphics&)> drawSprites) const
{
    const float s = (float) skin->spriteScale;

    // Sprites are drawn in image pixels, every position already whole.
    return { key, bounds, opacity, std::nullopt, [drawSprites = std::move (drawSprites), s] (juce::Graphics& ig)
    {
        ig.addTransform (juce::AffineTransform::scale (1.0f / s));
        ig.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        drawSprites (ig);
    }, std::nullopt };
}

// Pieces are drawn in list order. Only clipped pieces save and restore the Graphics state, so no
// clip carries over to the next piece.
void ConsoleComponent::drawPieces (juce::Graphics& g, const Pieces& list)
{
    for (const auto& piece : list)
    {
        if (piece.clip.has_value())
        {
            g.saveState();
            g.reduceClipRegion (*piece.clip);
        }

        pieces.draw (g, piece.key, piece.bounds, pieceScale, piece.opacity, piece.render);

        if (piece.clip.has_value())
            g.restoreState();
    }
}

// The push order is the paint order: lamp overlays, the fixed art they cover, buttons, toggles,
// chickens, knobs, selectors, the alert LCD, then reset arrows. Each key carries everything that
// shapes a piece's pixels.
void ConsoleComponent::collectControls (const ConsoleUiState& shown, Pieces& out) const
{
    const int s = skin->spriteScale;
    const auto* consoleSkin = skin;

    // Dark lamps over the lit ones that the plaque carries.
    for (const auto& overlay : shown.overlays)
    {
        // overlay.lamp counts from 1, so lamp 3 reads lampOverlays[2]; 0 or any number past the
        // end is skipped.
        if (overlay.lamp < 1 || overlay.lamp > skin->lampOverlays.size())
            continue;

        const auto& item = skin->lampOverlays.getReference (overlay.lamp - 1);
        const auto image = skin->overlayImages.find (item.id);

        if (image == skin->overlayImages.end() || ! image->second.isValid())
            continue;

        const auto& picture = image->second;
        // The bounds are snapped the same way as the draw position, so they cover exactly the
        // pixels drawn.
        const juce::Rectangle<float> bounds ((float) toImagePixels (item.x, s) / (float) s,
                                             (float) toImagePixels (item.y, s) / (float) s,
                                             (float) picture.getWidth() / (float) s, (float) picture.getHeight() / (float) s);
        // The key holds only the lamp number, because that number alone fixes the overlay's image
        // and place.
        out.push_back (spritePiece ("overlay|" + juce::String (overlay.lamp), bounds, 1.0f,
                                    [picture, x = toImagePixels (item.x, s), y = toImagePixels (item.y, s)] (juce::Graphics& ig)
                                    { ig.drawImageAt (picture, x, y); }));
    }

    forEachFixedElement (true, [this, &out] (const juce::String& key, juce::Rectangle<float> box,
                                             std::function<void (juce::Graphics&)> draw)
                         { out.push_back (spritePiece (key, box, 1.0f, std::move (draw))); });

    // The lamps a button shows are found by place among all of the state's lamps.
    auto lamps = std::make_shared<ConsoleUiState>();
    lamps->lamps = shown.lamps;

    for (int i = 0; i < skin->buttons.size(); ++i)
    {
        // A button with no state entry, or a hidden one, gives no piece.
        const auto* entry = entryAt (shown.buttons, i);

        if (entry == nullptr || entry->hidden)
            continue;

        const auto& button = skin->buttons.getReference (i);
        // The area reaches 22 units left of and above the button and 26 units past its right and
        // bottom edges. It is widened further by the pressed or idle sprite.
        auto bounds = juce::Rectangle<float> (button.x - 22.0f, button.y - 22.0f, button.w + 48.0f, button.h + 48.0f)
                          .getUnion (spriteBounds ("btn_" + button.sprite + (entry->pressed ? "_pressed" : "_idle"),
                                                   button.x - 22.0f, button.y - 22.0f));
        // The key holds the index, the pressed flag and each lamp sitting on the button with its
        // sprite and position, so a lamp change on a button yields a new key.
        juce::String key ("button|" + juce::String (i) + (entry->pressed ? "|p" : "|i"));

        for (const auto& lamp : shown.lamps)
        {
            if (! lampSitsOnButton (lamp, button))
                continue;

            const auto sprite = lampSpriteName (lamp);
            bounds = bounds.getUnion (spriteBounds (sprite, lamp.rect.getX() - 10.0f, lamp.rect.getY() - 10.0f));
            key << "|" << sprite << "@" << cacheKeyOf (lamp.rect.getX()) << "," << cacheKeyOf (lamp.rect.getY());
        }

        out.push_back (spritePiece (key, bounds, entry->dead ? deadOpacity : 1.0f,
                                    [consoleSkin, button, buttonState = *entry, lamps] (juce::Graphics& ig)
                                    { drawButton (*consoleSkin, ig, button, buttonState, *lamps); }));
    }

    // Clamps the position to the sprite list. Example: position 5 with 3 sprites shows sprites[2],
    // and -1 shows sprites[0]. The sprite name is part of the key. Toggles are inset 8 units and
    // chickens 6.
    auto drawSwitches = [&] (const juce::Array<SkinSwitch>& switches, const juce::Array<SwitchState>& entries,
                             float inset, const char* kind)
    {
        for (int i = 0; i < switches.size(); ++i)
        {
            const auto* entry = entryAt (entries, i);
            const auto& control = switches.getReference (i);

            if (entry == nullptr || control.sprites.isEmpty())
                continue;

            const auto sprite = control.sprites[juce::jlimit (0, control.sprites.size() - 1, entry->pos)];
            const float x = control.x - inset, y = control.y - inset;
            out.push_back (spritePiece (juce::String (kind) + "|" + juce::String (i) + "|" + sprite,
                                        spriteBounds (sprite, x, y), entry->dead ? deadOpacity : 1.0f,
                                        [consoleSkin, sprite, x, y] (juce::Graphics& ig) { drawSprite (*consoleSkin, ig, sprite, x, y); }));
        }
    };

    drawSwitches (skin->toggles, shown.toggles, 8.0f, "toggle");
    drawSwitches (skin->chickens, shown.chickens, 6.0f, "chicken");

    // Exactly one of knobStates and selectorStates is non-null. Selectors always show their
    // pointer.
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
            // The ticks sprite is placed 0.75 d up and left of the circle centre, the body 6 up
            // and left of the circle, and the circle itself grows by d / 4 + 1. Example: d 40
            // grows by 11 on each side.
            const auto bounds = spriteBounds (knob.ticks, knob.circleX + d / 2.0f - 0.75f * d, knob.circleY + d / 2.0f - 0.75f * d)
                                    .getUnion (spriteBounds (knob.body, knob.circleX - 6.0f, knob.circleY - 6.0f))
                                    .getUnion (juce::Rectangle<float> (knob.circleX, knob.circleY, d, d).expanded (d * 0.25f + 1.0f));
            // The angle enters the key only when the pointer shows, so turning a knob with a
            // hidden pointer repaints nothing.
            const auto key = juce::String (knobStates != nullptr ? "knob|" : "selector|") + juce::String (i)
                           + (pointer ? "|" + cacheKeyOf (angle) : juce::String ("|-"));

            out.push_back (spritePiece (key, bounds, dead ? deadOpacity : 1.0f,
                                        [consoleSkin, knob, pointer, angle] (juce::Graphics& ig)
                                        { drawKnob (*consoleSkin, ig, knob, pointer, angle); }));
        }
    };

    drawKnobs (skin->knobs, &shown.knobs, nullptr);
    drawKnobs (skin->selectors, nullptr, &shown.selectors);

    // Only the alert LCD is drawn here, as its frame plus the lamps inside it. Its key lists each
    // lamp's sprite and position.
    for (const auto& lcd : skin->lcds)
    {
        if (lcd.id != "alert")
            continue;

        auto bounds = juce::Rectangle<float> (lcd.x - 8.0f, lcd.y - 8.0f, lcd.w + 20.0f, lcd.h + 22.0f);
        juce::String key ("alert|" + lcd.id);

        for (const auto& lamp : shown.lamps)
        {
            if (! lampSitsInLcd (lamp, lcd))
                continue;

            const auto sprite = lampSpriteName (lamp);
            bounds = bounds.getUnion (spriteBounds (sprite, lamp.rect.getX() - 10.0f, lamp.rect.getY() - 10.0f));
            key << "|" << sprite << "@" << cacheKeyOf (lamp.rect.getX()) << "," << cacheKeyOf (lamp.rect.getY());
        }

        out.push_back (spritePiece (key, bounds, 1.0f, [consoleSkin, lcd, lamps] (juce::Graphics& ig)
        {
            drawLcdFrame (*consoleSkin, ig, lcd);

            // Reads the same shared lamp list that built the key, so the drawn lamps match the
            // key.
            for (const auto& lamp : lamps->lamps)
                if (lampSitsInLcd (lamp, lcd))
                    drawSprite (*consoleSkin, ig, lampSpriteName (lamp), lamp.rect.getX() - 10.0f, lamp.rect.getY() - 10.0f);
        }));
    }

    // A reset arrow's key holds only its position; dead arrows differ by opacity. The sprite is
    // drawn 6 units up and left of the reset rect.
    for (const auto& reset : shown.resets)
    {
        if (! reset.visible)
            continue;

        const float x = reset.rect.getX() - 6.0f, y = reset.rect.getY() - 6.0f;
        out.push_back (spritePiece ("reset|" + cacheKeyOf (x) + "," + cacheKeyOf (y), spriteBounds ("reset_arrow", x, y),
                                    reset.dead ? deadResetOpacity : 1.0f,
                                    [consoleSkin, x, y] (juce::Graphics& ig) { drawSprite (*consoleSkin, ig, "reset_arrow", x, y); }));
    }
}

void ConsoleComponent::paint (juce::Graphics& g)
{
    // A scale factor of zero or below is treated as 1. With an empty clip or no valid sprite scale
    // nothing is drawn, but onPainted is still called.
    const float k = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (! g.getClipBounds().isEmpty() && skin->spriteScale > 0)
    {
        const float scale = k > 0.0f ? k : 1.0f;

        // A new window size makes every finished piece of the old one stale at once; those made
        // ahead for the new one are kept.
        if (scale != pieceScale)
            pieces.keepOnlyScale (scale);

        pieceScale = scale;
        drawStaticLayer (g, pieceScale);

        // Pieces are rebuilt from the current state on every paint; their keys let `pieces` reuse
        // earlier work.
        Pieces controls;
        collectControls (state, controls);
        drawPieces (g, controls);

        if (text != nullptr)
            paintTextRuns (*text, g, state);
    }

    if (onPainted)
        onPainted();
}

// Advances the work for scale k until the budget runs out, and returns true when nothing is left
// to do. Callers repeat it while it returns false. It returns true at once when the static layer
// and the pieces are already at k.
bool ConsoleComponent::prepareScale (float k, double budgetMs)
{
    if (k <= 0.0f || skin->spriteScale <= 0)
        return true;

    if (k == staticLayerScale && k == pieceScale)
        return true;

    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto timeLeft = [start, budgetMs] { return juce::Time::getMillisecondCounterHiRes() - start < budgetMs; };

    // A new target drops any unfinished work. The piece list is taken from the state as it is now,
    // and a later setState does not update it.
    if (nextScale != k)
    {
        nextScale = k;
        nextLayer = emptyStaticLayer (k);
        nextLayerRows = 0;
        nextPieces.clear();
        nextPiecesDone = 0;
        collectControls (state, nextPieces);

        if (text != nullptr)
            collectTexts (*text, state, k, nextPieces);
    }

    // Bands small enough that one never takes a large share of the budget.
    constexpr int bandRows = 32;

    // At least one band or piece a call, however small the budget.
    do
    {
        if (nextLayerRows < nextLayer.getHeight())
        {
            // Example: with 1000 rows and 992 done, the last band is 8 rows.
            const int rows = juce::jmin (bandRows, nextLayer.getHeight() - nextLayerRows);
            paintStaticRows (nextLayer, k, nextLayerRows, rows);
            nextLayerRows += rows;
        }
        else if (nextPiecesDone < nextPieces.size())
        {
            const auto& piece = nextPieces[nextPiecesDone++];
            // Renders the piece at k ahead of time; paint then finds it once the scale switches.
            pieces.prepare (piece.key, piece.bounds, k, piece.render);
        }
        else
        {
            return true;
        }
    }
    while (timeLeft());

    // True only when both the layer and all pieces are finished.
    return nextLayerRows >= nextLayer.getHeight() && nextPiecesDone >= nextPieces.size();
}

void ConsoleComponent::paintTextRuns (const ConsoleText& consoleText, juce::Graphics& g, const ConsoleUiState& shown)
{
    // Text is laid out at this Graphics' device scale, with 0 or below treated as 1.
    const float k = g.getInternalContext().getPhysicalPixelScaleFactor();
    Pieces texts;
    collectTexts (consoleText, shown, k > 0.0f ? k : 1.0f, texts);
    drawPieces (g, texts);
}

// Returns the laid-out text of every text piece for the given state at scale k. Empty when no text
// is attached.
std::vector<SetText> ConsoleComponent::textsAt (const ConsoleUiState& shown, float k) const
{
    std::vector<SetText> result;

    if (text == nullptr)
        return result;

    Pieces texts;
    collectTexts (*text, shown, k, texts);

    for (auto& piece : texts)
        if (piece.set.has_value())
            result.push_back (std::move (*piece.set));

    return result;
}

// Pairs runs with bindings by index and stops at the shorter list. A run whose own style is
// missing is skipped. clip is shared with draw, so it is set only while a multiline LCD adds its
// lines, and only those pieces carry it.
void ConsoleComponent::collectTexts (const ConsoleText& consoleText, const ConsoleUiState& shown, float k, Pieces& out) const
{
    const auto& runs = consoleText.runs;
    std::optional<juce::Rectangle<int>> clip;

    auto draw = [&] (const TextRun& run, const TextStyle& style, const juce::String& string,
                     std::optional<float> boxTop, std::optional<float> boxHeight, float maxWidth, bool dimmed)
    {
        // A run that lays out to no text gives no piece. The key comes from the laid-out set, so
        // an identical layout reuses the same key.
        auto set = setTextRun (consoleText, run, style, string, boxTop, boxHeight, maxWidth, k);

        if (set.text.isEmpty())
            return;

        auto bounds = inkBounds (set);
        out.push_back ({ "text|" + cacheKey (set), bounds, dimmed ? deadOpacity : 1.0f, clip,
                         [set] (juce::Graphics& ig) { drawSetText (ig, set); }, set });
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
                // A caption is drawn unless its button has a state entry that is hidden.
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
                // A position label is lit when its switch is alive and sits at this binding's
                // position. It then uses ts3, and otherwise ts4, falling back to the run's own
                // style. A dead switch also dims the label.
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
                // The inSkin check keeps the reset lookup from reading past the skin's toggles or
                // chickens. A visible reset arrow adds "*" to the caption.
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
                // The label from the state wins unless it is empty.
                const auto label = knob != nullptr && knob->label.isNotEmpty() ? knob->label : run.text;
                draw (run, *ownStyle, label, {}, {}, 0.0f, knob != nullptr && knob->dead);
                break;
            }

            case RunKind::knobValue:
            {
                const auto* knob = entryAt (shown.knobs, binding.index);

                // Needs both a state entry and a skin knob at the index.
                if (knob == nullptr || ! juce::isPositiveAndBelow (binding.index, skin->knobs.size()))
                    break;

                const bool isAmount = skin->knobs.getReference (binding.index).id == "amt";
                // A dead knob uses ts13, the amount knob ts12 and any other ts11. A dead amount
                // knob keeps ts12's size.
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
                    // The second value sits 14 units below the run's centre. Example: line_top 100
                    // and line_h 20 give centre 110, so 124.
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

                // A pressed button's text moves 2 units down, with the pressed sprite.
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
                // An LCD with no padding entry uses a default LcdPadding.
                const auto padding = paddingIt != consoleText.lcdPadding.end() ? paddingIt->second : LcdPadding {};

                auto style = *ownStyle;

                if (lcd.id == "alert")
                {
                    // The alert is idle when its class holds "idle" or its text is empty, and then
                    // uses ts16; otherwise it uses ts6. A non-idle alert without "info" gets an
                    // amber colour and glow.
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
                // A left-aligned line may start inside the padding's edge (the alert's starts right of its
                // lamp): it has the room from there to the inner right edge.
                const bool fromAnchor = run.align != "center" && run.align != "right";
                // Example: an LCD at x 100, w 200 with right padding 10 and anchor 150 leaves 140,
                // the smaller of that and the inner width.
                const float lineWidth = fromAnchor ? juce::jmin (innerWidth, lcd.x + lcd.w - padding.right - run.anchor_x)
                                                   : innerWidth;
                const bool multiline = run.multiline || lcd.id == "capabilities" || lcd.id == "diagnostics_log";

                if (! multiline)
                {
                    if (lcdState->text.isEmpty())
                        break;

                    // The line height is the LCD's own if positive, else the style's, else 16.
                    const float lineHeight = lcd.lineHeight > 0.0f ? lcd.lineHeight
                                                                   : style.line_height_px.value_or (16.0f);

                    // A smaller size before an ellipsis: "120.00 BPM" reads whole in its box.
                    style = shrinkToFit (consoleText, style, lcdState->text, lineWidth);

                    // The boxed layout is used only when the LCD has top padding.
                    if (padding.top > 0.0f)
                        draw (run, style, lcdState->text, lcd.y + padding.top, lineHeight, lineWidth, false);
                    else
                        draw (run, style, lcdState->text, {}, {}, lineWidth, false);
                    break;
                }

                // Multiline text without a style line height uses 1.3 times the size, so 12 px
                // gives 15.6.
                const float lineHeight = style.line_height_px.value_or (1.3f * style.size_px);
                const juce::Rectangle<float> inner (lcd.x + padding.left, lcd.y + padding.top,
                                                    lcd.w - padding.left - padding.right,
                                                    lcd.h - padding.top - padding.bottom);

                juce::StringArray lines;

                if (lcd.id == "diagnostics_log")
                {
                    const auto all = splitLines (lcdState->text);
                    // The log shows only the window of lines that logScroll selects, sized to fit
                    // the inner height.
                    const int visible = visibleLogLines (lcd.h - padding.top - padding.bottom, lineHeight);

                    for (const int index : logWindow (all.size(), visible, shown.logScroll))
                        lines.add (all[index]);
                }
                else
                {
                    auto wrapStyle = style;
                    // Measures with the style's font and letter spacing, and uppercases before
                    // wrapping, so wrapped widths match the drawn text.
                    const GlyphMeasure measure (fontForStyle (consoleText, wrapStyle), wrapStyle.letter_spacing_px);
                    lines = wrapWords (style.uppercase ? lcdState->text.toUpperCase() : lcdState->text,
                                       innerWidth, measure);
                }

                // Line i starts at the inner top plus i line heights, clipped to the inner box.
                // The clip is reset afterwards so later runs stay unclipped.
                clip = inner.getSmallestIntegerContainer();

                for (int i = 0; i < lines.size(); ++i)
                    draw (run, style, lines[i], inner.getY() + (float) i * lineHeight, lineHeight, innerWidth, false);

                clip.reset();
                break;
            }

            // Continuation runs give no piece of their own.
            case RunKind::lcdContinuation:
                break;
        }
    }
}

} // namespace tw::console
