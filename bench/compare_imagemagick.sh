#!/usr/bin/env bash
# Runs the kit's bench, then the same resizes with ImageMagick on one thread, and prints
# the kit's median time, ImageMagick's and their ratio (kit / ImageMagick).
# ImageMagick's resize time is its time on the raw photo minus its time to read it.
#   bench/compare_imagemagick.sh [path/to/kit_bench] [runs]
set -euo pipefail
bench=${1:-build-release/bin/kit_bench}
runs=${2:-7}
convert=/usr/bin/convert
[ -x "$bench" ] || { echo "no $bench: run 'make bench' first" >&2; exit 1; }
[ -x "$convert" ] || { echo "ImageMagick's convert is not installed" >&2; exit 1; }
export MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$bench" --runs "$runs" --inputs "$dir" --csv "$dir/kit.csv"

# Median wall time in milliseconds of a command run $runs times.
median_ms() {
  local times=()
  for _ in $(seq "$runs"); do
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null
    t1=$(date +%s%N)
    times+=($(( (t1 - t0) / 1000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {m = (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2; printf "%.2f", m / 1000}'
}

filters=("" Triangle Spline Lanczos Mitchell)
names=("" bilinear b-spline lanczos3 bicubic)
echo
echo "Resize, kit against ImageMagick (one thread), median ms"
printf '  %-10s %-20s %9s %9s %7s\n' photo method kit magick ratio
for spec in "photo4000 1024x768" "photo640 480x360"; do
  set -- $spec
  photo=$1 size=$2
  read_ms=$(median_ms "$convert" -limit thread 1 "$dir/$photo.ppm" null:)
  for m in 1 2 3 4; do
    total=$(median_ms "$convert" -limit thread 1 "$dir/$photo.ppm" -filter "${filters[$m]}" -resize "$size!" null:)
    kit=$(awk -F, -v p="$photo" -v s="resize $m ${names[$m]}" '$1 == p && $2 == s {print $3}' "$dir/kit.csv")
    awk -v p="$photo" -v n="$m ${names[$m]}" -v k="$kit" -v t="$total" -v r="$read_ms" \
      'BEGIN { im = t - r; if (im <= 0) im = 0.01; printf "  %-10s %-20s %9.2f %9.2f %7.2f\n", p, n, k, im, k / im }'
  done
done
