"""Builds small Standard MIDI Files byte by byte for the engine's tests."""

import json
import os
import struct
import tempfile

from closure.players import DEFAULT_PLAYERS


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def track(events, end=True):
    """events: (delta ticks, raw bytes) pairs, written as given (running status allowed)."""
    body = b"".join(vlq(d) + bytes(b) for d, b in events)
    if end:
        body += b"\x00\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(body)) + body


def smf(fmt, division, tracks, count=None):
    header = b"MThd" + struct.pack(">IHHH", 6, fmt, len(tracks) if count is None else count, division)
    return header + b"".join(tracks)


def tempo_meta(microseconds):
    return [0xFF, 0x51, 3] + list(microseconds.to_bytes(3, "big"))


def melody(notes, ppq=480, tempo=500000, channel=0, pedals=()):
    """A two-track file like the processor's normalised source.

    notes: (start tick, length ticks, note, velocity[, channel]);
    pedals: (tick, value[, channel]); `channel` where they name none.
    """
    timed = []
    for start, length, note, velocity, *own in notes:
        c = own[0] if own else channel
        timed.append((start + length, 0, [0x80 | c, note, 0]))
        timed.append((start, 1, [0x90 | c, note, velocity]))
    for tick, value, *own in pedals:
        timed.append((tick, 0, [0xB0 | (own[0] if own else channel), 64, value]))
    timed.sort(key=lambda e: (e[0], e[1]))
    events, now = [], 0
    for tick, _, data in timed:
        events.append((tick - now, data))
        now = tick
    return smf(1, ppq, [track([(0, tempo_meta(tempo))]), track(events)])


class TempFiles:
    """A temporary folder for the MIDI files and envelopes of one test."""

    def __init__(self):
        self._folder = tempfile.TemporaryDirectory(prefix="tw-engine-")
        self.path = self._folder.name

    def write(self, name, data):
        path = os.path.join(self.path, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def cleanup(self):
        self._folder.cleanup()


def envelope(midi_path, output="standard", instrument="synth_lead", overrides=None, **request):
    """The request as the processor writes it; the player is the instrument's default one unless named."""
    body = {"bend_rate": 100.0, "fuse_arrivals": False, "instrument": instrument, "mpe_bend_range": 48,
            "output": output, "overrides": overrides or {},
            "player": DEFAULT_PLAYERS.get(instrument, "fusion_lead"), "seed": 0,
            "tempo": None, "track": 0, "vibrato_target": None}
    body.update(request)
    return json.dumps({"midi_path": midi_path, "op": "perform", "protocol_version": 1, "request": body,
                       "request_id": "d193-" + output}, separators=(",", ":")).encode("utf-8")


# 75 BPM: at this pace the dense part gives about as many events per note as a real one.
DENSE_TEMPO = 800000


def dense_piano(count, seed=7, ppq=480):
    """A ragtime-like piano part of exactly `count` notes on one channel: a
    right hand of sixteenths, half of them doubled a third or sixth below,
    a left hand of bass notes on beats 1 and 3 and three-note chords on 2
    and 4 (four voices at the densest), and the sustain pedal caught on
    every half bar. Returns (notes, pedals) in the shape `melody` takes;
    play it at DENSE_TEMPO."""
    import random
    rng = random.Random(seed)
    sixteenth = ppq // 4
    notes, pedals = [], []
    bar = 0
    while len(notes) < count:
        origin = bar * 4 * ppq
        for half in (0, 2 * ppq):
            pedals.append((origin + half + 10, 127))
            pedals.append((origin + half + 2 * ppq - 20, 0))
        root = 36 + rng.choice((0, 5, 7, 2, 9))
        for beat in range(4):
            at = origin + beat * ppq
            if beat % 2 == 0:
                notes.append((at, 2 * ppq - 40, root + rng.choice((0, 7, -5)), rng.randint(70, 100)))
            else:
                for step in (12, 16, 19):
                    notes.append((at, ppq // 2, root + step, rng.randint(50, 75)))
        line = 72 + rng.randint(-5, 5)
        for step in range(16):
            if rng.random() < 0.25:
                continue
            line = min(max(line + rng.choice((-2, -1, 1, 2, 3, -3)), 62), 90)
            at = origin + step * sixteenth
            length = sixteenth * rng.choice((1, 1, 2, 3)) - 12
            notes.append((at, length, line, rng.randint(60, 105)))
            if rng.random() < 0.5:
                notes.append((at, length, line - rng.choice((3, 4, 8, 9)), rng.randint(50, 80)))
        bar += 1
    last = max(s + n for s, n, *_ in notes[:count])
    return notes[:count], [p for p in pedals if p[0] <= last + ppq]
