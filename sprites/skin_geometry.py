"""The console's layout: the one place its coordinates live.

make_skin.py draws the art from these tables and writes skin_manifest.json
and default.json from them, so every element, text run and reset arrow
agrees with the art by construction. Units are logical canvas pixels.
"""

CANVAS_W, CANVAS_H, SCALE = 1672, 941, 2
PLAQUE = "assets/plaque_v3@2x.png"

# --- lamps at the top of the panel (dark overlays over the lit plaque) ---
LAMP_OVERLAYS = [  # id, lamp number, x, y, w, h
    ("L1", 1, 279, 4, 46, 68),
    ("L2", 2, 335, 4, 43, 68),
    ("L3", 3, 1296, 5, 45, 67),
    ("L4", 4, 1350, 4, 45, 68),
]

SEPARATORS = [("sep1", 362, 96), ("sep2", 1027, 96), ("sep3", 1210, 96)]

NAMEPLATES = [  # id, text, x, y, w
    ("pitch_technique", "Pitch technique", 368, 188, 157),
    ("vibrato_centre", "Vibrato", 368, 416, 94),
    ("expression", "Expression", 368, 536, 121),
    ("vibrato_panel", "Vibrato", 70, 592, 94),
    ("slides_panel", "Slides", 214, 592, 84),
    ("effect_slide", "Effect slide", 60, 770, 130),
    ("fall_off", "Fall off", 216, 770, 98),
    ("pressure_contour", "Pressure contour", 1348, 220, 175),
    ("mpe_timbre", "MPE timbre", 1348, 354, 118),
    ("diagnostics", "Diagnostics", 440, 864, 127),
]
NAMEPLATE_H = 20

# The alert line starts after its lamp.
ALERT_TEXT_LEFT = 619

# id, sprite, x, y, w, h, line height, padding (top, right, bottom, left),
# align, wrap, ellipsis, style, default text
DIAGNOSTICS_LOG_LINES = [
    "43 source | 43 performed | 1086 events | 1837.97 ms",
    "States: no source -> source ready -> performance ready",
    "command: Import MIDI -> accepted",
    "import: normalised: 3 unsupported metadata event(s) removed",
]
LCDS = [
    ("bpm", "lcd_nine", 554, 113, 96, 28, 16, (6, 10, 6, 10), "left", False, True, "ts5", "lcd", "120.00 BPM"),
    ("clock_input", "lcd_nine", 733, 113, 170, 28, 16, (6, 10, 6, 10), "left", False, True, "ts5", "lcd",
     "IAC Driver TW Out"),
    ("instrument_name", "lcd_nine", 122, 242, 204, 34, 16, (7, 6, 7, 6), "left", False, True, "ts5", "a lcd",
     "Monophonic Synth Lead"),
    ("style_name", "lcd_nine", 122, 318, 162, 34, 16, (7, 8, 7, 8), "left", False, True, "ts5", "a lcd", "Expressive"),
    ("capabilities", "lcd_nine", 194, 386, 130, 86, 15, (6, 7, 6, 7), "left", True, False, "ts15", "a lcd",
     "Bends · Slides via pitch bend · Vibrato · CC11 · Pressure via aftertouch"),
    ("status", "lcd_nine", 386, 748, 160, 38, 16, (10, 9, 10, 9), "center", False, True, "ts5", "a lcd",
     "No source yet"),
    ("alert", "lcd_alert_nine", 585, 754, 606, 38, 16, (0, 14, 0, 14), "left", False, True, "ts16",
     "a lcd alr idle", "No alerts"),
    ("diagnostics_log", "lcd_nine", 583, 838, 726, 72, 15, (6, 12, 6, 12), "left", True, False, "ts14", "lcd",
     "\n".join(DIAGNOSTICS_LOG_LINES)),
]

# id, variant, x, y, w, h, icon, dead, state text, cls
BUTTONS = [
    ("options", "h34", 240, 103, 102, 34, None, False, "Options", "b"),
    ("tempo_set", "h30", 658, 112, 55, 30, None, False, "Set", "b"),
    ("window_smaller", "h34", 1232, 110, 39, 34, None, False, "\u2212", "b"),
    ("window_larger", "h34", 1279, 110, 39, 34, None, False, "+", "b"),
    ("diagnostics", "h34", 1359, 110, 40, 34, (1370, 120), False, "", "b"),
    ("style_info", "circle32", 292, 319, 32, 32, None, False, "i", "a b"),
    ("record", "h54", 585, 690, 190, 54, None, False, "Record MIDI", "b big "),
    ("import", "h54", 787, 690, 130, 54, None, False, "Import MIDI", "b big "),
    ("perform", "h54_teal", 929, 690, 150, 54, None, False, "Perform", "b big "),
    ("export", "h54", 1091, 690, 100, 54, None, True, "Export", "b big dead"),
    ("send_now", "h64", 1424, 709, 146, 64, None, False, "Send now", "a b big "),
    ("copy_diagnostics", "h34", 1325, 857, 185, 34, None, False, "Copy diagnostics", "b"),
]
BUTTON_VARIANTS = [("h34", 34), ("h30", 30), ("h54", 54), ("h54_teal", 54), ("h64", 64)]

# id, d, x, y, range (min, max, step, fmt), reset arrow, label, readout,
# state angle, pointer visible, dead
KNOBS = [
    ("gest", 48, 381, 220, (0, 100, 1, "pct"), (430, 217), "Gestures", "40%", -27, True, False),
    ("amt", 48, 558, 328, (0.05, 1.0, 0.01, "bend"), (607, 325), "Amount", "Instrument default", -135, False, False),
    ("vrate", 48, 558, 454, (0.5, 2.0, 0.05, "rate"), (607, 451), "Rate", "As played", -45, True, False),
    ("legato", 48, 558, 566, (0, 100, 1, "pct"), (607, 563), "Legato", "80%", 81, True, False),
    ("vonset", 48, 64, 632, (0.25, 3.0, 0.05, "onset"), (113, 629), "Onset", "As played", -61.3636, True, False),
    ("vmin", 48, 132, 632, (0, 4000, 50, "ms"), (181, 629), "Min note", "500 ms", -101.25, True, False),
    ("eamt", 48, 64, 810, (0, 100, 1, "pct"), (113, 807), "Amount", "0%", -135, True, True),
    ("edist", 48, 132, 810, (0, 12, 0.25, "st"), (181, 807), "Distance", "2.00 st", -90, True, True),
    ("fall", 48, 200, 810, (0, 100, 1, "pct"), (249, 807), "Amount", "0%", -135, True, False),
    ("fdist", 48, 268, 810, (-12, 12, 0.25, "sst"), (317, 807), "Distance", "\u22122.00 st", -22.5, True, False),
    ("p_att", 48, 1472, 259, (50, 4000, 10, "ms"), (1521, 256), "Attack", "120 ms", -130.215, True, True),
    ("p_dec", 48, 1552, 259, (50, 4000, 10, "ms"), (1601, 256), "Decay", "240 ms", -122.013, True, True),
    ("t_amt", 40, 1424, 396, (-1, 1, 0.01, "bip"), (1450, 378), "Amount", "0.00", 0, True, True),
    ("t_att", 40, 1480, 396, (50, 4000, 10, "ms"), (1506, 378), "Attack", "120 ms", -130.215, True, True),
    ("t_dec", 40, 1536, 396, (50, 4000, 10, "ms"), (1562, 378), "Decay", "240 ms", -122.013, True, True),
    ("t_mod", 40, 1592, 396, (-1, 1, 0.01, "pctb"), (1618, 378), "Mod", "0%", 0, True, True),
    ("vvar", 48, 1348, 568, (0, 64, 1, "int"), (1397, 565), "Vel. var.", "18", -59.0625, True, False),
    ("jit", 48, 1424, 568, (0, 200, 1, "ms"), (1473, 565), "Jitter", "12 ms", -118.8, True, False),
]

SELECTORS = [("inst", 56, 54, 228, -135), ("style", 56, 54, 304, 0)]  # id, d, x, y, state angle

# id, variant, positions, plate x, y, reset arrow, labels, caption, state pos, dead
TOGGLE_W, TOGGLE_H = 34, 88
TOGGLES = [
    ("mode", "A", 2, 56, 382, None, ["Standard MIDI", "MPE"], "MIDI mode", 0, False),
    ("bend", "C", 3, 388, 310, None, ["Instrument", "Custom", "Shipped"], "Bend depth", 0, False),
    ("fret", "A", 2, 196, 620, (232, 710), ["On", "Off"], "Fret", 1, True),
    ("effect", "B", 2, 262, 620, (305, 710), ["On", "Off"], "Effect", 1, True),
    ("contour", "A", 2, 1352, 241, (1398, 331), ["Modelled", "Custom"], "Contour", 0, False),
    ("timbre", "D", 3, 1344, 374, (1387, 464), ["Off", "Tarn", "Mod"], "Timbre", 0, True),
    ("grace", "A", 2, 1504, 546, (1544, 636), ["On", "Off"], "Grace", 1, False),
    ("cc11", "B", 2, 1576, 546, (1612, 636), ["On", "Off"], "CC11", 0, False),
    ("play", "A", 2, 1212, 688, None, ["Original", "Performed"], "Playback", 0, False),
    ("start", "A", 2, 1330, 688, None, ["Now", "On play"], "Start", 0, False),
]
TOGGLE_VARIANTS = {"A": 2, "B": 2, "C": 3, "D": 3}

# id, size word, positions, box x, y, side, labels, caption, caption centre,
# angles, state box side, state pos, dead
CHICKENS = [
    ("tempo", "s60", 3, 415, 96, 57.6, ["File", "Manual", "MIDI clock"], "Tempo source", None,
     [-60, 0, 60], 57.59, 0, False),
    ("slides", "s85", 3, 495, 223, 81.6, ["Bend", "Even", "Slide"], "Slides", None,
     [-60, 0, 60], 81.59, 0, True),
    ("vib", "s85", 4, 407, 453, 81.6, ["None", "Subtle", "Moderate", "Strong"], "Depth", (386, 522),
     [-90, -30, 30, 90], 81.59, 3, False),
    ("expr", "s85", 3, 417, 573, 81.6, ["Low", "Medium", "High"], "Level", None,
     [-60, 0, 60], 81.59, 2, False),
]
CHICKEN_ANGLES = {3: [-60, 0, 60], 4: [-90, -30, 30, 90]}
CHICKEN_SIZES = {"s85": 81.6, "s60": 57.6}

# Chicken-head reset arrows: found by nearness, so they only live in the state.
CHICKEN_RESETS = {"slides": (562, 284), "vib": (470, 514), "expr": (480, 634)}

# The order of the default state's reset arrows.
RESET_ORDER = [
    ("knob", "gest"), ("chicken", "slides"), ("knob", "amt"), ("chicken", "vib"), ("knob", "vrate"),
    ("chicken", "expr"), ("knob", "legato"), ("knob", "vonset"), ("knob", "vmin"), ("toggle", "fret"),
    ("toggle", "effect"), ("knob", "eamt"), ("knob", "edist"), ("knob", "fall"), ("knob", "fdist"),
    ("toggle", "contour"), ("knob", "p_att"), ("knob", "p_dec"), ("toggle", "timbre"), ("knob", "t_amt"),
    ("knob", "t_att"), ("knob", "t_dec"), ("knob", "t_mod"), ("knob", "vvar"), ("knob", "jit"),
    ("toggle", "grace"), ("toggle", "cc11"),
]

# role, cls, rect, opacity, glow, dead
LAMPS = [
    ("dot", (1391, 106, 11, 11), 1, True, False),
    ("lamp", (602, 711, 13, 13), 1, True, False),
    ("lamp am", (599, 767, 13, 13), 0.3, False, False),
]

NATIVE_VIEWS = {
    "piano_roll": {"x": 661, "y": 196, "w": 620, "h": 245},
    "cc_lanes": {"x": 661, "y": 488, "w": 620, "h": 139, "lane_h": 27.8, "lanes": 5,
                 "chip": {"x": 3, "y": 2, "w": 72, "h": 23.8}, "reason_text_left": 84},
}

# Raised panel sections of the plaque: x, y, w, h.
PANELS = [
    (14, 84, 1644, 90),     # header strip
    (40, 182, 302, 306),    # instrument
    (40, 500, 302, 420),    # articulation (left)
    (356, 182, 288, 506),   # pitch technique / vibrato / expression
    (1336, 182, 316, 478),  # dynamics
    (356, 676, 1296, 130),  # transport
    (356, 816, 1296, 106),  # diagnostics
]
RECESSES = [(NATIVE_VIEWS["piano_roll"], 6), (NATIVE_VIEWS["cc_lanes"], 6)]

# Static texts: role, text, style, anchor x, align, centre y or line box (top, h).
PANEL_TITLES = [
    ("Tarnwell", "ts1", 836, "center", 40),
    ("Instrument", "ts2", 54, "left", 203),
    ("Piano roll", "ts2", 661, "left", 187),
    ("Expression lanes", "ts2", 661, "left", 465),
    ("Dynamics", "ts2", 1348, "left", 203),
]
STATIC_LABELS = [  # text, anchor x, align, line top, line h
    ("Manual tempo", 602, "center", 98, 12),
    ("Clock input", 818, "center", 98, 12),
    ("Window size", 1275, "center", 95, 12),
    ("Diagnostics", 1379, "center", 95, 12),
    ("Status", 466, "center", 732, 12),
    ("Capabilities", 259, "center", 372, 12),
]

# Text styles: name -> family, size, weight, spacing, line height, colour, uppercase, shadow.
STYLES = {
    "ts1": ("Oswald", 26, 700, 7.0, None, "#d9cfb8", True, "rgba(0, 0, 0, 0.8) 0px 2px 3px"),
    "ts2": ("Oswald", 11, 700, 2.4, None, "#b9b2a3", True, "rgba(0, 0, 0, 0.9) 0px 1px 1px"),
    "ts3": ("Oswald", 9.5, 500, 0.8, None, "#ffbe5c", True, "rgb(217, 138, 26) 0px 0px 6px"),
    "ts4": ("Oswald", 9.5, 500, 0.8, None, "#8a8478", True, "none"),
    "ts5": ("Share Tech Mono", 13, 400, 0.4, 16, "#7ff0e4", False, "rgb(25, 198, 198) 0px 0px 6px"),
    "ts6": ("Share Tech Mono", 13, 400, 0.4, 16, "#7ff0e4", False, "rgb(25, 198, 198) 0px 0px 6px"),
    "ts7": ("Oswald", 11, 500, 1.2, None, "#e9e2d2", True, "rgb(0, 0, 0) 0px 1px 2px"),
    "ts8": ("Oswald", 13, 700, 1.6, None, "#f1ead9", True, "rgb(0, 0, 0) 0px 1px 2px"),
    "ts9": ("Oswald", 10, 700, 1.8, None, "#26221c", True, "rgba(255, 240, 190, 0.55) 0px 1px 0px"),
    "ts10": ("Oswald", 10, 500, 1.2, None, "#d6cfbf", True, "rgb(0, 0, 0) 0px 1px 2px"),
    "ts11": ("Share Tech Mono", 11, 400, 0, None, "#f3c97a", False, "rgb(0, 0, 0) 0px 1px 2px"),
    "ts12": ("Share Tech Mono", 10, 400, 0, None, "#f3c97a", False, "rgb(0, 0, 0) 0px 1px 2px"),
    "ts13": ("Share Tech Mono", 11, 400, 0, None, "#7c766b", False, "none"),
    "ts14": ("Share Tech Mono", 11, 400, 0.2, 15, "#6fdcd2", False, "rgb(25, 198, 198) 0px 0px 4px"),
    "ts15": ("Share Tech Mono", 11, 400, 0.2, 15, "#7ff0e4", False, "rgb(25, 198, 198) 0px 0px 4px"),
    "ts16": ("Share Tech Mono", 13, 400, 0.4, 16, "#3d6d68", False, "none"),
    "ts17": ("Oswald", 14, 700, 0, None, "#7ff0e4", False, "rgb(25, 198, 198) 0px 0px 4px"),
}

LABEL_STYLE = "ts10"         # control labels and toggle captions
POSITION_STYLE = "ts4"       # position labels as run styles; the painter picks ts3/ts4
INFO_BUTTON_STYLE = "ts17"  # the lower-case "i" of the style info button
READOUT_STYLE = "ts11"
AMT_READOUT_STYLE = "ts12"
BUTTON_STYLE = "ts7"
BIG_BUTTON_STYLE = "ts8"
NAMEPLATE_STYLE = "ts9"
