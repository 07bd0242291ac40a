#!/usr/bin/env bash
# Builds the libraries of the browser build to wasm from Debian's source packages with Debian's
# emscripten, and writes them to third_party/web/ as one archive with a manifest of the versions
# they came from: zlib, FreeType, HarfBuzz, ICU (its data as an archive cut to the app's
# locales), OpenCV's recogniser modules, libmpg123 and Google Benchmark. The build unpacks the
# archive; run this again after emscripten or one of these packages changes. Header-only
# libraries come from the -dev packages that the Linux build uses.
# Usage: tools/make-web-libs.sh [--only LIBRARY] [work-dir]
#   (default work-dir build-web-libs/; JOBS=N caps the jobs). --only rebuilds one library
#   (zlib, freetype, harfbuzz, icu, opencv, mpg123 or benchmark) into the committed archive and
#   keeps the others as they are, with their manifest lines: a minute or two instead of the
#   whole build's 10 to 18. A library that others link against (zlib, FreeType) is best rebuilt in full.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
libraries=(zlib freetype harfbuzz icu opencv mpg123 benchmark)
only=""
if [ "${1:-}" = "--only" ]; then
  only=${2:?"make-web-libs: --only needs a library: ${libraries[*]}"}
  shift 2
  if ! printf '%s\n' "${libraries[@]}" | grep -qx "$only"; then
    echo "make-web-libs: --only $only: not one of ${libraries[*]}" >&2
    exit 1
  fi
fi
work=$(realpath -m "${1:-$root/build-web-libs}")
jobs=${JOBS:-$(nproc)}
out="$root/third_party/web"
archive="$out/web-libs.tar.xz"
manifest="$out/web-libs.manifest"
# The app formats for pt and en; the engine's tests also ask ICU whether it knows de and fr.
icu_locales=(root pt pt_BR en en_001 en_US en_GB de de_DE fr fr_FR)

"$root/scripts/setup"
"$root/scripts/setup" --generators
# Debian's emscripten runs its JavaScript optimiser on Debian's acorn.
export NODE_PATH=/usr/share/nodejs
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

src="$work/src"
prefix="$work/prefix"
mkdir -p "$src"
rm -rf "$prefix"
mkdir -p "$prefix/lib" "$prefix/include" "$prefix/share/icu"
# One library rebuilt among the others needs the others built by the same emscripten.
if [ -n "$only" ]; then
  built_with=$(awk '$1 == "emscripten" { print $2 }' "$manifest")
  if [ "$built_with" != "$(emcc -dumpversion)" ]; then
    echo "make-web-libs: $archive was built with emscripten $built_with, not" \
      "$(emcc -dumpversion): rebuild it whole" >&2
    exit 1
  fi
  tar -C "$prefix" -xJf "$archive"
fi

# Times each step on standard error, for the README's measurements.
step() {
  local name=$1 start=$SECONDS
  shift
  echo "make-web-libs: $name..." >&2
  "$@"
  echo "make-web-libs: $name took $((SECONDS - start)) s" >&2
}

# apt-get source needs deb-src entries: Debian 12 keeps its entries in deb822 form, so the same
# entries with "Types: deb-src" in a file of their own, written once.
enable_sources() {
  grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/ && return 0
  local debian=/etc/apt/sources.list.d/debian.sources
  if [ ! -f "$debian" ]; then
    echo "make-web-libs: no deb-src entries, and no $debian to make them from" >&2
    exit 1
  fi
  sed 's/^Types: deb$/Types: deb-src/' "$debian" |
    $sudo tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
  $sudo apt-get update -qq
}

# The candidate source version, else (a mirror that lacks it) the newest that downloads.
fetch() {
  local package=$1
  ls -d "$src/$package"-*/ >/dev/null 2>&1 && return 0
  (cd "$src" && apt-get source -qq "$package" >/dev/null 2>&1) && return 0
  unpack_unsigned "$package" && return 0
  local version
  for version in $(apt-cache showsrc "$package" | awk '/^Version:/ { print $2 }' | sort -Vru); do
    (cd "$src" && apt-get source -qq "$package=$version" >/dev/null 2>&1) && return 0
  done
  echo "make-web-libs: no source of $package could be downloaded" >&2
  exit 1
}

# Some mirrors lack the upstream tarball's signature (.orig.tar.*.asc), which apt-get source
# then fails on although the tarballs and Debian's changes downloaded; dpkg-source unpacks
# them once the .dsc no longer lists the signature.
unpack_unsigned() {
  local package=$1 dsc
  dsc=$(ls "$src/${package}"_*.dsc 2>/dev/null | head -n 1)
  [ -n "$dsc" ] || return 1
  sed -i '/\.orig\.tar\.[a-z0-9]*\.asc$/d' "$dsc"
  (cd "$src" && dpkg-source -x "$(basename "$dsc")" >/dev/null 2>&1)
  ls -d "$src/$package"-*/ >/dev/null 2>&1
}

source_dir() { ls -d "$src/$1"-*/ | head -n 1; }
source_version() { dpkg-parsechangelog -l "$(source_dir "$1")debian/changelog" -S Version; }

# Its CMake wants win32/zlib1.rc, which the Debian tarball lacks; the library is a few C files
# (HAVE_UNISTD_H as its configure would find it).
build_zlib() {
  local dir obj
  dir=$(source_dir zlib)
  obj="$work/build-zlib"
  mkdir -p "$obj"
  for f in adler32 crc32 deflate infback inffast inflate inftrees trees zutil compress uncompr \
    gzclose gzlib gzread gzwrite; do
    emcc -O2 -DHAVE_UNISTD_H -c "$dir/$f.c" -o "$obj/$f.o"
  done
  rm -f "$prefix/lib/libz.a"
  emar rcs "$prefix/lib/libz.a" "$obj"/*.o
  cp "$dir/zlib.h" "$dir/zconf.h" "$prefix/include/"
}

# Against that zlib (its bundled copy would clash with it: a duplicate inflateInit_).
build_freetype() {
  emcmake cmake -S "$(source_dir freetype)" -B "$work/build-freetype" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    >/dev/null
  cmake --build "$work/build-freetype" -j"$jobs" >/dev/null
  cmake --install "$work/build-freetype" >/dev/null
}

build_harfbuzz() {
  emcmake cmake -S "$(source_dir harfbuzz)" -B "$work/build-harfbuzz" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DHB_HAVE_FREETYPE=ON -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" \
    -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
    -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF >/dev/null
  cmake --build "$work/build-harfbuzz" -j"$jobs" >/dev/null
  cmake --install "$work/build-harfbuzz" >/dev/null
}

# The cross build runs the data tools of a host build; the data is a separate archive
# (icudt72l.dat) that the program loads, so it can be cut to the app's locales.
build_icu() {
  local dir
  dir=$(source_dir icu)source
  mkdir -p "$work/icu-host" "$work/icu-wasm"
  [ -x "$work/icu-host/bin/icupkg" ] ||
    (cd "$work/icu-host" && "$dir/configure" --disable-tests --disable-samples --disable-extras \
      >/dev/null && make -j"$jobs" >/dev/null)
  (cd "$work/icu-wasm" && emconfigure "$dir/configure" --host=wasm32-unknown-linux-gnu \
    --with-cross-build="$work/icu-host" --enable-static --disable-shared --disable-tools \
    --disable-tests --disable-samples --disable-extras --disable-icuio --disable-layoutex \
    --with-data-packaging=archive --prefix="$work/icu-install" >/dev/null &&
    emmake make -j"$jobs" >/dev/null && emmake make install >/dev/null)
  cp "$work/icu-install/lib/"libicu{uc,i18n,data}.a "$prefix/lib/"
  cp -r "$work/icu-install/include/unicode" "$prefix/include/"
  cut_icu_data "$(ls "$work"/icu-install/share/icu/*/icudt*l.dat)"
}

# Keeps the kept locales of every tree, the trees' shared pools and the locale-free data; drops
# the other locales, the character converters (the app reads and writes UTF-8 only), the
# transliterators, the break dictionaries (Thai, Khmer, CJK), character names and confusables.
# Each tree's index of installed locales is made anew, so ICU lists only what it holds.
cut_icu_data() {
  local full=$1 name cut="$work/icu-cut" keep
  name=$(basename "$full")
  local icupkg=("env" "LD_LIBRARY_PATH=$work/icu-host/lib" "$work/icu-host/bin/icupkg")
  local genrb=("env" "LD_LIBRARY_PATH=$work/icu-host/lib" "$work/icu-host/bin/genrb")
  rm -rf "$cut"
  mkdir -p "$cut/index"
  keep=$(printf '%s\n' "${icu_locales[@]}")
  "${icupkg[@]}" -l "$full" | python3 -c '
import re, sys
keep = set(sys.argv[1].split())
locale = re.compile(r"^[a-z]{2,3}(_[A-Za-z0-9]*)*$")
for item in sys.stdin.read().split():
    tree, _, leaf = item.rpartition("/")
    stem, _, ext = leaf.rpartition(".")
    drop = (ext in ("cnv", "cfu") or tree == "translit" or leaf == "unames.icu"
            or leaf == "res_index.res"
            or (ext == "res" and locale.match(stem) and stem not in keep))
    if drop:
        print(item)
' "$keep" >"$cut/remove.txt"
  # Each tree's new index, from the kept locales that the tree holds.
  "${icupkg[@]}" -l "$full" | python3 -c '
import pathlib, sys
keep, out = set(sys.argv[1].split()), pathlib.Path(sys.argv[2])
trees = {}
for item in sys.stdin.read().split():
    tree, _, leaf = item.rpartition("/")
    stem, _, ext = leaf.rpartition(".")
    if ext == "res":
        trees.setdefault(tree, set())
        if stem in keep and stem != "root":
            trees[tree].add(stem)
    if leaf == "res_index.res":
        trees.setdefault(tree, set())
for tree, locales in trees.items():
    folder = out / tree
    folder.mkdir(parents=True, exist_ok=True)
    entries = "".join(f"    {l} {{\"\"}}\n" for l in sorted(locales))
    (folder / "res_index.txt").write_text(
        "res_index:table(nofallback) {\n  InstalledLocales {\n" + entries + "  }\n}\n")
' "$keep" "$cut/index"
  (cd "$cut/index" && find . -name res_index.txt | while read -r txt; do
    "${genrb[@]}" -q -d "$(dirname "$txt")" "$txt"
    rm "$txt"
  done)
  "${icupkg[@]}" -l "$full" | grep 'res_index.res$' >"$cut/indexes.txt"
  # Only the break rules' dictionaries may go though an item names them (the last two steps
  # check no dependencies): a text in those scripts then breaks by the rules alone.
  grep '\.dict$' <<<"$("${icupkg[@]}" -l "$full")" >"$cut/dictionaries.txt"
  "${icupkg[@]}" -r "$cut/remove.txt" "$full" "$cut/locales.dat"
  "${icupkg[@]}" --ignore-deps -r "$cut/dictionaries.txt" "$cut/locales.dat" "$cut/rules.dat" \
    2> >(grep -v 'depends on missing item brkitr/.*\.dict$' >&2)
  "${icupkg[@]}" --ignore-deps -s "$cut/index" -a "$cut/indexes.txt" "$cut/rules.dat" \
    "$prefix/share/icu/$name" 2> >(grep -v 'depends on missing item brkitr/.*\.dict$' >&2)
}

# The recogniser's modules only, static, with WebAssembly SIMD (about 2x native; 3x without);
# the options follow OpenCV's own script for its JavaScript build.
build_opencv() {
  emcmake cmake -S "$(source_dir opencv)" -B "$work/build-opencv" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$work/opencv-install" \
    -DENABLE_PIC=FALSE -DCPU_BASELINE='' -DCPU_DISPATCH='' -DCV_TRACE=OFF -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS=-msimd128 -DCMAKE_CXX_FLAGS=-msimd128 -DCV_ENABLE_INTRINSICS=ON \
    -DWITH_1394=OFF -DWITH_ADE=OFF -DWITH_VTK=OFF -DWITH_EIGEN=OFF -DWITH_FFMPEG=OFF \
    -DWITH_GSTREAMER=OFF -DWITH_GTK=OFF -DWITH_IPP=OFF -DWITH_JASPER=OFF -DWITH_JPEG=OFF \
    -DWITH_WEBP=OFF -DWITH_OPENEXR=OFF -DWITH_OPENGL=OFF -DWITH_OPENVX=OFF -DWITH_OPENNI=OFF \
    -DWITH_OPENNI2=OFF -DWITH_PNG=OFF -DWITH_TBB=OFF -DWITH_TIFF=OFF -DWITH_V4L=OFF \
    -DWITH_OPENCL=OFF -DWITH_GPHOTO2=OFF -DWITH_LAPACK=OFF -DWITH_ITT=OFF -DWITH_QUIRC=OFF \
    -DWITH_PROTOBUF=OFF -DWITH_OPENJPEG=OFF -DWITH_IMGCODEC_HDR=OFF -DWITH_PTHREADS_PF=OFF \
    -DBUILD_ZLIB=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DBUILD_LIST=core,imgproc,flann,features2d,calib3d,video -DBUILD_opencv_apps=OFF \
    -DBUILD_EXAMPLES=OFF -DBUILD_TESTS=OFF -DBUILD_PERF_TESTS=OFF -DBUILD_DOCS=OFF \
    -DBUILD_PACKAGE=OFF -DBUILD_opencv_java=OFF -DBUILD_opencv_python2=OFF \
    -DBUILD_opencv_python3=OFF -DBUILD_opencv_js=OFF -DOPENCV_GENERATE_PKGCONFIG=OFF >/dev/null
  cmake --build "$work/build-opencv" -j"$jobs" >/dev/null
  cmake --install "$work/build-opencv" >/dev/null
  cp "$work"/opencv-install/lib/libopencv_*.a "$prefix/lib/"
  cp -r "$work/opencv-install/include/opencv4" "$prefix/include/"
}

# The decoder library alone, with plain C for every CPU (wasm has no assembly of its own), no
# output modules, no network streams.
build_mpg123() {
  local obj="$work/build-mpg123"
  rm -rf "$obj"
  mkdir -p "$obj"
  (cd "$obj" && emconfigure "$(source_dir mpg123)configure" --host=wasm32-unknown-linux-gnu \
    --disable-shared --enable-static --with-cpu=generic_fpu --disable-network --disable-modules \
    --prefix="$work/mpg123-install" \
    >/dev/null && emmake make -j"$jobs" >/dev/null && emmake make install >/dev/null)
  cp "$work/mpg123-install/lib/libmpg123.a" "$prefix/lib/"
  cp "$work/mpg123-install/include/"{mpg123,fmt123}.h "$prefix/include/"
}

# For the wasm benchmarks: the library without its own tests. Debian's patch reads no version
# from git, so it is given as Debian's rules give it.
build_benchmark() {
  local version
  version=$(source_version benchmark | sed 's/-[^-]*$//')
  emcmake cmake -S "$(source_dir benchmark)" -B "$work/build-benchmark" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$work/benchmark-install" \
    -DGIT_VERSION="$version" \
    -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
    -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_INSTALL=ON >/dev/null
  cmake --build "$work/build-benchmark" -j"$jobs" >/dev/null
  cmake --install "$work/build-benchmark" >/dev/null
  cp "$work/benchmark-install/lib/libbenchmark.a" "$prefix/lib/"
  cp -r "$work/benchmark-install/include/benchmark" "$prefix/include/"
}

# Only what a program compiles and links against: no configuration files of the libraries'
# own build systems (their paths name this machine), no documentation.
write_archive() {
  rm -rf "$prefix/lib/cmake" "$prefix/lib/pkgconfig" "$prefix/share/doc" "$prefix/share/man"
  find "$prefix/share" -mindepth 1 -maxdepth 1 ! -name icu -exec rm -rf {} +
  mkdir -p "$out"
  [ ! -f "$manifest" ] || cp "$manifest" "$manifest.old"
  tar --sort=name --mtime=@0 --owner=0 --group=0 --numeric-owner -C "$prefix" -cf - . |
    xz -9 -T1 >"$archive.new"
  mv "$archive.new" "$archive"
  {
    echo "# The libraries in web-libs.tar.xz, written by tools/make-web-libs.sh: the emscripten"
    echo "# they were built with (the build refuses another) and the Debian source packages."
    echo "emscripten $(emcc -dumpversion)"
    echo "emscripten-package $(dpkg-query -W -f='${Version}' emscripten)"
    for p in "${libraries[@]}"; do
      if [ -z "$only" ] || [ "$p" = "$only" ]; then
        echo "$p $(source_version "$p")"
      else
        grep "^$p " "$manifest.old" || true
      fi
    done
    echo "icu-locales ${icu_locales[*]}"
    echo "sha256 $(sha256sum "$archive" | cut -d' ' -f1)"
  } >"$manifest"
  rm -f "$manifest.old"
}

step "deb-src entries" enable_sources
for p in "${libraries[@]}"; do
  [ -z "$only" ] || [ "$p" = "$only" ] || continue
  step "source of $p" fetch "$p"
  step "$p" "build_$p"
done
step archive write_archive
echo "make-web-libs: wrote $archive ($(du -k "$archive" | cut -f1) KB) and $manifest" >&2
