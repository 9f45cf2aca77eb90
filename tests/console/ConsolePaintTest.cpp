/*
 * Paints a small fixture skin through ConsoleComponent into offscreen images and checks single
 * pixels against the flat colours the fixture art was built from. near() allows a few levels of
 * difference per channel to absorb resampling. FixtureSkin builds the skin and fixtureState fills
 * one button, toggle and knob slot, so paintAt only has to set a state, paint it at a scale and
 * return the image. Later tests go beyond single paints: they check repaint areas through
 * changedArea and scaling done ahead through prepareScale. They also compare DeviceImageCache
 * placement with direct drawing by the light-weighted centre from inkOf, and pin the rounding and
 * lamp naming rules of SpriteGeometry.
 */
#include "console/paint/ConsoleComponent.h"
#include "console/paint/ConsoleDrawing.h"
#include "console/paint/DeviceImageCache.h"
#include "console/paint/SpriteGeometry.h"

#include <gtest/gtest.h>

namespace tw::console
{
namespace
{

// All six constants are fully opaque; near() ignores alpha anyway, so only their RGB values matter
// to the checks.
const juce::Colour black (0xff000000u), white (0xffffffffu), red (0xffff0000u), green (0xff00ff00u),
                   blue (0xff0000ffu), yellow (0xffffff00u);

// Sets every pixel from colourAt, row by row, so sprite art can be described as a function of its
// pixel coordinates.
juce::Image flatImage (int w, int h, std::function<juce::Colour (int x, int y)> colourAt)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, colourAt (x, y));
    return image;
}

// Single-colour overload: wraps the colour in a lambda that ignores the coordinates.
juce::Image flatImage (int w, int h, juce::Colour colour)
{
    return flatImage (w, h, [colour] (int, int) { return colour; });
}

// A 100 x 60 canvas of flat colours at two image pixels per logical pixel: a black plaque,
// a nameplate of red, green and blue slices, an LCD whose corners, edges and centre differ,
// one button, one toggle, one knob whose pointer is a white bar pointing up, red lamps.
struct FixtureSkin
{
    ConsoleSkin skin;

    // Every size below is in image pixels unless noted; at spriteScale 2, one logical pixel is two
    // image pixels.
    FixtureSkin()
    {
        // The plaque built below has to be logicalWidth x logicalHeight times spriteScale, here
        // 200 x 120.
        skin.logicalWidth = 100;
        skin.logicalHeight = 60;
        skin.spriteScale = 2;
        // An RGB plaque cleared to black, so any area the skin does not cover reads black in the
        // tests.
        skin.plaque = juce::Image (juce::Image::RGB, 200, 120, true);
        skin.plaque.clear (skin.plaque.getBounds(), black);

        // Columns 0..3 red and 16..19 blue are the 2-logical caps (4 image pixels at scale 2);
        // columns 4..15 green are the stretchable middle.
        addSprite ("np", flatImage (20, 6, [] (int x, int) { return x < 4 ? red : x >= 16 ? blue : green; }));
        skin.sprites["np"].hasThreeSlice = true;
        skin.sprites["np"].sliceLeft = 2.0f;
        skin.sprites["np"].sliceRight = 2.0f;
        skin.nameplates.add ({ "plate", "np", 20.0f, 10.0f, 10.0f, 20.0f });

        // Corners yellow, edges blue, centre green; insets of 2 logical (4 pixels).
        addSprite ("lcd", flatImage (12, 12, [] (int x, int y)
        {
            // On each axis pixels 0..3 and 8..11 are edge, matching the 2-logical insets at scale
            // 2 and leaving a 4-pixel centre; a pixel that is edge on both axes is a corner.
            const bool edgeX = x < 4 || x >= 8, edgeY = y < 4 || y >= 8;
            return edgeX && edgeY ? yellow : edgeX || edgeY ? blue : green;
        }));
        auto& nine = skin.sprites["lcd"];
        nine.hasNineSlice = true;
        nine.nineLeft = nine.nineRight = nine.nineTop = nine.nineBottom = 2.0f;
        skin.lcds.add ({ "status", "lcd", 68.0f, 8.0f, 10.0f, 8.0f, 0.0f });   // frame box 60, 0, 30 x 30

        // Idle is white and pressed is blue, so a pressed button can be told apart by colour; both
        // are named from the button's variant "v".
        addSprite ("btn_v_idle", flatImage (4, 4, white));
        addSprite ("btn_v_pressed", flatImage (4, 4, blue));
        skin.buttons.add ({ "record", "v", 60.0f, 30.0f, 10.0f, 10.0f, false, 0.0f, 0.0f });   // sprite at 38, 8

        // The sprite lampSpriteName picks for class "lamp" at full opacity; 24 image pixels are 12
        // logical.
        addSprite ("lamp_red", flatImage (24, 24, red));

        // Two positions, white then blue; each is 8 image pixels, i.e. 4 x 4 logical, the box
        // changedArea reports for the toggle.
        addSprite ("tg0", flatImage (8, 8, white));
        addSprite ("tg1", flatImage (8, 8, blue));
        SkinSwitch toggle;
        toggle.id = "mode";
        toggle.sprites = { "tg0", "tg1" };
        toggle.x = 80.0f;
        toggle.y = 48.0f;     // sprite at 72, 40
        skin.toggles.add (toggle);

        // Transparent ticks and body leave only the pointer visible, so the pointer tests see
        // nothing else of the knob.
        addSprite ("kt", flatImage (2, 2, juce::Colours::transparentBlack));
        addSprite ("kb", flatImage (2, 2, juce::Colours::transparentBlack));
        // 40 image pixels make the pointer 20 logical, as wide as the knob. Columns 18..21 and
        // rows 0..7 make a bar 2 logical wide at the top centre. With the sprite centred on the
        // knob, that bar runs from 10 to 6 logical above the centre.
        addSprite ("kp", flatImage (40, 40, [] (int x, int y)
        {
            return x >= 18 && x < 22 && y < 8 ? white : juce::Colours::transparentBlack;
        }));
        SkinKnob knob;
        knob.id = "gest";
        // With d 20 the centre is the circle origin plus d / 2: 10 + 10 = 20 and 30 + 10 = 40.
        knob.d = 20.0f;
        knob.circleX = 10.0f;
        knob.circleY = 30.0f;     // centre 20, 40
        knob.ticks = "kt";
        knob.body = "kb";
        knob.pointer = "kp";
        skin.knobs.add (knob);
    }

    // Registers a manifest entry and its image under the same name, with the file path in the
    // "sprites/<name>.png" form the embedded skin also uses.
    void addSprite (const juce::String& name, juce::Image image)
    {
        skin.sprites[name].file = "sprites/" + name + ".png";
        skin.spriteImages[name] = std::move (image);
    }
};

// One default entry per control in the fixture skin; the knob's pointer is switched on so the
// pointer tests see it.
ConsoleUiState fixtureState()
{
    ConsoleUiState state;
    state.buttons.add ({});
    state.toggles.add ({});
    KnobState knob;
    knob.pointerVisible = true;
    state.knobs.add (knob);
    return state;
}

// A 2 x 2 logical lamp of class "lamp" at full opacity, which lampSpriteName turns into
// "lamp_red".
LampState redLamp (float x, float y)
{
    LampState lamp;
    lamp.cls = "lamp";
    lamp.rect = { x, y, 2.0f, 2.0f };
    lamp.opacity = 1.0f;
    return lamp;
}

// fixture is declared before canvas, so the skin exists when canvas is constructed from it;
// swapping the two members would hand the component an unbuilt skin.
class ConsolePaintTest : public ::testing::Test
{
protected:
    FixtureSkin fixture;
    ConsoleComponent canvas { fixture.skin };

    // The image is 100 x 60 times scale and the transform scales logical coordinates onto it, so a
    // pixel probe at scale 1 reads logical coordinates directly. The image starts cleared, so
    // undrawn pixels read black.
    juce::Image paintAt (ConsoleUiState state, float scale = 1.0f)
    {
        canvas.setState (std::move (state));
        juce::Image image (juce::Image::RGB, juce::roundToInt (100 * scale), juce::roundToInt (60 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        canvas.paint (g);
        return image;
    }
};

::testing::AssertionResult near (juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    const bool close = std::abs (actual.getRed() - expected.getRed()) <= tolerance
                    && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
                    && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance;
    if (close)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.toDisplayString (false) << " is not " << expected.toDisplayString (false);
}

// At scale 1 the 2-logical caps cover columns 10, 11 and 40, 41, the middle 12..39 is stretched
// green, and columns 9 and 42 lie outside the box.
TEST_F (ConsolePaintTest, ThreeSliceKeepsItsCapsAndStretchesTheMiddle)
{
    // The box starts 10 left of the plate and is 22 wider: 10 .. 42 logical, caps 2 wide.
    const auto image = paintAt (fixtureState());
    EXPECT_TRUE (near (image.getPixelAt (10, 3), red));
    EXPECT_TRUE (near (image.getPixelAt (11, 3), red));
    EXPECT_TRUE (near (image.getPixelAt (12, 3), green));
    EXPECT_TRUE (near (image.getPixelAt (39, 3), green));
    EXPECT_TRUE (near (image.getPixelAt (40, 3), blue));
    EXPECT_TRUE (near (image.getPixelAt (41, 3), blue));
    EXPECT_TRUE (near (image.getPixelAt (42, 3), black));
    EXPECT_TRUE (near (image.getPixelAt (9, 3), black));
}

// Corners stay 2 pixels, at 60..61 and 88..89, while edges and centre stretch across the 26 pixels
// between them.
TEST_F (ConsolePaintTest, NineSliceKeepsCornersAndEdgesAtTheirSize)
{
    // Frame box 60, 0 .. 90, 30 with 2-pixel corners.
    const auto image = paintAt (fixtureState());
    EXPECT_TRUE (near (image.getPixelAt (60, 0), yellow));
    EXPECT_TRUE (near (image.getPixelAt (61, 1), yellow));
    EXPECT_TRUE (near (image.getPixelAt (62, 1), blue));     // top edge, stretched
    EXPECT_TRUE (near (image.getPixelAt (87, 1), blue));
    EXPECT_TRUE (near (image.getPixelAt (89, 29), yellow));
    EXPECT_TRUE (near (image.getPixelAt (75, 15), green));   // centre, stretched both ways
    EXPECT_TRUE (near (image.getPixelAt (61, 15), blue));    // left edge
    EXPECT_TRUE (near (image.getPixelAt (90, 15), black));
}

TEST_F (ConsolePaintTest, PointerTurnsClockwiseAboutTheKnobsCentre)
{
    // Each case picks a lit pixel about 8 logical from the centre along the rotated bar, where 0
    // is up and positive angles turn clockwise. For -135 that is 20 + 8·sin(-135°) ≈ 14.3 and 40 -
    // 8·cos(-135°) ≈ 45.7, so (14, 45). The dark pixel is taken from another case's bar.
    struct Case
    {
        float angle;
        juce::Point<int> lit, dark;
    };

    // The bar starts at 12 o'clock, 6 to 10 logical pixels above the centre (20, 40).
    const Case cases[] {
        { 0.0f, { 20, 32 }, { 28, 40 } },
        { 90.0f, { 27, 40 }, { 20, 32 } },      // three o'clock
        { -135.0f, { 14, 45 }, { 20, 32 } },    // half past seven
        { 135.0f, { 25, 45 }, { 14, 45 } },     // half past four
    };

    for (const auto& c : cases)
    {
        auto state = fixtureState();
        state.knobs.getReference (0).angle = c.angle;
        const auto image = paintAt (state);
        // A brightness threshold rather than exact white, since the rotated bar's edges are
        // anti-aliased.
        EXPECT_GT (image.getPixelAt (c.lit.x, c.lit.y).getBrightness(), 0.6f) << "angle " << c.angle;
        EXPECT_TRUE (near (image.getPixelAt (c.dark.x, c.dark.y), black)) << "angle " << c.angle;
    }

    auto hidden = fixtureState();
    hidden.knobs.getReference (0).pointerVisible = false;
    // With the pointer hidden, the pixel the upright bar would light stays black.
    EXPECT_TRUE (near (paintAt (hidden).getPixelAt (20, 32), black));
}

// Half opacity over the black plaque halves each channel: white becomes 0x80 grey and the blue
// pressed sprite becomes 0x000080.
TEST_F (ConsolePaintTest, DeadControlsAreDrawnAtHalfOpacityAndHiddenButtonsNotAtAll)
{
    auto state = fixtureState();
    state.toggles.getReference (0).dead = true;
    state.buttons.getReference (0).pressed = true;
    state.buttons.getReference (0).dead = true;

    const auto image = paintAt (state);
    EXPECT_TRUE (near (image.getPixelAt (73, 41), juce::Colour (0xff808080u), 2));   // white toggle, halved
    EXPECT_TRUE (near (image.getPixelAt (38, 8), juce::Colour (0xff000080u), 2));    // pressed sprite, halved

    auto alive = fixtureState();
    alive.toggles.getReference (0).pos = 7;    // past the end: the last position's sprite
    EXPECT_TRUE (near (paintAt (alive).getPixelAt (73, 41), blue));

    auto hidden = fixtureState();
    hidden.buttons.getReference (0).hidden = true;
    // A lamp that sits on the hidden button is expected to vanish with it, so neither the button
    // sprite nor the lamp area shows.
    hidden.lamps.add (redLamp (64.0f, 34.0f));
    const auto hiddenImage = paintAt (hidden);
    EXPECT_TRUE (near (hiddenImage.getPixelAt (38, 8), black));
    EXPECT_TRUE (near (hiddenImage.getPixelAt (60, 30), black));
}

// The grown box runs from 60 - 8 = 52 to 70 + 8 = 78 and includes both edges. Centres 78 (lamp at
// 77) and 52 (lamp at 51) count, while 78.5 and 50 fall outside.
TEST_F (ConsolePaintTest, LampsBelongToTheButtonWithinEightPixelsOrToNothing)
{
    // The button spans 60 .. 70; its grown box ends at 78. A 2-wide lamp at x has its centre at x + 1.
    struct Case
    {
        float x;
        bool drawn;
    };

    for (const auto& c : { Case { 77.0f, true }, Case { 77.5f, false }, Case { 49.0f, false }, Case { 51.0f, true } })
    {
        auto state = fixtureState();
        state.lamps.add (redLamp (c.x, 34.0f));
        const auto image = paintAt (state);
        // Probes 5 logical left of the lamp's rounded x at y 30: red where the lamp was drawn, the
        // black plaque where it was not.
        const auto probe = image.getPixelAt (juce::roundToInt (c.x) - 5, 30);
        EXPECT_TRUE (near (probe, c.drawn ? red : black)) << "lamp at " << c.x;
    }

    // The same boundary checked directly: a centre of 78 is on the box, 78.01 is already past it.
    EXPECT_TRUE (lampSitsOnButton (redLamp (77.0f, 34.0f), fixture.skin.buttons[0]));
    EXPECT_FALSE (lampSitsOnButton (redLamp (77.01f, 34.0f), fixture.skin.buttons[0]));
}

// An empty state must not be indexed by the skin's control lists; only the plaque and nameplate
// art appear.
TEST_F (ConsolePaintTest, AStateShorterThanTheSkinDrawsWhatItHas)
{
    // No entries at all: the fixed art is drawn, and no control is read past the state's end.
    const auto image = paintAt (ConsoleUiState {});
    EXPECT_TRUE (near (image.getPixelAt (11, 3), red));
    EXPECT_TRUE (near (image.getPixelAt (38, 8), black));
    EXPECT_TRUE (near (image.getPixelAt (73, 41), black));
}

TEST_F (ConsolePaintTest, DarkLampsCoverTheLitOnesButNotTheArtDrawnAfterThem)
{
    // A dark lamp over the plaque at 0, 50 and a separator half over it, 4 x 4 each.
    fixture.skin.overlayImages["L1"] = flatImage (8, 8, red);
    fixture.skin.lampOverlays.add ({ "L1", "assets/lamp3_off_1@2x.png", 0.0f, 50.0f });
    fixture.addSprite ("sep", flatImage (8, 8, green));
    fixture.skin.separators.add ({ "sep1", "sep", 4.0f, 52.0f });   // drawn at 2, 50

    auto dark = fixtureState();
    // In this test, index 1 selects the only overlay, while 0 and 2 select none.
    dark.overlays.add ({ 1, {} });
    const auto image = paintAt (dark);
    // x 1 is overlay only, x 3 is where the separator covers the overlay, and x 5 is separator
    // only.
    EXPECT_TRUE (near (image.getPixelAt (1, 51), red));
    EXPECT_TRUE (near (image.getPixelAt (3, 51), green));   // the separator comes after the lamps
    EXPECT_TRUE (near (image.getPixelAt (5, 51), green));

    auto lit = fixtureState();
    lit.overlays.add ({ 0, {} });   // no such lamp: nothing
    lit.overlays.add ({ 2, {} });
    EXPECT_TRUE (near (paintAt (lit).getPixelAt (1, 51), black));
}

TEST_F (ConsolePaintTest, OnlyWhatChangedIsRepainted)
{
    const auto state = fixtureState();
    // Identical states give an empty area, so nothing is repainted.
    EXPECT_TRUE (canvas.changedArea (state, state).isEmpty());

    auto flipped = state;
    flipped.toggles.getReference (0).pos = 1;
    const auto toggleArea = canvas.changedArea (state, flipped);
    // The toggle's area is exactly its 4 x 4 logical sprite box.
    EXPECT_EQ (toggleArea.getBounds(), juce::Rectangle<float> (72.0f, 40.0f, 4.0f, 4.0f));

    // A dimmed control looks different; a turned knob repaints its own box and nothing else.
    auto dimmed = state;
    dimmed.toggles.getReference (0).dead = true;
    EXPECT_EQ (canvas.changedArea (state, dimmed).getBounds(), juce::Rectangle<float> (72.0f, 40.0f, 4.0f, 4.0f));

    auto turned = state;
    turned.knobs.getReference (0).angle = 90.0f;
    const auto knobArea = canvas.changedArea (state, turned).getBounds();
    // The area must cover the knob's 20 x 20 box, from the circle origin, but stay clear of the
    // right part of the canvas where the LCD, button and toggle sit.
    EXPECT_TRUE (knobArea.contains (juce::Rectangle<float> (10.0f, 30.0f, 20.0f, 20.0f)));
    EXPECT_FALSE (knobArea.intersects (juce::Rectangle<float> (60.0f, 0.0f, 40.0f, 60.0f)));

    // A lamp that lights on a button repaints the button with it.
    auto lit = state;
    lit.lamps.add (redLamp (64.0f, 34.0f));
    EXPECT_TRUE (canvas.changedArea (state, lit).getBounds().contains (juce::Rectangle<float> (54.0f, 24.0f, 12.0f, 12.0f)));
}

// Painting at 1, then 2, then 1 again checks that cached art is rebuilt at the device scale each
// time, not reused from the previous scale.
TEST_F (ConsolePaintTest, TheCachedArtFollowsTheDeviceScale)
{
    EXPECT_TRUE (near (paintAt (fixtureState()).getPixelAt (41, 3), blue));

    // Twice the size: the right cap now ends at device pixel 84.
    const auto doubled = paintAt (fixtureState(), 2.0f);
    // At scale 2 the box's 10..42 logical becomes 20..84 device pixels, so 83 is still the blue
    // cap and 21 the red one.
    EXPECT_TRUE (near (doubled.getPixelAt (83, 6), blue));
    EXPECT_TRUE (near (doubled.getPixelAt (84, 6), black));
    EXPECT_TRUE (near (doubled.getPixelAt (21, 6), red));

    EXPECT_TRUE (near (paintAt (fixtureState()).getPixelAt (42, 3), black));
}

// A scale made ahead, a band or a piece at a time, gives the very pixels the switch would have
// drawn at once.
TEST_F (ConsolePaintTest, AScaleMadeAheadDrawsWhatTheSwitchWouldHave)
{
    // The lamp at 64, 4 adds a lamp sprite to the art that has to be scaled ahead.
    auto state = fixtureState();
    state.lamps.add (redLamp (64.0f, 4.0f));

    // A separate component that switches straight to 1.5 gives the reference pixels.
    ConsoleComponent atOnce { fixture.skin };
    canvas.setState (state);
    const auto paint = [] (ConsoleComponent& c, float scale)
    {
        juce::Image image (juce::Image::RGB, juce::roundToInt (100 * scale), juce::roundToInt (60 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        c.paint (g);
        return image;
    };
    atOnce.setState (state);
    // Both components are painted at 1.0 first, so each switches from an existing scale to 1.5.
    paint (atOnce, 1.0f);
    const auto expected = paint (atOnce, 1.5f);

    paint (canvas, 1.0f);
    int calls = 1;
    // With a budget of 0.0 each call does a limited slice and returns false until the 1.5 art is
    // complete; calls also counts the call that returns true.
    while (! canvas.prepareScale (1.5f, 0.0))
        ++calls;
    // More than 3 calls shows the work was split rather than done in one go.
    EXPECT_GT (calls, 3) << "made in slices";
    // Once the art is complete, a further call has nothing to do and returns true straight away.
    EXPECT_TRUE (canvas.prepareScale (1.5f, 0.0)) << "and nothing left to make";

    const auto shown = paint (canvas, 1.5f);
    int differing = 0;
    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x)
            differing += shown.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
    // The pixels must match exactly, not just within near()'s tolerance.
    EXPECT_EQ (differing, 0);
    EXPECT_EQ (canvas.getDeviceScale(), 1.5f);
}

// How much light an image holds above its background, and where its centre lies.
struct Ink
{
    double total = 0, x = 0, y = 0;
};

// Pixels darker than the background contribute negative light. When total is not positive, x and y
// are left as raw weighted sums rather than divided.
Ink inkOf (const juce::Image& image, juce::Colour background)
{
    Ink ink;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const double light = image.getPixelAt (x, y).getBrightness() - background.getBrightness();
            ink.total += light;
            ink.x += light * x;
            ink.y += light * y;
        }

    if (ink.total > 0)
    {
        ink.x /= ink.total;
        ink.y /= ink.total;
    }

    return ink;
}

// Draws the same knob directly and through DeviceImageCache at several angles and scales, then
// compares how much light each image holds and where its centre lies.
TEST (ConsoleDeviceImageCache, ACachedPieceLandsWhereDrawingItDirectlyWould)
{
    FixtureSkin fixture;
    const auto& knob = fixture.skin.knobs.getReference (0);
    const juce::Colour background (0xff203040u);

    for (const float angle : { 0.0f, 33.0f, -135.0f })
    {
        auto drawKnobAt = [&] (juce::Graphics& g)
        {
            // Both paths draw through this lambda, so they share the extra half scale and the high
            // resampling quality.
            g.addTransform (juce::AffineTransform::scale (0.5f));
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            drawKnob (fixture.skin, g, knob, true, angle);
        };

        for (const float k : { 0.8f, 0.9f, 1.0f, 1.1f, 1.2f, 2.0f })
        {
            // inverseScale(k) times k has to give exactly 1.0f for each scale tried.
            EXPECT_EQ (inverseScale (k) * k, 1.0f) << k;

            auto blank = [k, background]
            {
                juce::Image image (juce::Image::RGB, juce::roundToInt (100 * k), juce::roundToInt (60 * k), true);
                image.clear (image.getBounds(), background);
                return image;
            };

            // The direct image is drawn under the scale k transform and is the reference.
            auto direct = blank();
            {
                juce::Graphics g (direct);
                g.addTransform (juce::AffineTransform::scale (k));
                drawKnobAt (g);
            }

            DeviceImageCache cache;
            auto cached = blank();
            for (int round = 0; round < 2; ++round)   // rendered into the cache, then copied from it
            {
                juce::Graphics g (cached);
                g.addTransform (juce::AffineTransform::scale (k));
                // The 30 x 30 box from 5, 25 encloses the knob's 10..30, 30..50 box with 5 logical
                // to spare on each side.
                cache.draw (g, "knob", { 5.0f, 25.0f, 30.0f, 30.0f }, k, round == 0 ? 0.0f : 1.0f, drawKnobAt);
            }
            // Both rounds used the key "knob", so the cache holds a single entry.
            EXPECT_EQ (cache.size(), 1u);

            // The same light in the same place; only the anti-aliasing of a few edge pixels may differ.
            const auto a = inkOf (direct, background), b = inkOf (cached, background);
            EXPECT_GT (a.total, 0.0);
            // Totals must agree within 3 % and centres within 0.05 pixels.
            EXPECT_NEAR (b.total / a.total, 1.0, 0.03) << "angle " << angle << " at scale " << k;
            EXPECT_NEAR (b.x, a.x, 0.05) << "angle " << angle << " at scale " << k;
            EXPECT_NEAR (b.y, a.y, 0.05) << "angle " << angle << " at scale " << k;
        }
    }
}

TEST (ConsoleSpriteGeometry, LogicalPositionsRoundHalvesAwayFromZero)
{
    // Logical values are multiplied by the scale and halves round away from zero: 10.25·2 = 20.5 →
    // 21, 10.2·2 = 20.4 → 20, -1.25·2 = -2.5 → -3, 57.59·2 = 115.18 → 115.
    EXPECT_EQ (toImagePixels (10.25f, 2), 21);
    EXPECT_EQ (toImagePixels (10.2f, 2), 20);
    EXPECT_EQ (toImagePixels (-1.25f, 2), -3);
    EXPECT_EQ (toImagePixels (57.59f, 2), 115);

    LampState amber;
    // The class's colour part picks the colour and an opacity below 1 adds "_idle". A "dot" class
    // with "am" gives "dot_orange", "gl" gives green, and a class with no colour gives red.
    amber.cls = "lamp am";
    amber.opacity = 1.0f;
    EXPECT_EQ (lampSpriteName (amber), "lamp_amber");
    amber.opacity = 0.3f;
    EXPECT_EQ (lampSpriteName (amber), "lamp_amber_idle");
    amber.cls = "dot am";
    EXPECT_EQ (lampSpriteName (amber), "dot_orange");
    amber.cls = "lamp gl";
    EXPECT_EQ (lampSpriteName (amber), "lamp_green");
    amber.cls = "lamp";
    EXPECT_EQ (lampSpriteName (amber), "lamp_red");
}

} // namespace
} // namespace tw::console
