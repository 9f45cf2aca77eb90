#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace tw
{

// A host hands back whatever bytes it stored. juce::XmlDocument recurses once per nesting level,
// expands the entities a DOCTYPE declares and may load files it names, so a crafted state could
// exhaust the stack or memory. These checks decide before the parser sees the text.

// A state is a few kilobytes; this leaves room for overrides of every control many times over.
constexpr std::size_t largestSavedStateBytes = 1024 * 1024;

// The state's root, its Overrides and one override element.
constexpr int deepestSavedStateNesting = 3;

// The restore note for a state refused before parsing, or empty when it may be parsed. The size
// and the encoding are judged on the host's bytes, before they are turned into text: a host may
// hand back any bytes at all, and juce::String takes only UTF-8.
juce::String savedStateRefusal (std::size_t sizeInBytes);
juce::String savedStateRefusal (const void* data, std::size_t sizeInBytes);
juce::String savedStateRefusal (const juce::String& text);

struct XmlShape
{
    int deepest = 0;             // the level of the deepest element, the root being 1; at most limit + 1
    bool namedEntity = false;    // an entity other than the five predefined ones or a character number
};

// Walks text the way juce::XmlDocument reads it, its error paths included, and reports how deep
// the reader would nest. Stops once the depth passes limit or a named entity turns up.
XmlShape measureXml (const juce::String& text, int limit);

} // namespace tw
