"""JSON through the C parts of the json package, used directly: the package
itself loads the regular-expression machinery, which costs the engine more
start-up than any short performance. Reads and writes exactly as
json.loads(text, strict=False) and json.dumps do."""

try:
    from _json import encode_basestring_ascii, make_encoder, make_scanner
except ImportError:   # an interpreter without the C accelerator
    make_scanner = None

WHITESPACE = " \t\n\r"


class _Reading:
    """The settings the scanner reads from a decoder: json.loads(text, strict=False)."""
    strict = False
    object_hook = None
    object_pairs_hook = None
    parse_float = float
    parse_int = int
    parse_constant = {"-Infinity": float("-inf"), "Infinity": float("inf"), "NaN": float("nan")}.__getitem__


_scan = make_scanner(_Reading()) if make_scanner is not None else None


def loads(text):
    """json.loads(text, strict=False) for a str."""
    if _scan is None:
        import json
        return json.loads(text, strict=False)
    if text.startswith("\ufeff"):
        _fail("Unexpected UTF-8 BOM (decode using utf-8-sig)", text, 0)
    start = len(text) - len(text.lstrip(WHITESPACE))
    try:
        value, end = _scan(text, start)
    except StopIteration as e:
        _fail("Expecting value", text, e.value)
    end = len(text) - len(text[end:].lstrip(WHITESPACE))
    if end != len(text):
        _fail("Extra data", text, end)
    return value


def _fail(message, text, position):
    from json.decoder import JSONDecodeError
    raise JSONDecodeError(message, text, position) from None


def _unwritable(value):
    raise TypeError("Object of type %s is not JSON serializable" % value.__class__.__name__)


def dumps(value, compact=False, allow_nan=True):
    """json.dumps(value, allow_nan=allow_nan), with separators=(",", ":") when compact."""
    if _scan is None:
        import json
        return json.dumps(value, separators=(",", ":") if compact else None, allow_nan=allow_nan)
    if isinstance(value, str):
        return encode_basestring_ascii(value)
    item, key = (",", ":") if compact else (", ", ": ")
    # No markers: the engine's values hold no cycles, and looking for them costs a dict entry per list.
    encode = make_encoder(None, _unwritable, encode_basestring_ascii, None, key, item, False, False, allow_nan)
    return "".join(encode(value, 0))
