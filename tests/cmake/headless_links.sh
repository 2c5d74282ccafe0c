#!/bin/sh
# Fails when an executable links a window library it must not:
#   headless_links.sh HEADLESS... [--sdl-allowed SDL_ONLY...]
# Executables before --sdl-allowed may link no SDL, GL, libepoxy or ImGui; those after it
# may link SDL but none of the others (SDL2_mixer counts as one of the others). Shared libraries are read from the executable's
# dynamic section; ImGui, a static library, from its defined symbols.
set -u
sdl_allowed=0
failed=0
checked=0
for exe in "$@"; do
  if [ "$exe" = "--sdl-allowed" ]; then
    sdl_allowed=1
    continue
  fi
  if ! needed=$(readelf -d "$exe" 2>&1); then
    echo "$exe: cannot be read: $needed"
    failed=1
    continue
  fi
  pattern='\[lib(GL|GLX|EGL|OpenGL|epoxy)[.-]'
  [ "$sdl_allowed" -eq 1 ] || pattern='\[lib(GL|GLX|EGL|OpenGL|epoxy|SDL2|SDL2_mixer)[.-]'
  found=$(printf '%s\n' "$needed" | grep -oE "$pattern" | sed 's/^\[//; s/[.-]$//' | tr '\n' ' ')
  if nm -C --defined-only "$exe" | grep -q ' ImGui::'; then
    found="${found}ImGui "
  fi
  if [ -n "$found" ]; then
    echo "$exe links ${found}"
    failed=1
  fi
  checked=$((checked + 1))
done
if [ "$checked" -eq 0 ]; then
  echo "no executable given"
  exit 1
fi
[ "$failed" -eq 0 ] && echo "$checked executables link no window library they must not"
exit "$failed"
