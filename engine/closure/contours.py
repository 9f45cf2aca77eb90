"""Controller contours: CC11 expression, channel pressure and CC74 timbre."""

import math

from .events import FOLLOW, SETUP, quantise

EXPRESSION_STEP = 0.05
CONTOUR_STEP = 0.02
EXPRESSION_DIP = 0.45   # how far CC11 falls at the edges of a phrase at expression 1
TIMBRE_CENTRE = 64
TIMBRE_BLOOM = 16    # CC74 steps the attack brightens by
TIMBRE_SHIFT = 47    # CC74 steps the level moves at an amount of 1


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


def _sample_times(start, end, step):
    times = []
    k = 1
    while True:
        t = quantise(start + k * step)
        if t >= end:
            return times
        times.append(t)
        k += 1


def emit_expression(events, channel, start, end, expression, kind="expression"):
    """CC11 arch over [start, end): its first value goes before the onset."""
    start, end = quantise(start), quantise(end)
    length = max(end - start, 1e-9)
    last = arch_value(expression, 0.0)
    events.controller(start, SETUP, channel, 11, last, kind)
    for t in _sample_times(start, end, EXPRESSION_STEP):
        value = arch_value(expression, (t - start) / length)
        if value != last:
            events.controller(t, FOLLOW, channel, 11, value, kind)
            last = value


def envelope_value(t, start, first, peak, sustain, attack, decay):
    """Attack from `first` to `peak`, decay to `sustain`, then hold."""
    since = t - start
    if since < attack:
        return first + (peak - first) * since / attack
    if since < attack + decay:
        return peak + (sustain - peak) * (since - attack) / decay
    return sustain


def _emit_envelope(events, start, end, shape, send, release_value):
    first, peak, sustain, attack, decay = shape
    start, end = quantise(start), quantise(end)
    if end <= start:
        return False
    last = int(round(first if attack > 0 else (peak if decay > 0 else sustain)))
    send(start, SETUP, last)
    stop = min(end, quantise(start + attack + decay + CONTOUR_STEP))
    for t in _sample_times(start, stop, CONTOUR_STEP):
        value = int(round(envelope_value(t, start, first, peak, sustain, attack, decay)))
        if value != last:
            send(t, FOLLOW, value)
            last = value
    if release_value is not None and last != release_value:
        send(end, SETUP, release_value)
    return True


def emit_pressure(events, note, expression, attack_ms, decay_ms):
    """Channel pressure that swells with the attack and settles; 0 after the note."""
    peak = min(127, max(1, int(round(note.velocity * (0.7 + 0.3 * expression)))))
    shape = (peak * 0.3, peak, peak * 0.65, attack_ms / 1000.0, decay_ms / 1000.0)
    return _emit_envelope(events, note.start, note.owner_end, shape,
                          lambda t, order, v: events.pressure(t, order, note.channel, v), 0)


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
                          lambda t, order, v: events.controller(t, order, note.channel, 74, v, "timbre"), None)
