"""The reply text the engine writes by hand against the json package's own."""

import hashlib
import json
import math
import unittest

from closure import jsontext
from closure.events import EventList
from closure.reply import CHUNK, UnwritableReply, ok_reply_parts

CAPTURE = {"describe": "x", "note_count": 1, "source_notes": [[0.0, 0.5, 60, 90, 0]]}
PROVENANCE = {"engine": "e", "seed": 3}


def performed(count):
    events = EventList()
    for i in range(count):
        events.note_on(i * 0.001, i % 16, 60, 90)
        events.bend(i * 0.0005, 3, 1, 8192 + i, "vibrato")
    return events


class ReplyText(unittest.TestCase):
    def test_the_reply_is_what_json_writes_around_every_block_size(self):
        for count in (0, 1, CHUNK // 2 - 1, CHUNK // 2, CHUNK // 2 + 1, CHUNK + 3):
            with self.subTest(events=2 * count):
                times, bodies = performed(count).in_play_order()
                text = "".join(ok_reply_parts(times, bodies, CAPTURE, PROVENANCE, [], True))
                events = [dict([("t", t)] + list(json.loads("{%s}" % b).items())) for t, b in zip(times, bodies)]
                canonical = json.dumps(events, sort_keys=True, separators=(",", ":"))
                provenance = dict(PROVENANCE, events_sha256=hashlib.sha256(canonical.encode()).hexdigest())
                expected = {"status": "ok", "events": events, "host_modulation_permitted": True,
                            "capture": CAPTURE, "provenance": provenance, "diagnostics": []}
                self.assertEqual(text, json.dumps(expected, separators=(",", ":")))

    def test_a_value_json_cannot_carry_is_refused(self):
        times, bodies = performed(3).in_play_order()
        for where in ("time", "capture"):
            with self.subTest(where=where):
                capture = dict(CAPTURE, span=math.inf if where == "capture" else 1.0)
                broken = times[:-1] + [math.nan] if where == "time" else times
                with self.assertRaises(UnwritableReply):
                    ok_reply_parts(broken, bodies, capture, PROVENANCE, [], False)


class JsonText(unittest.TestCase):
    def test_reads_and_writes_as_the_json_package(self):
        values = [{"a": [1, 2.5, -0.0, 1e-07, "\u00e9\n\"", None, True]}, "plain", 3, [], math.inf, math.nan]
        for value in values:
            for compact in (False, True):
                with self.subTest(value=value, compact=compact):
                    self.assertEqual(jsontext.dumps(value, compact=compact),
                                     json.dumps(value, separators=(",", ":") if compact else None))
        self.assertRaises(ValueError, jsontext.dumps, [math.inf], allow_nan=False)

        for text in ('{"a": [1, 2.5e3, "x\ty"]}', ' \n[1]\r\t', "NaN", "{} []", "", "   ", "\ufeff{}", '{"a":',
                     "[" * 100000):
            with self.subTest(text=text[:20]):
                try:
                    expected = json.loads(text, strict=False)
                except (ValueError, RecursionError) as e:
                    with self.assertRaises(type(e)) as caught:
                        jsontext.loads(text)
                    self.assertEqual(str(caught.exception), str(e))
                else:
                    self.assertEqual(repr(jsontext.loads(text)), repr(expected))


if __name__ == "__main__":
    unittest.main()
