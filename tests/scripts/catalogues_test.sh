#!/usr/bin/env bash
# Extracts the texts afresh into copies of the shipped catalogues and fails
# on any entry left unfinished, obsolete or empty in German, French or Spanish.
set -euo pipefail
root="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cp "$root"/translations/lumaro_{de,fr,es}.ts "$scratch"/
cd "$root"
# Obsolete entries kept on purpose here, so that a text gone from the sources shows.
/usr/lib/qt6/bin/lupdate -silent -locations none client state app screens \
  -ts "$scratch"/lumaro_de.ts "$scratch"/lumaro_fr.ts "$scratch"/lumaro_es.ts
python3 "$root/translations/unfinished.py" "$scratch"/lumaro_{de,fr,es}.ts
echo "1 passed, 0 failed"
