#!/usr/bin/env bash
# Installs the Debian 12 packages the timing programs (make bench) need beyond the build
# and the tests: ImageMagick's libraries for resize_bench, job_bench and filter_bench,
# Python's Pillow for their Pillow side, libexiv2 for metadata_bench, and djpeg
# (libjpeg-turbo-progs) for progressive_jpeg_bench. Idempotent: a
# machine that has them does nothing.
set -euo pipefail

packages=(libmagickcore-6.q16-dev libmagickwand-6.q16-dev python3 python3-pil libexiv2-dev libjpeg-turbo-progs)

"$(dirname "$0")/install-packages.sh" install-bench-deps "${packages[@]}"
