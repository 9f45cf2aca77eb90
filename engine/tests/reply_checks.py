"""Invariants every successful reply must hold, shared by the engine's tests."""

import hashlib
import json

DATA_BYTES = {0x8: 2, 0x9: 2, 0xA: 2, 0xB: 2, 0xC: 1, 0xD: 1, 0xE: 2}


def events_sha256(events):
    """The events' digest as the reply defines it, from the parsed events."""
    canonical = json.dumps(events, sort_keys=True, separators=(",", ":"))
    return hashlib.sha256(canonical.encode("utf-8")).hexdigest()


def check_ok_reply(test, reply, source_note_count, mpe):
    test.assertEqual(reply["status"], "ok", reply.get("message"))
    for key in ("events", "capture", "provenance", "diagnostics", "host_modulation_permitted"):
        test.assertIn(key, reply)
    events = reply["events"]
    test.assertTrue(events)

    times = [e["t"] for e in events]
    test.assertEqual(times, sorted(times), "events are not in ascending time")
    test.assertGreaterEqual(min(times), 0.0)

    sounding = {}
    owners = {}
    bends = {}
    for i, e in enumerate(events):
        data = e["b"]
        test.assertIsInstance(e["k"], str)
        test.assertGreaterEqual(data[0], 0x80, "event %d has no status byte" % i)
        test.assertEqual(len(data), 1 + DATA_BYTES[data[0] >> 4], "event %d: %r" % (i, data))
        test.assertTrue(all(0 <= b < 0x80 for b in data[1:]), "event %d: %r" % (i, data))
        status, channel = data[0] >> 4, data[0] & 0x0F
        if status == 0x9 and data[2] > 0:
            key = (channel, data[1])
            test.assertEqual(sounding.get(key, 0), 0, "event %d sounds a key that already sounds" % i)
            sounding[key] = 1
            if mpe:
                test.assertIn(channel, range(1, 16), "MPE note outside channels 2-16")
                test.assertNotIn(channel, owners, "two MPE notes share channel %d" % (channel + 1))
                owners[channel] = data[1]
        elif status == 0x8 or status == 0x9:
            key = (channel, data[1])
            test.assertEqual(sounding.get(key, 0), 1, "event %d releases a silent key" % i)
            sounding[key] = 0
            owners.pop(channel, None)
        elif status == 0xE:
            bends[channel] = data[1] | (data[2] << 7)
    test.assertFalse([k for k, v in sounding.items() if v], "notes left sounding")
    test.assertFalse({c: v for c, v in bends.items() if v != 8192}, "bends left off centre")

    capture = reply["capture"]
    test.assertEqual(capture["note_count"], source_note_count)
    test.assertEqual(len(capture["source_notes"]), source_note_count)
    test.assertTrue(all(len(n) == 5 for n in capture["source_notes"]))
    test.assertIsInstance(capture["describe"], str)

    provenance = reply["provenance"]
    test.assertEqual(provenance["events_sha256"], events_sha256(events))
    test.assertTrue(provenance["host_module"])
    for d in reply["diagnostics"]:
        test.assertTrue(d["kind"] and d["text"])


def channel_messages(reply, status):
    return [e for e in reply["events"] if e["b"][0] >> 4 == status]


def controllers(reply, number):
    return [e for e in channel_messages(reply, 0xB) if e["b"][1] == number]


def notes(reply):
    """(start, end, channel, note, velocity) of every note in the reply."""
    open_notes, result = {}, []
    for e in reply["events"]:
        data = e["b"]
        key = (data[0] & 0x0F, data[1] if len(data) > 1 else 0)
        if data[0] >> 4 == 0x9 and data[2] > 0:
            open_notes[key] = (e["t"], data[2])
        elif data[0] >> 4 in (0x8, 0x9) and key in open_notes:
            start, velocity = open_notes.pop(key)
            result.append((start, e["t"], key[0], key[1], velocity))
    return sorted(result)


def diagnostic_kinds(reply):
    return [d["kind"] for d in reply["diagnostics"]]
