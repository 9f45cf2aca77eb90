"""Reads and checks the Perform envelope."""

import math

from . import jsontext as json

PROTOCOL_VERSION = 1
MAX_ENVELOPE_BYTES = 1024 * 1024
OUTPUT_MODES = ("standard", "mpe")


class RequestError(Exception):
    """A request the engine refuses; `code` and the text go into the error reply."""

    def __init__(self, code, message):
        super().__init__(message)
        self.code = code
        self.message = message


class Request:
    __slots__ = ("midi_path", "instrument", "output", "player", "overrides", "request_id", "seed", "mpe_bend_range",
                 "bend_rate", "fuse_arrivals", "tempo", "track", "vibrato_target")

    def __init__(self, midi_path, instrument, output, player, overrides=None, request_id="", seed=0,
                 mpe_bend_range=48, bend_rate=100.0, fuse_arrivals=False, tempo=None, track=0, vibrato_target=None):
        self.midi_path = midi_path
        self.instrument = instrument
        self.output = output
        self.player = player
        self.overrides = {} if overrides is None else overrides
        self.request_id = request_id
        self.seed = seed
        self.mpe_bend_range = mpe_bend_range
        self.bend_rate = bend_rate
        self.fuse_arrivals = fuse_arrivals
        self.tempo = tempo
        self.track = track
        self.vibrato_target = vibrato_target


def _bad(message):
    return RequestError("BAD_REQUEST", message)


def _is_int(value):
    return isinstance(value, int) and not isinstance(value, bool)


def _is_number(value):
    return (_is_int(value) or isinstance(value, float)) and math.isfinite(value)


def _required(obj, key, where, check, kind):
    if key not in obj:
        raise _bad('the %s has no "%s"' % (where, key))
    value = obj[key]
    if not check(value):
        raise _bad('"%s" in the %s must be %s' % (key, where, kind))
    return value


def _optional(obj, key, default, check, kind):
    if key not in obj:
        return default
    value = obj[key]
    if not check(value):
        raise _bad('"%s" in the request must be %s' % (key, kind))
    return value


def parse_envelope(data):
    """Parses the envelope bytes into a Request or raises RequestError.

    Control characters inside strings are accepted as they stand, because the
    processor writes the source path without escaping them.
    """
    if len(data) > MAX_ENVELOPE_BYTES:
        raise _bad("the envelope is larger than 1 MiB")
    try:
        # As the utf-8-sig codec reads it, without loading that codec.
        text = (data[3:] if data.startswith(b"\xef\xbb\xbf") else data).decode("utf-8")
    except UnicodeDecodeError:
        raise _bad("the envelope is not UTF-8 text") from None
    try:
        root = json.loads(text)
    except (ValueError, RecursionError) as e:
        raise _bad("the envelope is not valid JSON: %s" % e) from None
    if not isinstance(root, dict):
        raise _bad("the envelope is not a JSON object")

    for key in ("midi_path", "op", "protocol_version", "request"):
        if key not in root:
            raise _bad('the envelope has no "%s"' % key)

    version = root["protocol_version"]
    if not _is_int(version) or version != PROTOCOL_VERSION:
        raise RequestError("UNSUPPORTED_PROTOCOL",
                           "protocol_version %s is not supported (this engine speaks %d)"
                           % (json.dumps(version), PROTOCOL_VERSION))
    if root["op"] != "perform":
        raise _bad("unsupported op: %s" % json.dumps(root["op"]))

    midi_path = _required(root, "midi_path", "envelope", lambda v: isinstance(v, str) and v != "",
                          "a non-empty text")
    request_id = root.get("request_id", "")
    if not isinstance(request_id, str):
        raise _bad('"request_id" in the envelope must be a text')

    body = root["request"]
    if not isinstance(body, dict):
        raise _bad('"request" in the envelope must be an object')

    text_value = lambda v: isinstance(v, str)
    output = _required(body, "output", "request", text_value, "a text")
    if output not in OUTPUT_MODES:
        raise _bad("unknown output mode: %s" % json.dumps(output))

    return Request(
        midi_path=midi_path,
        request_id=request_id,
        instrument=_required(body, "instrument", "request", text_value, "a text"),
        output=output,
        player=_required(body, "player", "request", text_value, "a text"),
        overrides=_required(body, "overrides", "request", lambda v: isinstance(v, dict), "an object"),
        seed=_optional(body, "seed", 0, _is_int, "an integer"),
        mpe_bend_range=_optional(body, "mpe_bend_range", 48, _is_int, "an integer"),
        bend_rate=float(_optional(body, "bend_rate", 100.0, lambda v: _is_number(v) and v > 0,
                                  "a positive number")),
        fuse_arrivals=_optional(body, "fuse_arrivals", False, lambda v: isinstance(v, bool), "true or false"),
        tempo=_optional(body, "tempo", None, lambda v: v is None or (_is_number(v) and v > 0),
                        "null or a positive number"),
        track=_optional(body, "track", 0, lambda v: _is_int(v) and v >= 0, "a whole number from 0"),
        vibrato_target=_optional(body, "vibrato_target", None, lambda v: v is None or _is_number(v),
                                 "null or a number"),
    )
