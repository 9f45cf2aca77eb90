/*
 * Builds Standard MIDI File bytes by hand. SmfTrack appends delta-timed raw events without
 * checking status or lengths, and smfFile wraps the tracks in an MThd header and MTrk chunks,
 * optionally claiming a different track count.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

// Writes Standard MIDI File bytes by hand, so tests can hold what JUCE's writer never makes:
// running status, SMPTE time, broken lengths.
struct SmfTrack
{
    std::vector<std::uint8_t> bytes;

    // The bytes go out unchanged, so a status byte may be left out to use running status.
    SmfTrack& event (std::uint32_t delta, std::initializer_list<int> data)
    {
        writeVariableLength (delta);
        for (auto b : data)
            bytes.push_back ((std::uint8_t) b);
        return *this;
    }

    // Tests that skip this call get a track with no end-of-track event.
    SmfTrack& end (std::uint32_t delta = 0) { return event (delta, { 0xFF, 0x2F, 0x00 }); }

    // Writes 7 bits per byte, most significant group first, with the top bit set on every byte but
    // the last. For example, 480 splits into groups 3 and 96 and is written as 0x83, 0x60.
    void writeVariableLength (std::uint32_t value)
    {
        std::uint8_t groups[5];
        int count = 0;
        do
        {
            groups[count++] = (std::uint8_t) (value & 0x7F);
            value >>= 7;
        } while (value != 0);
        while (count > 1)
            bytes.push_back ((std::uint8_t) (groups[--count] | 0x80));
        bytes.push_back (groups[0]);
    }
};

inline void appendBigEndian (juce::MemoryBlock& block, std::uint32_t value, int byteCount)
{
    for (int i = byteCount - 1; i >= 0; --i)
    {
        auto b = (std::uint8_t) ((value >> (8 * i)) & 0xFF);
        block.append (&b, 1);
    }
}

inline juce::MemoryBlock smfFile (int format, int division, const std::vector<SmfTrack>& tracks, int claimedTracks = -1)
{
    juce::MemoryBlock block;
    block.append ("MThd", 4);
    appendBigEndian (block, 6, 4);
    appendBigEndian (block, (std::uint32_t) format, 2);
    appendBigEndian (block, (std::uint32_t) (claimedTracks >= 0 ? claimedTracks : (int) tracks.size()), 2);
    // The mask keeps 16 bits, so a timecode division such as 0xE728 keeps its top bit.
    appendBigEndian (block, (std::uint32_t) division & 0xFFFF, 2);
    for (auto& track : tracks)
    {
        block.append ("MTrk", 4);
        appendBigEndian (block, (std::uint32_t) track.bytes.size(), 4);
        block.append (track.bytes.data(), track.bytes.size());
    }
    return block;
}
