#!/bin/sh
# debian_package.sh BUILD WORK: makes the Debian package of the build with CPack, checks what it
# holds and what it depends on, unpacks it into a folder of its own and plays from there.
set -eu
build=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/busgame_*_*.deb)

depends=$(dpkg-deb -f "$deb" Depends)
for package in libc6 libsdl2-2.0-0 libbullet libsqlite3-0 fonts-dejavu-core libgl1; do
  echo "$depends" | grep -q "$package" || { echo "$deb does not depend on $package: $depends"; exit 1; }
done
dpkg-deb -c "$deb" >"$work/contents"
for file in ./usr/bin/busgame ./usr/bin/busgame-window ./usr/share/busgame/assets/config/build.json \
            ./usr/share/applications/busgame.desktop ./usr/share/icons/hicolor/scalable/apps/busgame.svg; do
  grep -q " $file\$" "$work/contents" || { echo "$deb holds no $file"; exit 1; }
done

dpkg-deb -x "$deb" "$work/root"
cd "$work"
unset BUSGAME_ASSETS
"$work/root/usr/bin/busgame" --version
"$work/root/usr/bin/busgame" --data "$work/data" >session.log 2>&1 || { cat session.log; exit 1; }
grep -Eq '^[0-9]+ passed, 0 failed$' session.log || { cat session.log; exit 1; }
echo "$(basename "$deb"): depends on $depends"
