/*
 * Checks the embedded resource table against an expected list of identifiers, file names and, for
 * PNGs, pixel sizes and colour types. Each entry has to be found by identifier through
 * findResource, mapped to its file name through resourceFileName, and loaded with the same bytes
 * by loadEmbeddedResource. Image headers are read straight from the PNG bytes. Other tests pin
 * which paths load, which identifiers miss, and that a miss sets the size to 0.
 */
#include "console/resources/ConsoleResources.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tw::console;

namespace
{

// One expected resource; alpha chooses the expected PNG colour type.
struct Entry
{
    const char* identifier;
    const char* fileName;
    int width, height;   // 0 for files that are no images
    bool alpha;
};

// The resource table: identifier, file name and, for images, the pixel size and colour type.
const Entry table[] = {
    { "OswaldBold_ttf", "Oswald-Bold.ttf", 0, 0, false },
    { "OswaldMedium_ttf", "Oswald-Medium.ttf", 0, 0, false },
    { "ShareTechMonoRegular_ttf", "ShareTechMono-Regular.ttf", 0, 0, false },
    { "lamp3_off_12x_png", "lamp3_off_1@2x.png", 92, 136, true },
    { "lamp3_off_22x_png", "lamp3_off_2@2x.png", 86, 136, true },
    { "lamp3_off_32x_png", "lamp3_off_3@2x.png", 90, 134, true },
    { "lamp3_off_42x_png", "lamp3_off_4@2x.png", 90, 136, true },
    { "plaque_v32x_png", "plaque_v3@2x.png", 3344, 1882, false },
    { "default_json", "default.json", 0, 0, false },
    { "skin_manifest_json", "skin_manifest.json", 0, 0, false },
    { "btn_circle32_idle_png", "btn_circle32_idle.png", 160, 168, true },
    { "btn_circle32_pressed_png", "btn_circle32_pressed.png", 160, 168, true },
    { "btn_h30_idle_png", "btn_h30_idle.png", 256, 164, true },
    { "btn_h30_pressed_png", "btn_h30_pressed.png", 256, 164, true },
    { "btn_h34_idle_png", "btn_h34_idle.png", 256, 172, true },
    { "btn_h34_pressed_png", "btn_h34_pressed.png", 256, 172, true },
    { "btn_h54_idle_png", "btn_h54_idle.png", 256, 212, true },
    { "btn_h54_pressed_png", "btn_h54_pressed.png", 256, 212, true },
    { "btn_h54_teal_idle_png", "btn_h54_teal_idle.png", 256, 212, true },
    { "btn_h54_teal_pressed_png", "btn_h54_teal_pressed.png", 256, 212, true },
    { "btn_h64_idle_png", "btn_h64_idle.png", 256, 232, true },
    { "btn_h64_pressed_png", "btn_h64_pressed.png", 256, 232, true },
    { "chicken_s60_3_0_png", "chicken_s60_3_0.png", 138, 138, true },
    { "chicken_s60_3_1_png", "chicken_s60_3_1.png", 138, 138, true },
    { "chicken_s60_3_2_png", "chicken_s60_3_2.png", 138, 138, true },
    { "chicken_s85_3_0_png", "chicken_s85_3_0.png", 186, 186, true },
    { "chicken_s85_3_1_png", "chicken_s85_3_1.png", 186, 186, true },
    { "chicken_s85_3_2_png", "chicken_s85_3_2.png", 186, 186, true },
    { "chicken_s85_4_0_png", "chicken_s85_4_0.png", 186, 186, true },
    { "chicken_s85_4_1_png", "chicken_s85_4_1.png", 186, 186, true },
    { "chicken_s85_4_2_png", "chicken_s85_4_2.png", 186, 186, true },
    { "chicken_s85_4_3_png", "chicken_s85_4_3.png", 186, 186, true },
    { "dot_orange_png", "dot_orange.png", 62, 62, true },
    { "icon_diagnostics_png", "icon_diagnostics.png", 36, 28, true },
    { "knob_body_d40_png", "knob_body_d40.png", 124, 128, true },
    { "knob_body_d48_png", "knob_body_d48.png", 140, 144, true },
    { "knob_body_d56_png", "knob_body_d56.png", 156, 160, true },
    { "knob_pointer_d40_png", "knob_pointer_d40.png", 80, 80, true },
    { "knob_pointer_d48_png", "knob_pointer_d48.png", 96, 96, true },
    { "knob_pointer_d56_png", "knob_pointer_d56.png", 112, 112, true },
    { "knob_ticks_d40_png", "knob_ticks_d40.png", 120, 120, true },
    { "knob_ticks_d48_png", "knob_ticks_d48.png", 144, 144, true },
    { "knob_ticks_d56_png", "knob_ticks_d56.png", 168, 168, true },
    { "lamp_amber_png", "lamp_amber.png", 66, 66, true },
    { "lamp_amber_idle_png", "lamp_amber_idle.png", 66, 66, true },
    { "lamp_green_png", "lamp_green.png", 66, 66, true },
    { "lamp_red_png", "lamp_red.png", 66, 66, true },
    { "lcd_alert_nine_png", "lcd_alert_nine.png", 160, 164, true },
    { "lcd_nine_png", "lcd_nine.png", 160, 164, true },
    { "np_nine_png", "np_nine.png", 164, 80, true },
    { "reset_arrow_png", "reset_arrow.png", 54, 54, true },
    { "sep_png", "sep.png", 12, 104, true },
    { "toggle_A_0_png", "toggle_A_0.png", 108, 216, true },
    { "toggle_A_1_png", "toggle_A_1.png", 108, 216, true },
    { "toggle_B_0_png", "toggle_B_0.png", 108, 216, true },
    { "toggle_B_1_png", "toggle_B_1.png", 108, 216, true },
    { "toggle_C_0_png", "toggle_C_0.png", 108, 216, true },
    { "toggle_C_1_png", "toggle_C_1.png", 108, 216, true },
    { "toggle_C_2_png", "toggle_C_2.png", 108, 216, true },
    { "toggle_D_0_png", "toggle_D_0.png", 108, 216, true },
    { "toggle_D_1_png", "toggle_D_1.png", 108, 216, true },
    { "toggle_D_2_png", "toggle_D_2.png", 108, 216, true },
};

// PNG header fields are stored most significant byte first, so the four bytes are shifted into
// place in that order.
juce::uint32 bigEndian32 (const unsigned char* p)
{
    return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | p[3];
}

TEST (ConsoleResources, everyEntryIsFoundByIdentifierAndFileName)
{
    // The list has to stay in step with the table: a resource added to the table also needs an
    // entry here.
    ASSERT_EQ (std::size (table), 62u);

    for (const auto& e : table)
    {
        SCOPED_TRACE (e.identifier);
        // Starts at -1, so a lookup that left the size untouched fails the check below.
        int size = -1;
        const auto* data = findResource (e.identifier, size);
        ASSERT_NE (data, nullptr);
        ASSERT_GT (size, 0);
        // Reads the byte just past the counted ones, which the table is expected to hold as a
        // zero.
        EXPECT_EQ (data[size], 0) << "the bytes are followed by a zero the size does not count";
        ASSERT_NE (resourceFileName (e.identifier), nullptr);
        EXPECT_STREQ (resourceFileName (e.identifier), e.fileName);

        // Loading by file name must give exactly the bytes found by identifier, of the same
        // length.
        const auto block = loadEmbeddedResource (e.fileName);
        ASSERT_EQ (block.getSize(), (size_t) size);
        EXPECT_EQ (std::memcmp (block.getData(), data, (size_t) size), 0);
    }
}

TEST (ConsoleResources, everyImageHasItsPixelSizeAndColourType)
{
    for (const auto& e : table)
    {
        // Entries with width 0 are not images and have no header to check.
        if (e.width == 0)
            continue;

        SCOPED_TRACE (e.fileName);
        int size = 0;
        const auto* bytes = reinterpret_cast<const unsigned char*> (findResource (e.identifier, size));
        // 33 bytes is the 8-byte signature plus the IHDR chunk: 4 length, 4 type, 13 data and 4
        // CRC.
        ASSERT_GE (size, 33);
        // The standard PNG file signature.
        ASSERT_EQ (std::memcmp (bytes, "\x89PNG\r\n\x1a\n", 8), 0);
        // The first chunk must be IHDR; its type sits after the 8-byte signature and the 4-byte
        // length.
        ASSERT_EQ (std::memcmp (bytes + 12, "IHDR", 4), 0);
        EXPECT_EQ (bigEndian32 (bytes + 16), (juce::uint32) e.width);
        EXPECT_EQ (bigEndian32 (bytes + 20), (juce::uint32) e.height);
        // Bit depth and colour type follow width and height in the IHDR data.
        EXPECT_EQ (bytes[24], 8) << "bit depth";
        EXPECT_EQ (bytes[25], e.alpha ? 6 : 2) << "colour type: 6 is RGBA, 2 is RGB";
    }
}

TEST (ConsoleResources, loadingByPath)
{
    const auto knob = loadEmbeddedResource ("knob_body_d40.png");
    ASSERT_FALSE (knob.isEmpty());

    // Only the last path component has to equal a file name, compared with exact case. So folders
    // are ignored, while "lamp3_off_1.png", an identifier or a path ending in a slash finds
    // nothing.
    const struct { const char* path; bool found; } cases[] = {
        { "sprites/knob_body_d40.png", true },
        { "/some/other/folders/knob_body_d40.png", true },
        { "Knob_body_d40.png", false },
        { "./assets/lamp3_off_1.png", false },
        { "sprites/", false },
        { "", false },
        { "knob_body_d40_png", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        const auto block = loadEmbeddedResource (c.path);
        // A miss gives an empty block, not an error.
        EXPECT_EQ (block, c.found ? knob : juce::MemoryBlock());
    }
}

TEST (ConsoleResources, identifierLookupMisses)
{
    for (const char* identifier : { "default.json", "", "no_such_png" })
    {
        // size starts at 7 to show that a miss writes 0 into it; file names, the empty string and
        // null are not identifiers.
        int size = 7;
        EXPECT_EQ (findResource (identifier, size), nullptr) << identifier;
        EXPECT_EQ (size, 0);
    }

    int size = 7;
    EXPECT_EQ (findResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
    EXPECT_EQ (resourceFileName ("default.json"), nullptr);
    EXPECT_EQ (resourceFileName (nullptr), nullptr);
}

TEST (ConsoleResources, jsonBlockHasNoTrailingZero)
{
    int size = 0;
    findResource ("default_json", size);
    const auto block = loadEmbeddedResource ("default.json");
    // The loaded block is exactly as long as the counted size, so the trailing zero stays outside
    // it and the last byte is part of the JSON.
    ASSERT_EQ (block.getSize(), (size_t) size);
    EXPECT_NE (block[block.getSize() - 1], 0);
}

} // namespace
