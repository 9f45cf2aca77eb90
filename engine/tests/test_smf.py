import unittest

from closure.smf import MidiFileError, parse_midi_bytes, read_midi_file
from tests.midi_fixture import TempFiles, smf, tempo_meta, track


def notes_of(data, **kwargs):
    return [(round(n.start, 6), round(n.end, 6), n.note, n.velocity, n.channel)
            for n in parse_midi_bytes(data, **kwargs).notes]


class ReadsNotes(unittest.TestCase):
    def test_files_and_their_notes(self):
        cases = {
            "format 0, running status, note-on 0 as release": (
                smf(0, 480, [track([(0, [0x91, 60, 100]), (480, [62, 90]), (0, [60, 0]), (240, [62, 0])])]),
                {}, [(0.0, 0.5, 60, 100, 1), (0.5, 0.75, 62, 90, 1)]),
            "tempo change in the conductor track": (
                smf(1, 480, [track([(0, tempo_meta(500000)), (960, tempo_meta(1000000))]),
                             track([(0, [0x90, 60, 80]), (960, [0x80, 60, 0]), (0, [0x90, 62, 80]),
                                    (480, [0x80, 62, 0])])]),
                {}, [(0.0, 1.0, 60, 80, 0), (1.0, 2.0, 62, 80, 0)]),
            "sysex, text meta and a foreign chunk are skipped": (
                smf(1, 96, [track([(0, [0xF0, 3, 0x7E, 0x7F, 0xF7]), (0, [0xFF, 0x01, 2, 65, 66]),
                                   (0, [0x90, 64, 70]), (0, [0xF7, 1, 0x01]), (96, [64, 0])])])
                + b"XTRA\x00\x00\x00\x02\x01\x02",
                {}, [(0.0, 0.5, 64, 70, 0)]),
            "SMPTE timing, 25 frames of 40 ticks": (
                smf(0, 0xE728, [track([(0, [0x90, 60, 64]), (500, [0x80, 60, 0])])]),
                {}, [(0.0, 0.5, 60, 64, 0)]),
            "a note never released lasts 0.25 s": (
                smf(0, 480, [track([(480, [0x90, 70, 50])])]), {}, [(0.5, 0.75, 70, 50, 0)]),
            "a fixed tempo replaces the file's": (
                smf(0, 480, [track([(0, tempo_meta(1000000)), (0, [0x90, 60, 64]), (480, [0x80, 60, 0])])]),
                {"bpm": 120.0}, [(0.0, 0.5, 60, 64, 0)]),
            "one track of several": (
                smf(1, 480, [track([(0, [0x90, 48, 64]), (480, [0x80, 48, 0])]),
                             track([(0, [0x90, 72, 64]), (240, [0x80, 72, 0])])]),
                {"track": 2}, [(0.0, 0.25, 72, 64, 0)]),
            "at one tick the first track's messages come first": (
                smf(1, 480, [track([(480, [0x90, 60, 64]), (480, [0x80, 60, 0])]),
                             track([(480, [0x80, 60, 0])])]),
                {}, [(0.5, 0.5, 60, 64, 0)]),
            "repeated key pairs first on, first off": (
                smf(0, 480, [track([(0, [0x90, 60, 10]), (240, [0x90, 60, 20]), (240, [0x80, 60, 0]),
                                    (240, [0x80, 60, 0])])]),
                {}, [(0.0, 0.5, 60, 10, 0), (0.25, 0.75, 60, 20, 0)]),
        }
        for name, (data, kwargs, expected) in cases.items():
            with self.subTest(name):
                self.assertEqual(notes_of(data, **kwargs), expected)

    def test_sustain_pedal_is_kept(self):
        data = smf(0, 480, [track([(0, [0xB0, 64, 127]), (0, [0x90, 60, 64]), (480, [0x80, 60, 0]),
                                   (0, [0xB0, 64, 0])])])
        pedals = parse_midi_bytes(data).pedals
        self.assertEqual([(p.time, p.value) for p in pedals], [(0.0, 127), (0.5, 0)])


class RefusesBrokenFiles(unittest.TestCase):
    def test_each_fault_is_named(self):
        good_track = track([(0, [0x90, 60, 64]), (480, [0x80, 60, 0])])
        cases = {
            "not a MIDI file": (b"RIFF....WAVEfmt ", "no MThd"),
            "format 2": (smf(2, 480, [good_track]), "format 2"),
            "chunk past the end": (smf(0, 480, [good_track])[:-3], "truncated"),
            "data byte without a status": (smf(0, 480, [track([(0, [60, 64])])]), "without a status"),
            "variable-length number of five bytes": (
                smf(0, 480, [b"MTrk\x00\x00\x00\x06\x81\x81\x81\x81\x01\x00"]), "longer than four"),
            "track number beyond the file": (smf(0, 480, [good_track]), "track 3 is not in the MIDI file"),
            "zero time division": (smf(0, 0, [good_track]), "division of 0"),
        }
        for name, (data, expected) in cases.items():
            with self.subTest(name):
                with self.assertRaises(MidiFileError) as raised:
                    parse_midi_bytes(data, track=3 if "beyond" in name else 0)
                self.assertIn(expected, str(raised.exception))

    def test_missing_file_is_a_midi_error(self):
        files = TempFiles()
        self.addCleanup(files.cleanup)
        with self.assertRaises(MidiFileError) as raised:
            read_midi_file(files.path + "/absent.mid")
        self.assertIn("No such file or directory", str(raised.exception))


if __name__ == "__main__":
    unittest.main()
