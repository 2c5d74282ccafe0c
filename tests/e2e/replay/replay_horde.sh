#!/bin/sh
# The horde level recorded through the command line (--level horde) and played back: the same
# level line, every state checksum as recorded. A thousand growers in one crowd replay exactly.
set -eu
grower="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work/data"

"$grower" --headless --autoplay --level horde --seed 4 --data-dir "$work/data" --record "$work/horde.grr" \
  >"$work/record.txt" 2>"$work/record.log"
grep -qE '^level 6 template 5 won ' "$work/record.txt" || { cat "$work/record.txt" "$work/record.log"; exit 1; }

"$grower" --replay "$work/horde.grr" >"$work/play.txt" 2>"$work/play.log" || { cat "$work/play.log"; exit 1; }
cmp "$work/record.txt" "$work/play.txt" || { cat "$work/play.txt"; exit 1; }
grep -q "Replay: .* frames played back, .* state checksums as recorded" "$work/play.log" ||
  { cat "$work/play.log"; exit 1; }
echo "ok: $(cat "$work/play.txt")"
