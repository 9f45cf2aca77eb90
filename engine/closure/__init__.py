"""Tarnwell's stand-in performance engine.

Turns the source melody named by a Perform envelope into a performed MIDI
event list. Standard library only, so the bundle's plain interpreter runs it.
"""
