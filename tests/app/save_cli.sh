#!/bin/sh
# grower save through the command line: after a headless level the store shows and verifies;
# a folder without a save file gives exit 2; an edited file fails verify with exit 1; the
# export is a byte-for-byte copy. The data folder can be named before or after the command.
set -eu
grower="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work/data" "$work/empty"
"$grower" --headless --autoplay --seed 2 --data-dir "$work/data" >/dev/null 2>&1

"$grower" save show --data-dir "$work/data" >"$work/show.txt"
grep -q '^hash: valid$' "$work/show.txt" || { cat "$work/show.txt"; exit 1; }
"$grower" --data-dir "$work/data" save verify >/dev/null

code=0
"$grower" save verify --data-dir "$work/empty" >/dev/null 2>&1 || code=$?
test "$code" -eq 2 || { echo "verify without a file: exit $code"; exit 1; }

"$grower" save export "$work/copy" --data-dir "$work/data" >/dev/null
cmp "$work/data/SaveData" "$work/copy"

printf '{"_v":"0","LVL":"9"}' >"$work/data/SaveData"
code=0
"$grower" save verify --data-dir "$work/data" >/dev/null 2>&1 || code=$?
test "$code" -eq 1 || { echo "verify of an edited file: exit $code"; exit 1; }
echo "ok"
