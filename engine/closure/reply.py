"""The reply objects the processor reads."""

import hashlib
import json


def events_sha256(events):
    """Hex SHA-256 of the events' canonical JSON.

    Canonical means json.dumps(events, sort_keys=True, separators=(",", ":"))
    with Python's default ASCII escaping, encoded as UTF-8.
    """
    canonical = json.dumps(events, sort_keys=True, separators=(",", ":"))
    return hashlib.sha256(canonical.encode("utf-8")).hexdigest()


def error_reply(code, message):
    return {"status": "error", "code": code, "message": message}


def ok_reply(events, capture, provenance, diagnostics, host_modulation_permitted):
    provenance = dict(provenance)
    provenance["events_sha256"] = events_sha256(events)
    return {
        "status": "ok",
        "events": events,
        "host_modulation_permitted": host_modulation_permitted,
        "capture": capture,
        "provenance": provenance,
        "diagnostics": diagnostics,
    }
