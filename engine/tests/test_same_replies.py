"""The engine's replies, byte for byte, against digests recorded from an
earlier build of the engine on a table of phrases and settings.

The engine is rewritten for speed from time to time; a performance must not
change with it. When a change to the performance is meant, rerecord with
    /usr/bin/python3 -B -m tests.test_same_replies --record
from the engine folder and say in the commit which replies changed and why.
"""

import hashlib
import io
import json
import os
import sys
import unittest

from closure import performer
from closure.helper import main
from tests.midi_fixture import DENSE_TEMPO, TempFiles, dense_piano, envelope, melody

RECORD = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "same_replies.json")

PHRASE = [(0, 240, 60, 90), (240, 240, 62, 80), (480, 960, 64, 100), (1440, 240, 67, 70),
          (1680, 1440, 65, 110), (3600, 480, 60, 90), (3600, 480, 64, 90), (3600, 480, 67, 90)]
# One line: steps and leaps past an octave, notes from 60 ms to 1.5 s, rests that end phrases.
LINE = [(0, 120, 64, 90), (120, 60, 65, 70), (180, 700, 69, 100), (900, 240, 55, 80), (1140, 1440, 56, 95),
        (2880, 240, 70, 60), (3120, 240, 68, 85), (3360, 900, 67, 127), (4800, 50, 72, 40),
        (4850, 960, 71, 100), (6200, 480, 59, 75), (6680, 30, 60, 90), (6710, 1200, 62, 88)]
CLUSTER = [(0, 960, 40 + i, 80) for i in range(20)] + [(480, 480, 30 + i, 70) for i in range(4)]
CHANNELS = ([(s, l, n, v, 1 if s >= 3600 and n != 60 else 0) for s, l, n, v in PHRASE]
            + [(3600, 480, 64, 90, 2), (3840, 480, 60, 80, 3)])
CHANNEL_PEDALS = [(100, 127, 0), (1500, 127, 1), (2000, 0, 0), (3000, 0, 1), (3500, 90, 2)]

EVERYTHING = {"allow_grace_notes": True, "fall_off": 1.0, "effect_slides": True, "effect_slide_amount": 1.0,
              "legato": 1.0, "pitch_gestures": 1.0, "timing_jitter": 200, "velocity_variance": 64,
              "vibrato": "strong", "vibrato_min_ms": 100, "mpe_timbre_amount": 0.7}
CUSTOM_CONTOURS = {"pressure_envelope": "custom", "pressure_attack": 400, "pressure_decay": 900,
                   "mpe_timbre_attack": 60, "mpe_timbre_decay": 2000, "mpe_timbre_amount": -1.0,
                   "expression": "high", "vibrato_rate": 2.0, "vibrato_onset": 0.25}

# name: (source, output, instrument, overrides, other request fields)
CASES = {
    "phrase standard": ("phrase", "standard", "synth_lead", {}, {}),
    "phrase mpe": ("phrase", "mpe", "synth_lead", {}, {}),
    "phrase mpe everything": ("phrase", "mpe", "violin", EVERYTHING, {"seed": 11}),
    "phrase standard everything": ("phrase", "standard", "saxophone", EVERYTHING, {"seed": 11}),
    "line standard": ("line", "standard", "trumpet", {"slides": "slide"}, {"seed": 3}),
    "line mpe fret slides": ("line", "mpe", "guitar_lead", dict(EVERYTHING, fret_slides=True, slides=1.0),
                             {"mpe_bend_range": 12, "bend_rate": 500.0}),
    "line mpe falls up, slow bends": ("line", "mpe", "flute",
                                      {"fall_off": 1.0, "fall_off_semitones": 30, "pitch_gestures": 1.0},
                                      {"bend_rate": 3.0, "seed": -5}),
    "line mpe custom contours": ("line", "mpe", "harmonica", CUSTOM_CONTOURS, {"vibrato_target": 1.5}),
    "line standard no cc11, no vibrato": ("line", "standard", "synth_lead",
                                          {"use_cc11": False, "vibrato": "none", "bend_depth": "shipped"}, {}),
    "line mpe tempo and fused": ("line", "mpe", "synth_lead", {"mpe_timbre": False},
                                 {"tempo": 93.5, "fuse_arrivals": True, "seed": 2 ** 40}),
    "cluster mpe": ("cluster", "mpe", "synth_lead", {"velocity_variance": 0, "timing_jitter": 0}, {}),
    "cluster standard": ("cluster", "standard", "synth_lead", {}, {}),
    "channels standard piano": ("channels", "standard", "piano", {}, {}),
    "channels mpe piano": ("channels", "mpe", "piano", {"vibrato": "strong", "mpe_timbre": True}, {}),
    "channels track 2": ("channels", "mpe", "synth_lead", {}, {"track": 2}),
    "dense standard": ("dense", "standard", "synth_lead", {}, {}),
    "dense mpe": ("dense", "mpe", "synth_lead", {}, {}),
    "dense mpe everything": ("dense", "mpe", "violin", EVERYTHING, {"seed": 99}),
    "dense piano": ("dense", "standard", "piano", {}, {}),
    "dense piano mpe": ("dense", "mpe", "piano", {}, {}),
    "no notes": ("empty", "mpe", "synth_lead", {}, {}),
    "missing file": ("missing", "mpe", "synth_lead", {}, {}),
    "odd settings": ("phrase", "mpe", "synth_lead",
                     {"vibrato": 7, "legato": "x", "mpe_bend_range": 200, "seed": "9", "slides": "bend"}, {}),
}

# Envelopes the engine refuses, for the texts of its refusals.
RAW = {
    "not json": b"{perform",
    "nothing": b"",
    "only spaces": b" \n\t",
    "extra data": b"{} []",
    "two byte order marks": b"\xef\xbb\xbf\xef\xbb\xbf{}",
    "not an object": b"[1, 2.5]",
    "version NaN": b'{"midi_path":"x","op":"perform","protocol_version":NaN,"request":{}}',
    "op an object": b'{"midi_path":"x","op":{"a":[1,2.5,"\\u00e9",null]},"protocol_version":1,"request":{}}',
    "unknown output": b'{"midi_path":"x","op":"perform","protocol_version":1,"request":{"output":"mp\xc3\xa9"}}',
    "raw line break in the path": b'{"midi_path":"a\nb.mid","op":"perform","protocol_version":1,"request":'
                                  b'{"output":"mpe","instrument":"violin","player":"p","overrides":{}}}',
}


def sources(files):
    dense, pedals = dense_piano(300)
    two_tracks = melody(CHANNELS, pedals=CHANNEL_PEDALS)
    return {
        "phrase": files.write("phrase.mid", melody(PHRASE)),
        "line": files.write("line.mid", melody(LINE, tempo=600000)),
        "cluster": files.write("cluster.mid", melody(CLUSTER)),
        "channels": files.write("channels.mid", two_tracks),
        "dense": files.write("dense.mid", melody(dense, pedals=pedals, tempo=DENSE_TEMPO)),
        "empty": files.write("empty.mid", melody([])),
        "missing": os.path.join(files.path, "missing.mid"),
    }


def reply_text(data):
    """What the engine writes for the envelope bytes, its exit code first,
    with the engine's own location taken out."""
    out = io.StringIO()
    code = main(io.BytesIO(data), out)
    module = json.dumps(os.path.abspath(performer.__file__))
    return "%d %s" % (code, out.getvalue().replace(module, '"<module>"'))


def digest(text):
    return {"sha256": hashlib.sha256(text.encode("utf-8")).hexdigest(), "chars": len(text)}


def digests():
    files = TempFiles()
    try:
        paths = sources(files)
        result = {}
        for name, (source, output, instrument, overrides, extra) in CASES.items():
            data = envelope(paths[source], output, instrument, overrides, **extra)
            result[name] = digest(reply_text(data))
        for name, data in RAW.items():
            result[name] = digest(reply_text(data))
        return result
    finally:
        files.cleanup()


class SameReplies(unittest.TestCase):
    def test_every_reply_is_the_recorded_one(self):
        with open(RECORD, encoding="utf-8") as f:
            recorded = json.load(f)
        now = digests()
        self.assertEqual(sorted(now), sorted(recorded))
        for name in recorded:
            with self.subTest(case=name):
                self.assertEqual(now[name], recorded[name])


if __name__ == "__main__" and "--record" in sys.argv:
    with open(RECORD, "w", encoding="utf-8") as f:
        json.dump(digests(), f, indent=1, sort_keys=True)
        f.write("\n")
