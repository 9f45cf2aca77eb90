#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <map>

namespace tw::console
{

/** Finished pieces of the canvas kept as images at the device resolution they are shown at:
    a sprite drawn through a half-size transform, or a text with a blurred shadow, is far
    dearer than copying its pixels. Each piece is rendered once at whole device pixels
    matching its place on screen and then only copied, so it looks exactly as if drawn
    directly. Keys name everything that changes the pixels: a changed control or text just
    makes a new entry, and entries unused for longest go when the cache is full. */
class DeviceImageCache
{
public:
    /** Draws the piece named key, rendering it first when it is not cached. render draws in
        logical coordinates inside bounds (logical too); k is the device's pixels per logical
        pixel, opacity applies to the whole piece. */
    void draw (juce::Graphics& g, const juce::String& key, juce::Rectangle<float> bounds, float k, float opacity,
               const std::function<void (juce::Graphics&)>& render);

    /** Renders the piece named key at device scale k unless it is cached already, without
        drawing it: a later draw at k only copies it. */
    void prepare (const juce::String& key, juce::Rectangle<float> bounds, float k,
                  const std::function<void (juce::Graphics&)>& render);

    /** Drops every piece made for a device scale other than k. */
    void keepOnlyScale (float k);

    void clear() { entries.clear(); }
    size_t size() const noexcept { return entries.size(); }

private:
    struct Entry
    {
        juce::Image image;
        juce::Point<int> devicePosition;
        juce::uint32 lastUse = 0;
    };

    static juce::String fullKey (const juce::String& key, float k);
    std::map<juce::String, Entry>::iterator findOrRender (const juce::String& key, juce::Rectangle<float> bounds, float k,
                                                          const std::function<void (juce::Graphics&)>& render);
    void dropOldest();

    std::map<juce::String, Entry> entries;
    juce::uint32 uses = 0;
};

/** A float as part of a cache key. */
juce::String cacheKeyOf (float value);

/** The factor that undoes a scale of k exactly in single precision, so that a device-sized
    image is copied pixel for pixel instead of resampled. */
float inverseScale (float k);

} // namespace tw::console
