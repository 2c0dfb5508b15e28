#!/usr/bin/env bash
# Builds the Debian package from this build, checks what it holds and declares, unpacks it into
# a scratch root and runs the game from there: --version, and the bot's day's run headless over
# a scratch data folder. The unpacked game must find its resources and the device SDK's
# libraries in the root, not in the build folder. Then the desktop entry and the AppStream data
# are validated as a desktop would read them.
#
# Usage: package_test.sh CPACK BUILD_DIR SCRATCH_DIR APP_ID
set -euo pipefail
cpack=$1 build=$2 scratch=$3 id=$4
umask 022

fail() {
  echo "package test: $*" >&2
  exit 1
}
for tool in dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli; do
  command -v $tool >/dev/null || fail "$tool is missing (scripts/deps.sh --test installs it)"
done

rm -rf "$scratch"
mkdir -p "$scratch"
if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack could not build the package"
fi
debs=("$scratch"/out/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "cpack made ${#debs[@]} packages, not one"
deb=${debs[0]}

# The control file.
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == tripleheap ]] || fail "the package is called \"$(field Package)\""
[[ $(field Section) == games ]] || fail "the section is \"$(field Section)\", not games"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^\>]+@[^\>]+\>$ ]] || fail "the maintainer \"$(field Maintainer)\" is not \"Name <address>\""
[[ -n $(field Description) ]] || fail "the package has no description"
# What the game links (found by dpkg-shlibdeps) and what it opens at run time.
depends=", $(field Depends),"
for dep in libc6 libstdc++6 libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 \
           libgles2 libfontconfig1 libpcre2-8-0 libegl1 fonts-wqy-microhei; do
  [[ $depends == *", $dep "* || $depends == *", $dep,"* ]] || fail "Depends lacks $dep: $(field Depends)"
done

# The layout: everything under /usr, and every resource the build made.
listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
outside=$(grep -v '^\./usr/' <<<"$listing" | grep -v '^\./$' || true)
[[ -z $outside ]] || fail "the package puts files outside /usr: $outside"
expected=(
  ./usr/bin/tripleheap
  ./usr/lib/tripleheap/libzogame.so
  ./usr/lib/tripleheap/libzosdk.so
  ./usr/share/applications/$id.desktop
  ./usr/share/metainfo/$id.metainfo.xml
  ./usr/share/icons/hicolor/scalable/apps/$id.svg
)
for size in 48 128 256; do
  expected+=(./usr/share/icons/hicolor/${size}x${size}/apps/$id.png)
done
while IFS= read -r file; do
  expected+=("./usr/share/tripleheap/assets/${file#./}")
done < <(cd "$build/assets" && find . -type f ! -name '*.tmp' | sort)
missing=()
for file in "${expected[@]}"; do
  grep -qxF "$file" <<<"$listing" || missing+=("$file")
done
[[ ${#missing[@]} -eq 0 ]] || fail "the package lacks ${#missing[@]} files, among them ${missing[*]:0:5}"

root=$scratch/root
mkdir -p "$root"
dpkg-deb -x "$deb" "$root"
game=$root/usr/bin/tripleheap

version=$("$game" --version) || fail "--version exited with $?"
[[ $version =~ ^tripleheap\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed \"$version\""

# The bot plays the day's run. The device SDK writes its log only once its library is loaded.
set +e
"$game" --headless --autoplay --seed 11 --ads success --data-dir "$scratch/data" >"$scratch/run.out" 2>"$scratch/run.err"
rc=$?
set -e
if [[ $rc -ne 0 ]] || ! grep -qx "run: finished" "$scratch/run.out"; then
  cat "$scratch/run.out" "$scratch/run.err" >&2
  fail "the unpacked game's autoplay exited with $rc"
fi
if grep -q "is missing" "$scratch/run.err" || [[ ! -s $scratch/data/sdk-log.txt ]]; then
  cat "$scratch/run.err" >&2
  fail "the unpacked game did not load the device SDK's libraries from its root"
fi

# The icons are the sizes their folders say (a PNG's width and height follow its signature).
for size in 48 128 256; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$png")
  w=$(((w0 << 24) | (w1 << 16) | (w2 << 8) | w3))
  h=$(((h0 << 24) | (h1 << 16) | (h2 << 8) | h3))
  [[ $w -eq $size && $h -eq $size ]] || fail "the ${size}x${size} icon is ${w}x${h}"
done

desktop=$root/usr/share/applications/$id.desktop
desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
for line in "Name=Triple Heap" "Categories=Game;LogicGame;" "Icon=$id" "Exec=tripleheap"; do
  grep -qxF "$line" "$desktop" || fail "the desktop entry lacks the line $line"
done
# The metainfo file on its own, then with the desktop entry it names as launchable.
appstreamcli validate --no-net --strict "$root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the AppStream data is not valid"
appstreamcli validate-tree --no-net --strict "$root" || fail "the AppStream data does not match the tree"
echo "package test: $(basename "$deb") installs and runs"
