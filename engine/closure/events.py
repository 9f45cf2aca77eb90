"""The performed event list and its play order.

A performance runs to a hundred thousand events and more, so each event is
kept as its time and the reply text of its bytes and kind, never as an
object: the list is written out as it stands, without a JSON encoder.
"""

# functools' own partial, from its C module: functools itself loads collections, a start-up cost
# every Perform would pay.
from _functools import partial

# At one instant: releases first, then controller set-up for what follows,
# then note-ons, then the expression that runs on inside a note.
RELEASE, SETUP, ONSET, FOLLOW = 0, 1, 2, 3

BEND_CENTRE = 8192


# 2**40 microseconds, twelve days and more: below it, x * 1e6 is off the exact
# product by far less than the margin round_micro leaves around a half.
ROUNDING_LIMIT = 1099511627776.0


def round_micro(x):
    """round(x, 6) for an x of 0 or above, at a fraction of its cost. Rounding x * 1e6
    to a whole number gives the same count of microseconds as round() unless
    the product lies within a hair of a half, where round() itself decides;
    and that count divided by 1e6 is the double nearest to it, as round() gives."""
    y = x * 1e6
    if y < ROUNDING_LIMIT:
        whole = round(y)
        if -0.499 < y - whole < 0.499:
            return whole / 1e6
    return round(x, 6)


def sample_times(start, step, stop, samples=None, k=None):
    """round_micro(start + k * step) for k from 1 (or the `k` given) on while
    below `stop`, appended to `samples`, which may already hold the first of
    them. The rounding is written out here: a call per sample costs more
    than the sample's own work."""
    if samples is None:
        samples = []
    append = samples.append
    if k is None:
        k = len(samples) + 1
    while True:
        x = start + k * step
        y = x * 1e6
        if y < ROUNDING_LIMIT and -0.499 < y - (w := round(y)) < 0.499:
            t = w / 1e6
        else:
            t = round(x, 6)
        if t >= stop:
            return samples
        append(t)
        k += 1


def quantise(seconds):
    """Event times are kept to the microsecond, never before the first note."""
    if seconds > 0.0:
        return round_micro(seconds)
    return round(max(seconds, 0.0), 6)


def quantise_all(values):
    """quantise of each of `values`, with round_micro's rounding written out:
    a call per value costs more than the value's own work."""
    return [w / 1e6 if x > 0.0 and (y := x * 1e6) < ROUNDING_LIMIT and -0.499 < y - (w := round(y)) < 0.499
            else quantise(x) for x in values]


def bend_value(semitones, bend_range):
    value = BEND_CENTRE + int(round(semitones / bend_range * BEND_CENTRE))
    return min(max(value, 0), 16383)


_THREE_BYTES = '"b":[%s,%s,%s],"k":"%s"'


def body(data, kind):
    """The "b" and "k" members of one event as JSON text. Kinds are plain
    ASCII words, which JSON writes as they stand."""
    return '"b":[%s],"k":"%s"' % (",".join(map(str, data)), kind)


class EventList:
    """Events collected in one list per play-order class, each in the order
    added: play order is then a stable sort of them all by time."""

    def __init__(self):
        self.times = ([], [], [], [])
        self.bodies = ([], [], [], [])
        self._caches = {}
        self.contour_samples = None   # see contours._contour_samples

    def add(self, seconds, order, kind, *data):
        self.times[order].append(quantise(seconds))
        self.bodies[order].append(body(data, kind))

    def note_on(self, seconds, channel, note, velocity, kind="note_on"):
        self.times[ONSET].append(quantise(seconds))
        self.bodies[ONSET].append(_THREE_BYTES % (0x90 | channel, note, velocity, kind))

    def note_off(self, seconds, channel, note, kind="note_off"):
        self.times[RELEASE].append(quantise(seconds))
        self.bodies[RELEASE].append(_THREE_BYTES % (0x80 | channel, note, 0, kind))

    def notes(self, plan):
        """note_on and note_off of each planned note in turn, made a list at a time."""
        self.times[ONSET].extend(quantise_all([n.start for n in plan]))
        self.times[RELEASE].extend(quantise_all([n.end for n in plan]))
        self.bodies[ONSET].extend([_THREE_BYTES % (0x90 | n.channel, n.note, n.velocity,
                                                   "grace_on" if n.grace else "note_on") for n in plan])
        self.bodies[RELEASE].extend([_THREE_BYTES % (0x80 | n.channel, n.note, 0,
                                                     "grace_off" if n.grace else "note_off") for n in plan])

    def controller(self, seconds, order, channel, number, value, kind):
        self.times[order].append(quantise(seconds))
        self.bodies[order].append(_THREE_BYTES % (0xB0 | channel, number, value, kind))

    def bend(self, seconds, order, channel, value, kind):
        self.add(seconds, order, kind, 0xE0 | channel, value & 0x7F, value >> 7)

    def pressure(self, seconds, order, channel, value, kind="pressure"):
        self.add(seconds, order, kind, 0xD0 | channel, value)

    def bodies_of(self, status, number, kind):
        """A cache from value to body for the events of one status byte (and
        controller number, unless None) and kind: a stream of samples repeats
        few values, and shares their text. A bend's value is its 14 bits."""
        key = (status, number, kind)
        cache = self._caches.get(key)
        if cache is None:
            cache = self._caches[key] = _BodyCache(status, number, kind)
        return cache

    def in_play_order(self):
        """(times, bodies) in play order: by time, then order class, then as added."""
        times = self.times[0] + self.times[1] + self.times[2] + self.times[3]
        bodies = self.bodies[0] + self.bodies[1] + self.bodies[2] + self.bodies[3]
        # Both sorts are stable and see the same keys, so they move the events
        # alike; the bodies take theirs one by one from the unsorted times.
        bodies.sort(key=partial(next, iter(times)))
        times.sort()
        return times, bodies


class _BodyCache(dict):
    def __init__(self, status, number, kind):
        super().__init__()
        self.head = '"b":[%d,' % status + ("" if number is None else "%d," % number)
        self.tail = '],"k":"%s"' % kind
        self.bend = status & 0xF0 == 0xE0

    def __missing__(self, value):
        data = "%d,%d" % (value & 0x7F, value >> 7) if self.bend else str(value)
        text = self[value] = self.head + data + self.tail
        return text
