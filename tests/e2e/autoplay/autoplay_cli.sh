#!/bin/sh
# grower --headless --autoplay from an empty data folder, twice: the lines, the JSON report,
# the exit code, and the second run continuing from the first run's wins.
set -eu
grower="$1"
data="$2"
rm -rf "$data"
mkdir -p "$data"
line='^level [0-9]+ template [0-9]+ (won|lost) [0-9]+\.[0-9] s shots [0-9]+ hits [0-9]+$'

"$grower" --headless --autoplay --levels 3 --seed 5 --data-dir "$data" --report "$data/first.json" \
  >"$data/first.txt" 2>"$data/first.log"
test "$(grep -cE "$line" "$data/first.txt")" -eq 3 || { cat "$data/first.txt"; exit 1; }
head -n 1 "$data/first.txt" | grep -qE '^level 1 template 0 won ' || { cat "$data/first.txt"; exit 1; }
wins=$(grep -c ' won ' "$data/first.txt")
grep -q "\"LVL\": $wins" "$data/prefs.json" || { cat "$data/prefs.json"; exit 1; }
test "$(grep -c '"result"' "$data/first.json")" -eq 3 || { cat "$data/first.json"; exit 1; }

"$grower" --headless --autoplay --seed 6 --data-dir "$data" >"$data/second.txt" 2>"$data/second.log"
next=$((wins + 1))
grep -qE "^level $next template $((wins % 5)) " "$data/second.txt" || { cat "$data/second.txt"; exit 1; }
echo "ok: $wins of 3 won, then level $next"
