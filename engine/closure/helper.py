"""One Perform request: envelope in, one JSON reply out."""

import os
import sys
from _operator import attrgetter   # operator's C half, without loading the module

from . import jsontext as json
from . import performer
from .events import round_micro
from .diagnostics import Diagnostics
from .envelope import MAX_ENVELOPE_BYTES, RequestError, parse_envelope
from .reply import UnwritableReply, error_reply, error_reply_text, ok_reply_parts
from .settings import resolve_settings
from .smf import MidiFileError, read_midi_file

ENGINE_NAME = "tarnwell-standin"
ENGINE_VERSION = "1"
NOTE_NAMES = ("C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B")


def note_name(number):
    return "%s%d" % (NOTE_NAMES[number % 12], number // 12 - 1)


def reply_parts(data):
    """The reply to the envelope bytes `data` as texts that make one line of
    JSON together, and the exit code; never raises."""
    try:
        return ok_reply_parts(*_perform(parse_envelope(data))), 0
    except RequestError as e:
        reply = error_reply(e.code, e.message)
    except MidiFileError as e:
        reply = error_reply("MIDI_UNREADABLE", str(e))
    except UnwritableReply:
        # Written with the default separators, and still exit code 0, as the engine always has.
        return [json.dumps(error_reply("ENGINE_FAILURE", "the performance held a value JSON cannot carry"))], 0
    except Exception as e:  # the reply must stay one JSON object whatever happens
        reply = error_reply("ENGINE_FAILURE", "the performance engine failed (%s)" % type(e).__name__)
    return [error_reply_text(reply)], 1


def handle(data):
    """The reply to the envelope bytes `data` as the processor reads it."""
    return json.loads("".join(reply_parts(data)[0]))


def _perform(request):
    source = read_midi_file(request.midi_path, request.track, request.tempo)
    if not source.notes:
        raise RequestError("NO_NOTES", "the source carries no notes")

    diagnostics = Diagnostics()
    settings = resolve_settings(request, diagnostics)
    result = performer.perform(source, request, settings, diagnostics)

    first = result.first_note_seconds
    source_notes = [[round_micro(n.start - first), round_micro(n.end - first), n.note, n.velocity, n.channel]
                    for n in source.notes]
    capture = {
        "describe": _describe(source, request),
        "note_count": len(source.notes),
        "source_notes": source_notes,
    }
    provenance = {
        "engine": ENGINE_NAME,
        "engine_version": ENGINE_VERSION,
        "host_module": os.path.abspath(performer.__file__),
        "request_id": request.request_id,
        "seed": settings.seed,
    }
    return result.times, result.bodies, capture, provenance, diagnostics.entries, result.timbre_modulable


def _describe(source, request):
    notes = source.notes
    span = max(map(attrgetter("end"), notes)) - min(map(attrgetter("start"), notes))
    low = min(map(attrgetter("note"), notes))
    high = max(map(attrgetter("note"), notes))
    return "%d notes over %.2f s, %s to %s; %s as %s, %s output" % (
        len(notes), span, note_name(low), note_name(high), request.instrument, request.player, request.output)


def main(stdin=None, stdout=None):
    stdin = stdin or sys.stdin.buffer
    stdout = stdout or sys.stdout
    parts, code = reply_parts(stdin.read(MAX_ENVELOPE_BYTES + 1))
    for part in parts:
        stdout.write(part)
    stdout.write("\n")
    stdout.flush()
    return code
