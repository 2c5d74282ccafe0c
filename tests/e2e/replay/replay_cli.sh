#!/bin/sh
# grower --record then --replay through the command line: the same level lines, exit 0, the
# player's data folder untouched by the playback; a file that is not a replay gives exit 2.
set -eu
grower="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work/data"

"$grower" --headless --autoplay --levels 1 --seed 4 --data-dir "$work/data" --record "$work/run.grr" \
  >"$work/record.txt" 2>"$work/record.log"
grep -qE '^level 1 template 0 (won|lost) ' "$work/record.txt" || { cat "$work/record.txt" "$work/record.log"; exit 1; }
before=$(cat "$work/data/prefs.json")

"$grower" --replay "$work/run.grr" >"$work/play.txt" 2>"$work/play.log" || { cat "$work/play.log"; exit 1; }
cmp "$work/record.txt" "$work/play.txt" || { cat "$work/play.txt"; exit 1; }
grep -q "Replay: .* frames played back" "$work/play.log" || { cat "$work/play.log"; exit 1; }
test "$(cat "$work/data/prefs.json")" = "$before" || { echo "the playback changed the player's prefs"; exit 1; }

echo "not a replay" >"$work/bad.grr"
set +e
"$grower" --replay "$work/bad.grr" >/dev/null 2>"$work/bad.log"
code=$?
set -e
test "$code" -eq 2 || { echo "exit $code for a bad replay"; exit 1; }
grep -q "bad.grr cannot be played: not a replay file" "$work/bad.log" || { cat "$work/bad.log"; exit 1; }
echo "ok: recorded and played back $(wc -l <"$work/play.txt") level(s)"
