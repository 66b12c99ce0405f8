#!/usr/bin/env bash
# Installs the Debian 12 packages the timing programs (make bench) need beyond the build
# and the tests: ImageMagick's libraries for resize_bench, job_bench and filter_bench,
# and Python's Pillow for their Pillow side. Idempotent: a machine that has them does nothing.
set -euo pipefail

packages=(libmagickcore-6.q16-dev libmagickwand-6.q16-dev python3 python3-pil)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-bench-deps: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
