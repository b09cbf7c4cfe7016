#!/usr/bin/python3
"""Writes the Code 39 barcode font ConnectCode39.ttf: one glyph of bars per Code 39 character
(digits, capital letters, space, - . $ / + % and the start/stop character *), each glyph the
character's nine elements (bar, space, ... bar; wide 2.5 times narrow) and a narrow gap.
Small letters draw as their capitals.

usage: make_code39_font.py OUTPUT.ttf
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

# Elements of each character, bar first: n narrow, w wide.
PATTERNS = {
    "0": "nnnwwnwnn", "1": "wnnwnnnnw", "2": "nnwwnnnnw", "3": "wnwwnnnnn",
    "4": "nnnwwnnnw", "5": "wnnwwnnnn", "6": "nnwwwnnnn", "7": "nnnwnnwnw",
    "8": "wnnwnnwnn", "9": "nnwwnnwnn", "A": "wnnnnwnnw", "B": "nnwnnwnnw",
    "C": "wnwnnwnnn", "D": "nnnnwwnnw", "E": "wnnnwwnnn", "F": "nnwnwwnnn",
    "G": "nnnnnwwnw", "H": "wnnnnwwnn", "I": "nnwnnwwnn", "J": "nnnnwwwnn",
    "K": "wnnnnnnww", "L": "nnwnnnnww", "M": "wnwnnnnwn", "N": "nnnnwnnww",
    "O": "wnnnwnnwn", "P": "nnwnwnnwn", "Q": "nnnnnnwww", "R": "wnnnnnwwn",
    "S": "nnwnnnwwn", "T": "nnnnwnwwn", "U": "wwnnnnnnw", "V": "nwwnnnnnw",
    "W": "wwwnnnnnn", "X": "nwnnwnnnw", "Y": "wwnnwnnnn", "Z": "nwwnwnnnn",
    "-": "nwnnnnwnw", ".": "wwnnnnwnn", " ": "nwwnnnwnn", "*": "nwnnwnwnn",
    "$": "nwnwnwnnn", "/": "nwnwnnnwn", "+": "nwnnnwnwn", "%": "nnnwnwnwn",
}

UPM = 1024
NARROW = 48
WIDE = 120  # 2.5 times narrow
ADVANCE = 6 * NARROW + 3 * WIDE + NARROW  # nine elements and the gap
ASCENT = 900
DESCENT = 124
BAR_BOTTOM = 0
BAR_TOP = 880

NAMES = {" ": "space", "-": "hyphen", ".": "period", "*": "asterisk", "$": "dollar",
         "/": "slash", "+": "plus", "%": "percent"}


def glyph_name(ch):
    if ch in NAMES:
        return NAMES[ch]
    if ch.isdigit():
        return "d" + ch
    return ch


def bars_glyph(pattern):
    pen = TTGlyphPen(None)
    x = 0
    for i, element in enumerate(pattern):
        width = WIDE if element == "w" else NARROW
        if i % 2 == 0:  # a bar
            pen.moveTo((x, BAR_BOTTOM))
            pen.lineTo((x, BAR_TOP))
            pen.lineTo((x + width, BAR_TOP))
            pen.lineTo((x + width, BAR_BOTTOM))
            pen.closePath()
        x += width
    return pen.glyph()


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for ch, pattern in PATTERNS.items():
        assert len(pattern) == 9 and pattern.count("w") == 3, ch
    order = [".notdef"] + [glyph_name(ch) for ch in PATTERNS]
    glyphs = {".notdef": TTGlyphPen(None).glyph()}
    cmap = {}
    metrics = {".notdef": (ADVANCE, 0)}
    for ch, pattern in PATTERNS.items():
        name = glyph_name(ch)
        glyphs[name] = bars_glyph(pattern)
        metrics[name] = (ADVANCE, 0)
        cmap[ord(ch)] = name
        if ch.isalpha():
            cmap[ord(ch.lower())] = name

    fb = FontBuilder(UPM, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ASCENT, descent=-DESCENT)
    family = "ConnectCode39"
    fb.setupNameTable({"familyName": family, "styleName": "Regular",
                       "uniqueFontIdentifier": family + "-Regular",
                       "fullName": family, "psName": family + "-Regular",
                       "version": "Version 1.0"})
    fb.setupOS2(sTypoAscender=ASCENT, sTypoDescender=-DESCENT, usWinAscent=ASCENT,
                usWinDescent=DESCENT, fsType=0)
    fb.setupPost()
    fb.save(sys.argv[1])


if __name__ == "__main__":
    main()
