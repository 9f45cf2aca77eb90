"""The reply the processor reads, as JSON text."""

from itertools import accumulate, compress
from _operator import ne   # operator's C half, without loading the module

from . import jsontext as json

try:
    from _sha256 import sha256 as _builtin_sha256
except ImportError:   # interpreters that name their built-in hashes otherwise
    _builtin_sha256 = None

CHUNK = 4096   # events written per block
# From about this many events, loading OpenSSL's faster hash pays for itself.
OPENSSL_HASH_EVENTS = 20000


class UnwritableReply(Exception):
    """The performance holds a value JSON cannot carry (an infinite or NaN number)."""


def error_reply(code, message):
    return {"status": "error", "code": code, "message": message}


def ok_reply_parts(times, bodies, capture, provenance, diagnostics, host_modulation_permitted):
    """The whole reply as texts to write one after the other; the events are
    `times` and `bodies` in play order (EventList.in_play_order).

    provenance gains "events_sha256": the hex SHA-256 of the events' canonical
    JSON, which is the json package's json.dumps(events, sort_keys=True, separators=(",", ":"))
    with Python's default ASCII escaping, encoded as UTF-8. A body holds an
    event's "b" and "k" members in that order, so the canonical form puts the
    time after it and the reply before it. Both are joined from lists of
    pieces a block of events at a time, which keeps the working memory small.
    """
    digest = _sha256_for(len(times))
    parts = ['{"status":"ok","events":[']
    if not times:
        digest.update(b"[]")
        parts.append("]")
    canonical = [None, ',"t":', None, "},{"] * CHUNK
    reply = [None, ",", None, '},{"t":'] * CHUNK
    opening = ("[{", '{"t":')
    for first in range(0, len(times), CHUNK):
        block = times[first:first + CHUNK]
        texts = _time_texts(block)
        if first + CHUNK >= len(times):
            canonical, reply = canonical[:4 * len(block)], reply[:4 * len(block)]
            canonical[-1] = reply[-1] = "}]"
        canonical[0::4] = reply[2::4] = bodies[first:first + CHUNK]
        canonical[2::4] = reply[0::4] = texts
        digest.update((opening[0] + "".join(canonical)).encode("utf-8"))
        parts.append(opening[1] + "".join(reply))
        opening = ("", "")

    provenance = dict(provenance)
    provenance["events_sha256"] = digest.hexdigest()
    rest = {
        "host_modulation_permitted": host_modulation_permitted,
        "capture": capture,
        "provenance": provenance,
        "diagnostics": diagnostics,
    }
    try:
        tail = json.dumps(rest, compact=True, allow_nan=False)
    except ValueError:
        raise UnwritableReply() from None
    parts.append("," + tail[1:])
    return parts


def _time_texts(block):
    """JSON's own text of each of the sorted times in `block`. Many events
    share a time, and writing a float is costly: past the first zero (which
    may be written -0.0 beside an equal 0.0) each run of one time is written
    once. Equal times sit side by side, so a run starts where a time differs
    from the one before, and the count of such starts so far numbers it."""
    try:
        if block[0] > 0.0:
            starts = list(map(ne, block[1:], block[:-1]))
            distinct = [block[0]]
            distinct += compress(block[1:], starts)
            texts = json.dumps(distinct, compact=True, allow_nan=False)[1:-1].split(",")
            return list(map(texts.__getitem__, accumulate(starts, initial=0)))
        # JSON's own text of all the times at once, instead of a repr per event.
        return json.dumps(block, compact=True, allow_nan=False)[1:-1].split(",")
    except ValueError:
        raise UnwritableReply() from None


def _sha256_for(event_count):
    if _builtin_sha256 is not None and event_count < OPENSSL_HASH_EVENTS:
        return _builtin_sha256()
    from hashlib import sha256
    return sha256()


def error_reply_text(reply):
    return json.dumps(reply, compact=True, allow_nan=False)
