#!/bin/sh
# Fails when an executable loads a window library it must not:
#   headless_links.sh HEADLESS... [--sdl-allowed SDL_ONLY...]
# Executables before --sdl-allowed may load no SDL, SDL2_mixer, GL, libepoxy or ImGui; those
# after it may load SDL and SDL2_mixer but none of the others. The shared libraries are every
# one the executable loads (ldd: its own and theirs, so that ours built shared count too); ImGui, a
# static library, is looked for in the defined symbols of the executable and of the libraries
# among them that are not the system's (ours, when they are built shared).
set -u
sdl_allowed=0
failed=0
checked=0
for exe in "$@"; do
  if [ "$exe" = "--sdl-allowed" ]; then
    sdl_allowed=1
    continue
  fi
  if ! loaded=$(ldd "$exe" 2>&1); then
    echo "$exe: cannot be read: $loaded"
    failed=1
    continue
  fi
  pattern='^[[:space:]]*lib(GL|GLX|EGL|OpenGL|epoxy)[.-]'
  [ "$sdl_allowed" -eq 1 ] || pattern='^[[:space:]]*lib(GL|GLX|EGL|OpenGL|epoxy|SDL2|SDL2_mixer)[.-]'
  found=$(printf '%s\n' "$loaded" | grep -oE "$pattern" | sed 's/^[[:space:]]*//; s/[.-]$//' | sort -u | tr '\n' ' ')
  own=$(printf '%s\n' "$loaded" | awk '$2 == "=>" && $3 !~ /^\/(usr|lib|lib64)\// { print $3 }')
  for object in "$exe" $own; do
    if nm -C --defined-only "$object" 2>/dev/null | grep -q ' ImGui::'; then
      found="${found}ImGui (in $(basename "$object")) "
      break
    fi
  done
  if [ -n "$found" ]; then
    echo "$exe loads ${found}"
    failed=1
  fi
  checked=$((checked + 1))
done
if [ "$checked" -eq 0 ]; then
  echo "no executable given"
  exit 1
fi
[ "$failed" -eq 0 ] && echo "$checked executables load no window library they must not"
exit "$failed"
