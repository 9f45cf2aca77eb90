/*
 * Keeps rendered pieces as device-resolution images in a map keyed by the caller's key plus "@"
 * and the scale's bits. findOrRender is the shared path: it returns an existing entry, or renders
 * the piece into an image covering bounds times k, trims it to its ink and stores it. draw then
 * copies the image back with the exact inverse scale, while prepare only fills the cache. Each new
 * entry and each draw takes the next value of a use counter, and dropOldest uses it to evict the
 * older half once 1024 entries are reached.
 */
#include "console/paint/DeviceImageCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace tw::console
{

namespace
{

constexpr size_t maxEntries = 1024;

/** The smallest area holding every pixel that is not fully transparent: copying a piece costs
    per pixel, and glows and rotated pointers leave wide empty margins. */
juce::Rectangle<int> inkArea (const juce::Image& image)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    // left and top start past the image and right and bottom before it, so an image with no ink
    // leaves right < left and returns an empty area.
    int left = image.getWidth(), right = -1, top = image.getHeight(), bottom = -1;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        const auto* row = pixels.getLinePointer (y);

        for (int x = 0; x < image.getWidth(); ++x)
        {
            // Only images made by findOrRender, which are ARGB, are passed in, so each pixel is
            // read as PixelARGB through the stride.
            if (reinterpret_cast<const juce::PixelARGB*> (row + x * pixels.pixelStride)->getAlpha() == 0)
                continue;

            left = juce::jmin (left, x);
            right = juce::jmax (right, x);
            top = juce::jmin (top, y);
            bottom = juce::jmax (bottom, y);
        }
    }

    if (right < left)
        return {};

    return { left, top, right - left + 1, bottom - top + 1 };
}

} // namespace

juce::String cacheKeyOf (float value)
{
    // The exact bits: cheaper than decimal formatting, and two values share a key only when equal.
    juce::uint32 bits = 0;
    // The float's bits are read as an integer; for example, 1.0f gives 3f800000.
    std::memcpy (&bits, &value, sizeof (bits));
    return juce::String::toHexString ((int) bits);
}

float inverseScale (float k)
{
    float inverse = 1.0f / k;

    // The renderer copies without resampling only when the combined scale is exactly 1.
    for (int i = 0; i < 4 && inverse * k != 1.0f; ++i)
        inverse = std::nextafter (inverse, inverse * k > 1.0f ? 0.0f : 2.0f * inverse);

    return inverse;
}

void DeviceImageCache::dropOldest()
{
    std::vector<juce::uint32> ages;
    ages.reserve (entries.size());

    for (const auto& entry : entries)
        ages.push_back (entry.second.lastUse);

    // nth_element puts the median lastUse in the middle; since every assignment takes a fresh
    // counter value, erasing the entries strictly below it removes 512 of 1024, the least recently
    // used.
    std::nth_element (ages.begin(), ages.begin() + (long) ages.size() / 2, ages.end());
    const auto cutoff = ages[ages.size() / 2];

    for (auto it = entries.begin(); it != entries.end();)
        it = it->second.lastUse < cutoff ? entries.erase (it) : std::next (it);
}

juce::String DeviceImageCache::fullKey (const juce::String& key, float k)
{
    // For example, key "a" at k 1.5 becomes "a@3fc00000".
    return key + "@" + cacheKeyOf (k);
}

std::map<juce::String, DeviceImageCache::Entry>::iterator
DeviceImageCache::findOrRender (const juce::String& key, juce::Rectangle<float> bounds, float k,
                                const std::function<void (juce::Graphics&)>& render)
{
    const auto full = fullKey (key, k);
    auto it = entries.find (full);

    if (it != entries.end())
        return it;

    // Eviction happens only before adding a new entry, so a cache hit never drops anything.
    if (entries.size() >= maxEntries)
        dropOldest();

    // Bounds scaled by k and rounded outward: (10.2, 5, 20, 8) at k 2 gives (20, 10, 41, 16).
    const auto device = (bounds * k).getSmallestIntegerContainer();
    Entry entry;

    if (! device.isEmpty())
    {
        juce::Image image (juce::Image::ARGB, device.getWidth(), device.getHeight(), true);

        {
            // The Graphics lives in its own block so that its drawing is finished before the
            // pixels are read.
            juce::Graphics ig (image);
            // Logical coordinates map onto the image by scaling by k and then shifting the device
            // rectangle's top-left to the image origin.
            ig.addTransform (juce::AffineTransform::scale (k).translated ((float) -device.getX(), (float) -device.getY()));
            render (ig);
        }

        const auto ink = inkArea (image);

        // A fully transparent piece still stores an entry with an invalid image, so it is not
        // rendered again and draw skips it.
        if (! ink.isEmpty())
        {
            // createCopy gives the trimmed image its own pixels instead of a view of the larger
            // image.
            entry.image = image.getClippedImage (ink).createCopy();
            entry.devicePosition = device.getPosition() + ink.getPosition();
        }
    }

    entry.lastUse = ++uses;
    return entries.emplace (full, std::move (entry)).first;
}

void DeviceImageCache::prepare (const juce::String& key, juce::Rectangle<float> bounds, float k,
                                const std::function<void (juce::Graphics&)>& render)
{
    if (k > 0.0f && ! bounds.isEmpty())
        findOrRender (key, bounds, k, render);
}

void DeviceImageCache::keepOnlyScale (float k)
{
    const auto suffix = "@" + cacheKeyOf (k);

    // Only keys ending in this scale's suffix stay; all others are erased.
    for (auto it = entries.begin(); it != entries.end();)
        it = it->first.endsWith (suffix) ? std::next (it) : entries.erase (it);
}

void DeviceImageCache::draw (juce::Graphics& g, const juce::String& key, juce::Rectangle<float> bounds, float k,
                             float opacity, const std::function<void (juce::Graphics&)>& render)
{
    if (k <= 0.0f || bounds.isEmpty())
        return;

    auto it = findOrRender (key, bounds, k, render);
    // Every draw refreshes the use, so pieces drawn on each repaint survive eviction.
    it->second.lastUse = ++uses;

    if (! it->second.image.isValid() || opacity <= 0.0f)
        return;

    g.saveState();
    g.setOpacity (opacity);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // The image is placed at its device position and then scaled by the inverse of k, so it lands
    // in logical coordinates exactly where it was rendered, pixel for pixel when the product is
    // exactly 1.
    g.drawImageTransformed (it->second.image,
                            juce::AffineTransform::translation ((float) it->second.devicePosition.x,
                                                                (float) it->second.devicePosition.y)
                                .scaled (inverseScale (k)));
    g.restoreState();
}

} // namespace tw::console
