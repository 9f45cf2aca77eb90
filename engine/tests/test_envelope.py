import json
import unittest

from closure.helper import handle
from tests.midi_fixture import TempFiles, envelope, melody, smf, track


def replace(data, **changes):
    root = json.loads(data)
    for path, value in changes.items():
        target = root
        keys = path.split("__")
        for key in keys[:-1]:
            target = target[key]
        if value is KeyError:
            del target[keys[-1]]
        else:
            target[keys[-1]] = value
    return json.dumps(root).encode()


class ErrorReplies(unittest.TestCase):
    def setUp(self):
        self.files = TempFiles()
        self.addCleanup(self.files.cleanup)
        self.good = envelope(self.files.write("a.mid", melody([(0, 480, 60, 90)])))

    def test_each_bad_request_answers_the_error_shape(self):
        cases = {
            "not JSON": (b"{oops", "BAD_REQUEST", "not valid JSON"),
            "not UTF-8": (b'{"midi_path":"\xff"}', "BAD_REQUEST", "UTF-8"),
            "an array": (b"[1]", "BAD_REQUEST", "not a JSON object"),
            "no midi_path": (replace(self.good, midi_path=KeyError), "BAD_REQUEST", '"midi_path"'),
            "no request": (replace(self.good, request=KeyError), "BAD_REQUEST", '"request"'),
            "protocol 2": (replace(self.good, protocol_version=2), "UNSUPPORTED_PROTOCOL", "protocol_version 2"),
            "protocol as text": (replace(self.good, protocol_version="1"), "UNSUPPORTED_PROTOCOL", '"1"'),
            "another op": (replace(self.good, op="render"), "BAD_REQUEST", "unsupported op"),
            "no overrides": (replace(self.good, request__overrides=KeyError), "BAD_REQUEST", '"overrides"'),
            "no instrument": (replace(self.good, request__instrument=KeyError), "BAD_REQUEST", '"instrument"'),
            "unknown output": (replace(self.good, request__output="surround"), "BAD_REQUEST", "surround"),
            "seed as text": (replace(self.good, request__seed="x"), "BAD_REQUEST", '"seed"'),
            "missing MIDI file": (replace(self.good, midi_path=self.files.path + "/gone.mid"),
                                  "MIDI_UNREADABLE", "could not be opened"),
            "NUL in the path": (replace(self.good, midi_path="/tmp/a\u0000b.mid"), "MIDI_UNREADABLE", "NUL"),
            "not a MIDI file": (replace(self.good, midi_path=self.files.write("b.mid", b"hello")),
                                "MIDI_UNREADABLE", "MThd"),
            "no notes": (replace(self.good, midi_path=self.files.write("c.mid", smf(0, 480, [track([])]))),
                         "NO_NOTES", "no notes"),
        }
        for name, (data, code, text) in cases.items():
            with self.subTest(name):
                reply = handle(data)
                self.assertEqual(set(reply), {"status", "code", "message"})
                self.assertEqual(reply["status"], "error")
                self.assertEqual(reply["code"], code)
                self.assertIn(text, reply["message"])

    def test_the_good_envelope_is_accepted(self):
        self.assertEqual(handle(self.good)["status"], "ok")


if __name__ == "__main__":
    unittest.main()
