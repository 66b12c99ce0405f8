#!/usr/bin/env bash
# Builds the metadata library's libFuzzer harnesses with clang in their own folder, makes
# seed corpora from the test images and the goexif camera samples, and runs each harness
# for FUZZ_SECONDS (default 300). Crashing inputs land in <build>/crashes/<harness>/; the
# summary gives the coverage reached (cov), the runs made and the peak resident memory.
#
# Memory: the library reads any file within 64 MB + 4 times its size. Each harness checks
# that bound on every read (the heap's peak, counted by the allocator's hooks) and aborts
# past it. Inputs are at most FUZZ_MAX_LEN bytes (default 128 KB, above every seed), so a
# read stays under 64.5 MB; AddressSanitizer keeps little freed memory aside
# (quarantine_size_mb), and a harness's resident memory is its baseline (the sanitizer's
# runtime, the corpus: 100 to 230 MB in runs of minutes) plus that: past FUZZ_RSS_MB
# (default 384) something else grew without bound, and any one block over FUZZ_MALLOC_MB
# (default 64) asked for at once is a fault too.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-fuzz-metadata}"
seconds="${FUZZ_SECONDS:-300}"
jobs="${JOBS:-3}"
harnesses="${FUZZ_HARNESSES:-exif_segment jpeg tiff png gif}"
max_len="${FUZZ_MAX_LEN:-131072}"
rss_mb="${FUZZ_RSS_MB:-384}"
malloc_mb="${FUZZ_MALLOC_MB:-64}"

CC=clang CXX=clang++ cmake -S "$root/metadata/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=
cmake --build "$build" -j "$jobs"

seeds="$build/seeds"
mkdir -p "$seeds"/{exif_segment,jpeg,tiff,png,gif}
# The Exif segment of a JPEG file alone.
exif_segment() {
  python3 - "$1" "$2" <<'PY' || true
import struct, sys
b = open(sys.argv[1], 'rb').read()
i = 2
while i + 4 <= len(b) and b[i] == 0xFF:
    m = b[i + 1]; n = struct.unpack('>H', b[i + 2:i + 4])[0]
    if m == 0xE1 and b[i + 4:i + 10] == b'Exif\0\0':
        open(sys.argv[2], 'wb').write(b[i:i + 2 + n]); break
    if m == 0xDA: break
    i += 2 + n
PY
}
goexif=/usr/share/gocode/src/github.com/rwcarlsen/goexif/exif
if [ -d "$goexif" ]; then
  cp -n "$goexif"/samples/*.jpg "$goexif"/sample1.jpg "$goexif"/corrupt/* "$seeds/jpeg/" 2>/dev/null || true
  for f in "$goexif"/samples/*.jpg "$goexif"/sample1.jpg; do
    exif_segment "$f" "$seeds/exif_segment/$(basename "$f").app1"
  done
fi
# The camera files of the tests, larger than an input may be: their Exif blocks.
for f in "$root"/tests/fixtures/cameras/*.jpg; do
  exif_segment "$f" "$seeds/exif_segment/$(basename "$f").app1"
done
convert=/usr/bin/convert
if [ -x "$convert" ]; then
  "$convert" -size 16x12 gradient:red-blue -comment "Titre=seed" "$seeds/jpeg/seed.jpg"
  # The camera blocks in a small picture.
  for f in "$root"/tests/fixtures/cameras/*.jpg; do
    app1="$seeds/exif_segment/$(basename "$f").app1"
    if [ -s "$app1" ]; then
      { head -c 2 "$seeds/jpeg/seed.jpg"; cat "$app1"; tail -c +3 "$seeds/jpeg/seed.jpg"; } >"$seeds/jpeg/camera-$(basename "$f")"
    fi
  done
  "$convert" -size 24x16 plasma:fractal -interlace Plane "$seeds/jpeg/progressive.jpg"
  { cat "$seeds/jpeg/seed.jpg"; printf 'trailer of another program'; } >"$seeds/jpeg/trailer.jpg"
  "$convert" -size 16x12 gradient: -endian LSB -compress none "$seeds/tiff/ii.tif"
  "$convert" -size 16x12 gradient: -endian MSB -compress none "$seeds/tiff/mm.tif"
  "$convert" -size 8x8 xc:red xc:blue "$seeds/tiff/two.tif"
  "$convert" -size 16x12 gradient: -set comment "un texte" "$seeds/png/seed.png"
  "$convert" -delay 10 -size 8x8 xc:red xc:green -loop 0 -comment "c" "$seeds/gif/anim.gif"
  "$convert" -size 8x8 xc:red "$seeds/gif/small.bmp"
  if command -v exiftool >/dev/null; then
    exiftool -q -overwrite_original -Make=Zeiss -IPTC:ObjectName=x -GPSLatitude=1 "$seeds/tiff/ii.tif" "$seeds/tiff/mm.tif" || true
    exiftool -q -overwrite_original -PNG:Title=t -XMP:Title=x "$seeds/png/seed.png" || true
  fi
fi

status=0
for h in $harnesses; do
  corpus="$build/corpus/$h"
  crashes="$build/crashes/$h"
  mkdir -p "$corpus" "$crashes"
  echo "== fuzz_$h: $seconds s"
  if ! ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=16" \
       "$build/fuzz_$h" "$corpus" "$seeds/$h" -max_total_time="$seconds" -max_len="$max_len" \
       -rss_limit_mb="$rss_mb" -malloc_limit_mb="$malloc_mb" -timeout=10 \
       -artifact_prefix="$crashes/" -print_final_stats=1 2>"$build/fuzz_$h.log"; then
    status=1
  fi
  grep -E "DONE|stat::number_of_executed_units|stat::peak_rss_mb|ERROR|SUMMARY" "$build/fuzz_$h.log" || true
done
exit $status
