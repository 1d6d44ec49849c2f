#!/usr/bin/env python3
"""Lists the entries of catalogues that still need a translator.

    unfinished.py FILE.ts...

Prints each unfinished, obsolete or vanished entry as FILE: CONTEXT: "SOURCE"
and exits 1 when there is any.
"""
import sys
import xml.etree.ElementTree as ET

left = 0
for path in sys.argv[1:]:
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            kind = translation.get("type") if translation is not None else "unfinished"
            forms = [f.text for f in translation.iter("numerusform")] if translation is not None else []
            empty = translation is None or (not (translation.text or "").strip() and not any(forms))
            if kind in ("unfinished", "obsolete", "vanished") or empty:
                left += 1
                print(f'{path}: {kind or "empty"}: {name}: "{message.findtext("source")}"')
print(f"{left} entries left", file=sys.stderr)
sys.exit(1 if left else 0)
