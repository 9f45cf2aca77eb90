import random
import unittest
from unittest import mock

from closure import performer
from closure import plan as planning
from closure.diagnostics import Diagnostics
from closure.envelope import Request
from closure.settings import resolve_settings
from closure.smf import Note, SourceMidi


class CountedNote(planning.PlannedNote):
    """A planned note that counts every read of its attributes."""

    reads = 0

    def __getattribute__(self, name):
        CountedNote.reads += 1
        return object.__getattribute__(self, name)


class CountedPlan(list):
    """The note plan, counting every note it hands out by iteration, index or slice."""

    handed = 0

    def __iter__(self):
        for n in list.__iter__(self):
            CountedPlan.handed += 1
            yield n

    def __reversed__(self):
        for n in list.__reversed__(self):
            CountedPlan.handed += 1
            yield n

    def __getitem__(self, key):
        found = list.__getitem__(self, key)
        CountedPlan.handed += len(found) if isinstance(key, slice) else 1
        return found


def counted_rebase(rebase):
    def wrapped(notes):
        first, plan = rebase(notes)
        return first, CountedPlan(plan)
    return wrapped


def line(count):
    """A single line, each note just touching the next."""
    return [Note(i * 0.25, i * 0.25 + 0.26, 48 + (i * 7) % 36, 90, 0) for i in range(count)]


def cluster(count):
    """Long notes entering every 0.1 s: twenty sound at once, beyond the fifteen MPE voices."""
    return [Note(i * 0.1, i * 0.1 + 2.0, 40 + i % 48, 90, i % 2) for i in range(count)]


def chords(count):
    """Twenty-note chords, one a second: five notes of each find no free MPE voice."""
    return [Note(float(i // 20), i // 20 + 0.9, 40 + i % 20, 90, 0) for i in range(count)]


def work(notes, output, instrument="synth_lead"):
    """Note reads and plan hand-outs of one whole performance of `notes`."""
    request = Request(midi_path="x.mid", instrument=instrument, output=output, player="fusion_lead",
                      overrides={"allow_grace_notes": True, "legato": 1.0})
    diagnostics = Diagnostics()
    settings = resolve_settings(request, diagnostics)
    CountedNote.reads = CountedPlan.handed = 0
    with mock.patch.object(planning, "PlannedNote", CountedNote), \
            mock.patch.object(planning, "rebase", counted_rebase(planning.rebase)):
        performer.perform(SourceMidi(1, 480, 1, notes), request, settings, diagnostics)
    return CountedNote.reads + CountedPlan.handed


class Scaling(unittest.TestCase):
    # Four times the notes must cost about four times the work: anything that
    # walks the rest of the plan for each note grows sixteen-fold.
    def test_work_grows_linearly_with_the_note_count(self):
        for shape in (line, cluster, chords):
            for output, instrument in (("standard", "synth_lead"), ("mpe", "synth_lead"), ("standard", "piano")):
                with self.subTest(shape=shape.__name__, output=output, instrument=instrument):
                    small = work(shape(300), output, instrument)
                    large = work(shape(1200), output, instrument)
                    self.assertLess(large, 4.5 * small, (small, large))


class Solo(unittest.TestCase):
    def test_solo_marks_match_the_pairwise_overlap(self):
        rng = random.Random(11)
        for trial in range(400):
            plan = []
            for _ in range(rng.randint(1, 10)):
                start = rng.choice((0.0, 0.5, 1.0, 1.02)) + rng.choice((0.0, 0.01, 0.3)) * rng.random()
                length = rng.choice((0.0, 0.02, 0.03, 0.04, 0.5, 2.0)) * rng.random() * 2
                plan.append(planning.PlannedNote(start, start + length, rng.randint(40, 80), 90))
            plan.sort(key=lambda n: (n.start, n.note))
            planning.mark_solo(plan)

            def overlap(a, b):
                return min(a.end, b.end) - max(a.start, b.start)

            expected = [all(overlap(a, b) <= planning.SOLO_TOLERANCE for b in plan if b is not a) for a in plan]
            with self.subTest(trial=trial):
                self.assertEqual([n.solo for n in plan], expected,
                                 [(n.start, n.end) for n in plan])


if __name__ == "__main__":
    unittest.main()
