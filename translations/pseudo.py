#!/usr/bin/env python3
"""Fills a catalogue with a pseudo-translation for the layout tests.

Every text becomes about 40 % longer, its letters accented, between square
brackets: a text that shows up without them was never translatable, and one
cut short loses its closing bracket. Placeholders (%1, %n, %L1) stay as they are.

    pseudo.py IN.ts OUT.ts
"""
import re
import sys
import xml.etree.ElementTree as ET

ACCENTED = str.maketrans(
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ",
    "àƀçđéƒğĥíĵķĺɱñöþʠŕšţûʋŵẋýžÀƁÇĐÉƑĜĤÍĴĶĹṀÑÖÞǪŔŠŢÛṼŴẊÝŽ")
PADDING = " ŀőńğéŕ ŵőŕđš"
PLACEHOLDER = re.compile(r"(%L?\d{1,2}|%n|%Ln)")


def pseudo(text):
    if not text:
        return text
    parts = PLACEHOLDER.split(text)
    # Only the letters around the placeholders change.
    out = "".join(p if PLACEHOLDER.fullmatch(p) else p.translate(ACCENTED) for p in parts)
    letters = sum(len(p) for p in parts if not PLACEHOLDER.fullmatch(p))
    extra = max(2, round(letters * 0.4))
    padding = (PADDING * (extra // len(PADDING) + 1))[:extra]
    # A multi-line text keeps its lines: the padding goes on the longest.
    lines = out.split("\n")
    longest = max(range(len(lines)), key=lambda i: len(lines[i]))
    lines[longest] += padding
    return "[" + "\n".join(lines) + "]"


def main(source, target):
    tree = ET.parse(source)
    root = tree.getroot()
    root.set("language", "en")
    for message in root.iter("message"):
        text = message.findtext("source") or ""
        translation = message.find("translation")
        if translation is None:
            translation = ET.SubElement(message, "translation")
        translation.attrib.pop("type", None)
        translation.text = None
        for child in list(translation):
            translation.remove(child)
        if message.get("numerus") == "yes":
            for _ in range(2):
                ET.SubElement(translation, "numerusform").text = pseudo(text)
        else:
            translation.text = pseudo(text)
    tree.write(target, encoding="utf-8", xml_declaration=True)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
