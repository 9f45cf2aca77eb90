"""Prints the Timbre Modulation that Tarnwell's own state holds in an Ardour snapshot.

    saved_timbre.py SESSION_DIR SNAPSHOT LV2|VST3

Ardour keeps an LV2's state in plugins/<id>/<state-dir>/state.ttl (JUCE's base64 of the state, as
one string) and a VST3's as a standard base64 <chunk> in the snapshot itself. Prints "none" when
the state or the value is missing.
"""
import base64
import pathlib
import re
import sys

JUCE_BASE64 = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def juce_base64(text):
    """juce::MemoryBlock::fromBase64Encoding: "<size>." then six bits a character, lowest first."""
    size, _, chars = text.partition(".")
    bits = 0
    for i, c in enumerate(chars):
        bits |= JUCE_BASE64.index(c) << (6 * i)
    return bits.to_bytes((6 * len(chars) + 7) // 8, "little")[: int(size)]


def plugin_state(session, snapshot, fmt):
    xml = (session / (snapshot + ".ardour")).read_text()
    if fmt == "VST3":
        chunk = re.search(r'type="vst3".*?<chunk>([^<]*)</chunk>', xml, re.S)
        return base64.b64decode(chunk.group(1)) if chunk else b""
    state_dir = re.search(r'state-dir="([^"]*)"', xml)
    if not state_dir:
        return b""
    for ttl in session.glob("plugins/*/" + state_dir.group(1) + "/state.ttl"):
        string = re.search(r':StateString>\s*"([^"]*)"', ttl.read_text())
        if string:
            return juce_base64(string.group(1))
    return b""


def main():
    session, snapshot, fmt = pathlib.Path(sys.argv[1]), sys.argv[2], sys.argv[3]
    value = re.search(rb'timbreModulation="([^"]*)"', plugin_state(session, snapshot, fmt))
    print("%.6f" % float(value.group(1)) if value else "none")


if __name__ == "__main__":
    main()
