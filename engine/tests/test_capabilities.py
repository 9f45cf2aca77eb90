"""An instrument performs only what its capabilities in the UI manifest allow,
whatever the request's settings ask for."""

import json
import os
import unittest

from closure.helper import handle
from closure.instruments import CAPABILITIES, CAPABILITY_NAMES
from tests.midi_fixture import TempFiles, envelope, melody
from tests.reply_checks import check_ok_reply

MANIFEST = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                        "processor", "ui_manifest.json")

PITCH = {"bend", "vibrato", "fret_slides", "effect_slides", "fall_off"}
# The capability each kind of pitch-bend event plays; the set-up and the reset after
# a gesture belong to whichever pitch gesture the instrument has.
BEND_KINDS = {"bend": "bend", "slide": "bend", "fret_slide": "fret_slides", "effect_slide": "effect_slides",
              "fall_off": "fall_off", "vibrato": "vibrato", "setup": "pitch", "bend_reset": "pitch"}

# Every setting that asks for a gesture or contour, at full strength.
EVERYTHING = {"pitch_gestures": 1.0, "slides": "even", "fret_slides": True, "effect_slides": True,
              "effect_slide_amount": 0.5, "fall_off": 1.0, "vibrato": "strong", "vibrato_min_ms": 100,
              "allow_grace_notes": True, "mpe_timbre": True, "mpe_timbre_amount": 0.5,
              "pressure_envelope": "custom", "use_cc11": True}


def phrases():
    """Single-line phrases at 120 BPM: steps to slide across, a leap past the
    octave, a long note for vibrato and fall-off, then a rest."""
    notes, tick = [], 0
    for base in (60, 64, 57, 62, 59, 65, 60, 63, 58, 61, 66, 56):
        for step, length in ((0, 240), (2, 240), (4, 240), (23, 240), (21, 720)):
            notes.append((tick, length, base + step, 90))
            tick += length
        tick += 480
    return notes


def manifest_capabilities():
    with open(MANIFEST, encoding="utf-8") as f:
        instruments = json.load(f)["instruments"]
    return {name: {c for c, on in entry["capabilities"].items() if on} for name, entry in instruments.items()}


def capabilities_played(reply):
    played = set()
    for e in reply["events"]:
        status, data = e["b"][0] >> 4, e["b"]
        if status == 0xE:
            played.add(BEND_KINDS.get(e["k"], "unknown bend " + e["k"]))
        elif status in (0xA, 0xD):
            played.add("pressure")
        elif status == 0xB and data[1] == 74:
            played.add("timbre")
        elif e["k"] in ("grace_on", "grace_off"):
            played.add("grace_notes")
    return played


class Capabilities(unittest.TestCase):
    def test_the_engine_knows_each_instrument_as_the_manifest_gives_it(self):
        manifest = manifest_capabilities()
        self.assertEqual({name: set(can) for name, can in CAPABILITIES.items()}, manifest)
        with open(MANIFEST, encoding="utf-8") as f:
            named = {c for entry in json.load(f)["instruments"].values() for c in entry["capabilities"]}
        self.assertEqual(set(CAPABILITY_NAMES), named, "a capability the engine does not follow")

    def test_each_instrument_plays_what_it_can_and_nothing_else(self):
        files = TempFiles()
        self.addCleanup(files.cleanup)
        source = phrases()
        midi = files.write("phrases.mid", melody(source))
        for instrument, can in sorted(manifest_capabilities().items()):
            for output in ("standard", "mpe"):
                with self.subTest(instrument=instrument, output=output):
                    # The request's own vibrato depth asks for vibrato too.
                    reply = handle(envelope(midi, output, instrument, EVERYTHING, vibrato_target=1.0))
                    check_ok_reply(self, reply, len(source), output == "mpe")
                    expected = set(can)
                    if output == "standard":
                        expected.discard("timbre")
                    if instrument == "piano":
                        # A keyboard part is played as written: it takes no grace notes.
                        expected.discard("grace_notes")
                    if expected & PITCH:
                        expected.add("pitch")
                    self.assertEqual(capabilities_played(reply), expected)
                    self.assertEqual(reply["host_modulation_permitted"], "timbre" in expected)


if __name__ == "__main__":
    unittest.main()
