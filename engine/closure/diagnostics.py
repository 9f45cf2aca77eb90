"""The engine's remarks on settings it adjusted or could not apply."""


class Diagnostics:
    def __init__(self):
        self.entries = []
        self._seen = set()

    def add(self, kind, text, control=None, severity="info"):
        """Adds one remark; the same kind for the same control is made once."""
        key = (kind, control)
        if key in self._seen:
            return
        self._seen.add(key)
        entry = {"kind": kind, "text": text, "severity": severity}
        if control is not None:
            entry["control"] = control
        self.entries.append(entry)
