"""Controller contours: CC11 expression, channel pressure and CC74 timbre."""

import math
from _bisect import bisect_left   # bisect's C half, without loading the module

from .events import FOLLOW, SETUP, quantise, sample_times

EXPRESSION_STEP = 0.05
CONTOUR_STEP = 0.02
EXPRESSION_DIP = 0.45   # how far CC11 falls at the edges of a phrase at expression 1
TIMBRE_CENTRE = 64
TIMBRE_BLOOM = 16    # CC74 steps the attack brightens by
TIMBRE_SHIFT = 47    # CC74 steps the level moves at an amount of 1
TIMBRE_SILENT = 0.005   # an amount this close to 0 is the editors' 0.00: no CC74 at all


def arch_value(expression, x):
    """CC11 across a span: lower at its edges, full in the middle."""
    x = min(max(x, 0.0), 1.0)
    return int(round(127 * (1 - EXPRESSION_DIP * expression * (1 - math.sin(math.pi * x)))))


def phrases(plan, gap):
    """(start, end) spans of the notes, split where a rest of `gap` seconds falls."""
    spans = []
    for n in sorted(plan, key=lambda n: n.start):
        if spans and n.start - spans[-1][1] < gap:
            spans[-1][1] = max(spans[-1][1], n.end)
        else:
            spans.append([n.start, n.end])
    return [tuple(s) for s in spans]


def emit_expression(events, channel, start, end, expression, kind="expression"):
    """CC11 arch over [start, end): its first value goes before the onset."""
    start, end = quantise(start), quantise(end)
    length = max(end - start, 1e-9)
    last = arch_value(expression, 0.0)
    events.controller(start, SETUP, channel, 11, last, kind)
    # arch_value inlined: every sample lies inside the span, so x needs no clamping.
    times, bodies = events.times[FOLLOW], events.bodies[FOLLOW]
    text = events.bodies_of(0xB0 | channel, 11, kind)
    dip, sin, pi = EXPRESSION_DIP * expression, math.sin, math.pi
    for t in sample_times(start, EXPRESSION_STEP, end):
        value = round(127 * (1 - dip * (1 - sin(pi * ((t - start) / length)))))
        if value != last:
            times.append(t)
            bodies.append(text[value])
            last = value


def _emit_envelope(events, start, end, shape, text, release_value):
    """Samples an envelope into events whose bodies `text` gives by value: an
    attack from `first` to `peak`, a decay to `sustain`, then a hold. Sends
    `release_value` at the end unless it is None."""
    first, peak, sustain, attack, decay = shape
    start, end = quantise(start), quantise(end)
    if end <= start:
        return False
    last = int(round(first if attack > 0 else (peak if decay > 0 else sustain)))
    events.times[SETUP].append(start)
    events.bodies[SETUP].append(text[last])
    stop = min(end, quantise(start + attack + decay + CONTOUR_STEP))
    times, bodies = events.times[FOLLOW], events.bodies[FOLLOW]
    held = attack + decay
    rise, settle, hold = peak - first, sustain - peak, int(round(sustain))
    for t in _contour_samples(events, start, stop):
        since = t - start
        if since < attack:
            value = round(first + rise * since / attack)
        elif since < held:
            value = round(peak + settle * (since - attack) / decay)
        else:
            value = hold
        if value != last:
            times.append(t)
            bodies.append(text[value])
            last = value
    if release_value is not None and last != release_value:
        events.times[SETUP].append(end)
        events.bodies[SETUP].append(text[release_value])
    return True


def _contour_samples(events, start, stop):
    """The sample times of an envelope from `start` below `stop`. A note's
    pressure and timbre sample alike, so the times of the last start are
    kept on `events` and only extended or cut."""
    kept = events.contour_samples
    if kept is None or kept[0] != start:
        kept = events.contour_samples = (start, [], [start])
    _, samples, reached = kept
    if stop > reached[0]:
        sample_times(start, CONTOUR_STEP, stop, samples)
        reached[0] = stop
        return samples
    return samples[:bisect_left(samples, stop)]


def emit_pressure(events, note, expression, attack_ms, decay_ms):
    """Channel pressure that swells with the attack and settles; 0 after the note."""
    peak = min(127, max(1, int(round(note.velocity * (0.7 + 0.3 * expression)))))
    shape = (peak * 0.3, peak, peak * 0.65, attack_ms / 1000.0, decay_ms / 1000.0)
    return _emit_envelope(events, note.start, note.owner_end, shape,
                          events.bodies_of(0xD0 | note.channel, None, "pressure"), 0)


def timbre_audible(amount):
    """Whether the amount moves CC74 at all; at 0 not even the attack brightens."""
    return abs(amount) >= TIMBRE_SILENT


def timbre_shape(amount):
    """(first, peak, sustain) of CC74: a brightening on the attack around a
    level that the amount moves down (-1) or up (+1) from the centre."""
    level = TIMBRE_CENTRE + TIMBRE_SHIFT * amount
    clamp = lambda v: min(max(v, 0.0), 127.0)
    return clamp(level), clamp(level + TIMBRE_BLOOM), clamp(level)


def emit_timbre(events, note, amount, attack_ms, decay_ms):
    first, peak, sustain = timbre_shape(amount)
    shape = (first, peak, sustain, attack_ms / 1000.0, decay_ms / 1000.0)
    return _emit_envelope(events, note.start, note.owner_end, shape,
                          events.bodies_of(0xB0 | note.channel, 74, "timbre"), None)
