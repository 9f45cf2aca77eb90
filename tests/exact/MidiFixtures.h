/*
 * Builds Standard MIDI File bytes by hand for the tests. header and rawChunk write exact layouts
 * whose length fields a test may later patch. fileOf instead writes tracks through
 * tw::writeTrackChunk, so each gets delta times and an end-of-track meta. The small event builders
 * give raw message bytes, which at pairs with an absolute tick.
 */
#pragma once

#include "processor/exact/TrackChunkWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

// Small builders for hand-made Standard MIDI Files.
namespace fixtures
{
using Bytes = std::vector<std::uint8_t>;
using Track = std::vector<tw::TickEvent>;

inline Bytes header (int format, int tracks, int division)
{
    // Always a 6-byte header; format fills only its low byte, while track count and division are
    // written big-endian in two bytes, so 480 becomes 0x01, 0xE0 and values above 65535 are cut.
    return { 'M', 'T', 'h', 'd', 0, 0, 0, 6,
             0, (std::uint8_t) format, (std::uint8_t) (tracks >> 8), (std::uint8_t) tracks,
             (std::uint8_t) (division >> 8), (std::uint8_t) division };
}

// A chunk with exactly the given data and its true length.
inline Bytes rawChunk (const Bytes& data)
{
    Bytes chunk { 'M', 'T', 'r', 'k' };
    // The length goes big-endian over four bytes, so 4 data bytes give 0, 0, 0, 4.
    const auto size = (std::uint32_t) data.size();
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.push_back ((std::uint8_t) (size >> shift));
    chunk.insert (chunk.end(), data.begin(), data.end());
    return chunk;
}

inline Bytes operator+ (Bytes a, const Bytes& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// A refused track is reported as a test failure, yet the file is still returned with its header
// counting the missing track.
inline Bytes fileOf (std::initializer_list<Track> tracks, int division = 480, int format = 1)
{
    auto file = header (format, (int) tracks.size(), division);
    for (const auto& track : tracks)
        if (! tw::writeTrackChunk (file, track))
            ADD_FAILURE() << "fixture track did not write";
    return file;
}

inline tw::TickEvent at (std::int64_t tick, Bytes bytes) { return { tick, std::move (bytes) }; }
inline Bytes on (int key, int velocity = 100, int channel = 0) { return { (std::uint8_t) (0x90 | channel), (std::uint8_t) key, (std::uint8_t) velocity }; }
// Note-off with release velocity 0; the channel is ORed into the low nibble as in the other
// builders.
inline Bytes off (int key, int channel = 0) { return { (std::uint8_t) (0x80 | channel), (std::uint8_t) key, 0 }; }
inline Bytes cc (int controller, int value, int channel = 0) { return { (std::uint8_t) (0xB0 | channel), (std::uint8_t) controller, (std::uint8_t) value }; }
inline Bytes tempo (std::uint32_t microseconds)
{
    // Tempo meta: type 0x51, length 3, then the microseconds per quarter note in three big-endian
    // bytes; any higher bits are dropped.
    return { 0xFF, 0x51, 0x03, (std::uint8_t) (microseconds >> 16), (std::uint8_t) (microseconds >> 8), (std::uint8_t) microseconds };
}
} // namespace fixtures
