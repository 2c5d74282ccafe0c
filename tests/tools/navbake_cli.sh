#!/bin/sh
# grower_navbake on a copy of the shipped content (files linked, not copied): --check passes on
# the shipped files; a spoiled file fails --check (exit 1) and is left alone; a bake writes it
# again byte for byte as shipped, leaving the other files alone; a level without a NavMeshSurface
# fails; a bad argument gives exit 2.
set -eu
bake="$1"
assets="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work"
cp -rs "$assets" "$work/assets"

"$bake" --assets "$work/assets" --check >/dev/null

rm "$work/assets/levels/Level2.navmesh"
printf 'not a navmesh' >"$work/assets/levels/Level2.navmesh"
code=0
"$bake" --assets "$work/assets" --check >"$work/check.txt" 2>&1 || code=$?
test "$code" -eq 1 || { echo "--check of a spoiled file: exit $code"; cat "$work/check.txt"; exit 1; }
grep -q "Level2.navmesh is not the navmesh of levels/Level2.json" "$work/check.txt" || { cat "$work/check.txt"; exit 1; }
grep -q "Level1.navmesh: up to date" "$work/check.txt" || { cat "$work/check.txt"; exit 1; }
test "$(cat "$work/assets/levels/Level2.navmesh")" = "not a navmesh" || { echo "--check wrote a file"; exit 1; }

"$bake" --assets "$work/assets" >"$work/bake.txt"
grep -q "Level2.navmesh: written" "$work/bake.txt" || { cat "$work/bake.txt"; exit 1; }
cmp "$assets/levels/Level2.navmesh" "$work/assets/levels/Level2.navmesh"
test -L "$work/assets/levels/Level1.navmesh" || { echo "a current file was written again"; exit 1; }
"$bake" --assets "$work/assets" --check levels/Level2.json >/dev/null

code=0
"$bake" --assets "$work/assets" templates/Projectile.json >"$work/none.txt" 2>&1 || code=$?
test "$code" -eq 1 || { echo "a template without a surface: exit $code"; exit 1; }
grep -q "has no NavMeshSurface" "$work/none.txt" || { cat "$work/none.txt"; exit 1; }

code=0
"$bake" --no-such-option >/dev/null 2>&1 || code=$?
test "$code" -eq 2 || { echo "bad argument: exit $code"; exit 1; }
rm -rf "$work"
echo "ok"
