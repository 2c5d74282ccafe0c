#!/bin/sh
# The window module carries no copy of what the executable defines (the engine, the game, the
# session): a function or object defined in both would be two copies of its statics, one for
# each side. Inline functions and templates (weak symbols) are left out: the loader binds the
# module's uses of them to the executable's.
#   window_module_symbols.sh EXECUTABLE MODULE
set -u
exe="$1"
module="$2"
strong() {
  nm -D --defined-only "$1" | awk '$2 ~ /^[TDBR]$/ {print $3}' |
    grep -vxE '_edata|_end|__bss_start|_init|_fini' | sort -u
}
exe_symbols=$(strong "$exe") || exit 1
module_symbols=$(strong "$module") || exit 1
[ -n "$module_symbols" ] || { echo "$module defines nothing"; exit 1; }
# The module's names, a separator, then the executable's: the second list's names seen in the first.
both=$({
  printf '%s\n' "$module_symbols"
  echo "--"
  printf '%s\n' "$exe_symbols"
} | awk 'seen && ($0 in module) {print; next} $0 == "--" {seen = 1; next} !seen {module[$0]}')
if [ -n "$both" ]; then
  echo "defined both in $exe and in $module:"
  printf '%s\n' "$both" | head -20 | c++filt
  exit 1
fi
echo "$module defines nothing of $exe"
