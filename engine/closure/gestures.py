"""Pitch-bend gestures of one note: entry (slide, fret slide, effect slide or
bend), vibrato and fall-off, sampled into bend events."""

import math
from _bisect import bisect_left   # bisect's C half, without loading the module

from .events import BEND_CENTRE, FOLLOW, SETUP, bend_value, quantise, sample_times

SLIDE_SECONDS = 0.09
EFFECT_SLIDE_SECONDS = 0.12
BEND_SECONDS = 0.15
VIBRATO_RAMP = 0.25
FALL_SECONDS = 0.18
MAX_SLIDE_INTERVAL = 12


class Gesture:
    __slots__ = ("entry_kind", "entry_from", "entry_seconds", "vibrato_start", "vibrato_depth", "vibrato_rate",
                 "fall_semitones", "fall_seconds")

    def __init__(self):
        self.entry_kind = None       # "slide", "fret_slide", "effect_slide", "bend"
        self.entry_from = 0.0        # semitones at the onset, relative to the note
        self.entry_seconds = 0.0
        self.vibrato_start = None    # seconds after the onset
        self.vibrato_depth = 0.0
        self.vibrato_rate = 5.5
        self.fall_semitones = 0.0    # signed: below zero falls, above rises
        self.fall_seconds = 0.0

    def is_empty(self):
        return self.entry_kind is None and self.vibrato_start is None and self.fall_semitones == 0.0


def choose_gesture(note, s, ctx, draws):
    """Decides the gesture of one note from its three random draws in 0..1.
    `ctx` carries the bend range, the instrument's capabilities and the
    settings as played on the instrument: a gesture the instrument lacks is
    never chosen."""
    choice, variety, fall = draws
    g = Gesture()
    length = note.owner_end - note.start
    play = ctx.play
    can = ctx.can

    if s.pitch_gestures > 0:
        interval = None if note.previous_pitch is None else note.previous_pitch - note.note
        joined = interval is not None and 0 < abs(interval) <= min(ctx.bend_range, MAX_SLIDE_INTERVAL)
        gesture = variety < s.pitch_gestures
        fret = s.fret_slides and "fret_slides" in can
        if joined and gesture and choice < s.slides and (fret or "bend" in can):
            g.entry_kind = "fret_slide" if fret else "slide"
            g.entry_from = float(interval)
            g.entry_seconds = min(SLIDE_SECONDS, 0.3 * length)
        elif (note.after_rest and s.effect_slides and s.effect_slide_semitones > 0
              and choice < s.effect_slide_amount and "effect_slides" in can):
            g.entry_kind = "effect_slide"
            g.entry_from = -min(s.effect_slide_semitones, ctx.bend_range)
            g.entry_seconds = min(EFFECT_SLIDE_SECONDS, 0.4 * length)
        elif gesture and play.bend_semitones > 0 and length >= 0.25 and "bend" in can:
            g.entry_kind = "bend"
            g.entry_from = -min(play.bend_semitones, ctx.bend_range)
            g.entry_seconds = min(BEND_SECONDS, 0.4 * length)

        if (s.fall_off_semitones != 0 and note.phrase_end and length >= 0.2 and fall < s.fall_off
                and "fall_off" in can):
            # Negative distances fall away below the note, positive ones rise.
            g.fall_semitones = min(max(s.fall_off_semitones, -ctx.bend_range), ctx.bend_range)
            g.fall_seconds = min(FALL_SECONDS, 0.4 * length)

    onset = play.vibrato_onset_ms / 1000.0
    if ctx.vibrato_depth > 0 and length * 1000.0 >= s.vibrato_min_ms and onset < length - 0.05:
        g.vibrato_start = onset
        g.vibrato_depth = ctx.vibrato_depth
        g.vibrato_rate = play.vibrato_hz
    return g


def _entry_offset(g, x):
    remaining = 1.0 - x
    if g.entry_kind == "fret_slide":
        # Whole semitone steps, as a finger crosses frets.
        return float(int(round(g.entry_from * remaining)))
    return g.entry_from * remaining * remaining


def offset_at(g, start, end, t):
    """Semitones away from the written pitch at time t."""
    offset = 0.0
    if g.entry_kind is not None and g.entry_seconds > 0 and t < start + g.entry_seconds:
        offset += _entry_offset(g, (t - start) / g.entry_seconds)
    if g.vibrato_start is not None and t >= start + g.vibrato_start:
        since = t - start - g.vibrato_start
        offset += g.vibrato_depth * min(1.0, since / VIBRATO_RAMP) * math.sin(2 * math.pi * g.vibrato_rate * since)
    if g.fall_seconds > 0 and t >= end - g.fall_seconds:
        x = (t - (end - g.fall_seconds)) / g.fall_seconds
        offset += g.fall_semitones * x * x
    return offset


def emit_bends(events, note, g, bend_range, step):
    """Adds the note's bend events; a note that bends leaves its channel centred."""
    if g.is_empty():
        return False
    start, end = quantise(note.start), quantise(note.owner_end)
    if end <= start:
        return False

    last = bend_value(offset_at(g, start, end, start), bend_range)
    if last != BEND_CENTRE:
        events.bend(start, SETUP, note.channel, last, g.entry_kind or "bend")

    # Between the end of the entry and the start of the vibrato or fall-off
    # the bend is centred: after the first sample there nothing can change.
    entry_kind, entry_from, entry_seconds = g.entry_kind, g.entry_from, g.entry_seconds
    entry = entry_kind is not None and entry_seconds > 0
    entry_end = start + entry_seconds
    vibrato = g.vibrato_start is not None
    vibrato_from = start + g.vibrato_start if vibrato else 0.0
    fall = g.fall_seconds > 0
    fall_from = end - g.fall_seconds
    quiet_from = entry_end if entry else start
    quiet_until = min(vibrato_from if vibrato else end, fall_from if fall else end)
    # Samples from two steps into the quiet stretch on are dropped below
    # whatever the end of the entry adds, so they are not made at all.
    skip_from = quiet_from + 2 * step if quiet_from < quiet_until else end
    samples = sample_times(start, step, min(end, skip_from))
    if skip_from < end:
        # Every sample between the ones made here lies below quiet_until.
        rest = sample_times(start, step, end, k=max(len(samples) + 1, int((quiet_until - start) / step) - 1))
        samples += rest[bisect_left(rest, quiet_until):]

    # Sample times rise strictly (the step is far above a microsecond), so the
    # end of the entry only needs placing among them.
    if g.entry_kind is not None:
        t = quantise(start + g.entry_seconds)
        i = bisect_left(samples, t)
        if start < t < end and (i == len(samples) or samples[i] != t):
            samples.insert(i, t)

    if quiet_from < quiet_until:
        first_quiet = bisect_left(samples, quiet_from)
        del samples[first_quiet + 1:bisect_left(samples, quiet_until)]

    # offset_at and bend_value inlined term for term, so the values stay bit for bit the same
    # (round of a float is already an int).
    fret = entry_kind == "fret_slide"
    vibrato_start, depth = g.vibrato_start, g.vibrato_depth
    angular = 2 * math.pi * g.vibrato_rate
    fall_seconds, fall_semitones = g.fall_seconds, g.fall_semitones
    sin = math.sin
    times, bodies = events.times[FOLLOW], events.bodies[FOLLOW]
    status = 0xE0 | note.channel
    entry_text = events.bodies_of(status, None, entry_kind) if entry_kind is not None else None
    fall_text = events.bodies_of(status, None, "fall_off")
    vibrato_text = events.bodies_of(status, None, "vibrato")
    for t in samples:
        offset = 0.0
        if entry and t < entry_end:
            remaining = 1.0 - (t - start) / entry_seconds
            offset += float(round(entry_from * remaining)) if fret else entry_from * remaining * remaining
        if vibrato and t >= vibrato_from:
            since = t - start - vibrato_start
            ramp = since / VIBRATO_RAMP
            offset += depth * (ramp if ramp < 1.0 else 1.0) * sin(angular * since)
        if fall and t >= fall_from:
            x = (t - fall_from) / fall_seconds
            offset += fall_semitones * x * x
        value = BEND_CENTRE + round(offset / bend_range * BEND_CENTRE)
        if value < 0:
            value = 0
        elif value > 16383:
            value = 16383
        if value != last:
            if fall and t >= fall_from:
                text = fall_text
            elif entry_kind is not None and t <= entry_end:
                text = entry_text
            else:
                text = vibrato_text
            times.append(t)
            bodies.append(text[value])
            last = value
    if last != BEND_CENTRE:
        events.bend(end, SETUP, note.channel, BEND_CENTRE, "bend_reset")
    return True
