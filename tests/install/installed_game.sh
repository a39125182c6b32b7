#!/bin/sh
# installed_game.sh BUILD WORK [SOURCE]: installs the build into a fresh prefix, moves the prefix
# elsewhere and plays from there, with nothing pointing at the build or the checkout: the version,
# the built-in session from a first launch, the desktop entry and the icon; the executable copied
# away from its assets plays from $BUSGAME_ASSETS. Given the checkout's
# path SOURCE, also checks that it is not compiled into the executables (a sanitizer's build
# writes the paths of its checks into them, and ships nowhere).
set -eu
build=$1 work=$2 source=${3:-}
rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
mv "$work/prefix" "$work/moved"
root=$work/moved
cd "$work"
unset BUSGAME_ASSETS

"$root/bin/busgame" --version | grep -Eqx 'busgame [0-9]+(\.[0-9]+)+'
"$root/bin/busgame" --data "$work/data" >session.log 2>&1 || { cat session.log; exit 1; }
grep -Eq '^[0-9]+ passed, 0 failed$' session.log || { cat session.log; exit 1; }
test -f "$root/share/busgame/assets/config/build.json"

# The executable alone, with no assets beside it: it plays from $BUSGAME_ASSETS, and without it
# says where it looked and fails.
mkdir lone
cp "$root/bin/busgame" lone/
BUSGAME_ASSETS="$root/share/busgame/assets" lone/busgame --data "$work/lone-data" >lone.log 2>&1 || { cat lone.log; exit 1; }
grep -Eq '^[0-9]+ passed, 0 failed$' lone.log || { cat lone.log; exit 1; }
if lone/busgame --data "$work/lone-data" >lone.log 2>&1; then
  echo "a lone executable without BUSGAME_ASSETS played"
  exit 1
fi
grep -q "cannot find the game's assets (looked in .*BUSGAME_ASSETS (not set))" lone.log || { cat lone.log; exit 1; }
test -f "$root/share/icons/hicolor/scalable/apps/busgame.svg"
desktop-file-validate "$root/share/applications/busgame.desktop"
for exe in busgame busgame-window; do
  [ -n "$source" ] || break
  objcopy -O binary --only-section=.rodata "$root/bin/$exe" rodata
  if grep -qF "$source" rodata; then
    echo "$exe names the checkout $source"
    exit 1
  fi
done
echo "installed, moved and played from $root"
