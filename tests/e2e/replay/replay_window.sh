#!/bin/sh
# A window session is recorded by default into the data folder's replays/, at real (uneven)
# frame times; playing that recording back headless and in a window gives the bot's same
# level line, and a screenshot of the playback can be taken at a frame. Needs a display (CI runs it under xvfb-run); without one it is skipped.
set -eu
grower="$1"
work="$2"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "no display: skipped"
  exit 0
fi
rm -rf "$work"
mkdir -p "$work/data/replays"
# Six older recordings: the session keeps the newest four beside its own.
for n in 1 2 3 4 5 6; do : >"$work/data/replays/replay-20200101-00000$n-000.grr"; done

"$grower" --autoplay --levels 1 --seed 3 --data-dir "$work/data" >"$work/window.txt" 2>"$work/window.log"
grep -qE '^level 1 template 0 (won|lost) ' "$work/window.txt" || { cat "$work/window.txt" "$work/window.log"; exit 1; }
test "$(ls "$work/data/replays" | wc -l)" -eq 5 || { ls "$work/data/replays"; exit 1; }
test ! -e "$work/data/replays/replay-20200101-000002-000.grr" || { ls "$work/data/replays"; exit 1; }
replay=$(ls "$work/data/replays"/*.grr | tail -n 1)
test -s "$replay" || { echo "no recording"; exit 1; }

"$grower" --replay "$replay" >"$work/headless.txt" 2>"$work/headless.log" || { cat "$work/headless.log"; exit 1; }
cmp "$work/window.txt" "$work/headless.txt" || { cat "$work/headless.txt"; exit 1; }
"$grower" --replay "$replay" --window >"$work/played.txt" 2>"$work/played.log" || { cat "$work/played.log"; exit 1; }
cmp "$work/window.txt" "$work/played.txt" || { cat "$work/played.txt"; exit 1; }
# A screenshot of the playback at its 60th frame.
"$grower" --replay "$replay" --screenshot "$work/shot.png" --frames 60 >/dev/null 2>"$work/shot.log" ||
  { cat "$work/shot.log"; exit 1; }
grep -q "Screenshot written to $work/shot.png after 60 frames" "$work/shot.log" || { cat "$work/shot.log"; exit 1; }
test -s "$work/shot.png"
echo "ok: $(cat "$work/window.txt")"
