#!/bin/sh
# The window game decodes the splash through its video module: the executable the build made
# finds the module in the build folder and plays the clip; a copy of it with the window module
# but no video module where an install keeps them (../lib/grower) says which file it missed,
# and plays on without the clip. Needs a display (CI runs it under xvfb-run); without one it
# is skipped.
set -eu
grower="$1"
assets="$2"
work="$3"
window_module="$4"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "no display: skipped"
  exit 0
fi
rm -rf "$work"
mkdir -p "$work/bin" "$work/lib/grower"

"$grower" --screenshot "$work/built.png" --frames 30 --data-dir "$work/data" >"$work/built.log" 2>&1 ||
  { cat "$work/built.log"; exit 1; }
if grep -q "cannot play" "$work/built.log"; then
  cat "$work/built.log"
  exit 1
fi
test -s "$work/built.png"

cp "$grower" "$work/bin/grower"
cp "$window_module" "$work/lib/grower/"
"$work/bin/grower" --assets "$assets" --screenshot "$work/stray.png" --frames 30 --data-dir "$work/stray-data" \
  >"$work/stray.log" 2>&1 || { cat "$work/stray.log"; exit 1; }
grep -q "cannot play 'video/Splash.mp4': no video decoder is available (the video module .*/lib/grower/grower_video_ffmpeg.so is missing)" \
  "$work/stray.log" || { cat "$work/stray.log"; exit 1; }
test -s "$work/stray.png"
echo "ok"
