#!/usr/bin/env bash
# The last step of make bench: the rows of the speed goals, each with its figure and its
# goal, from the timing programs of the optimised build (warm medians of alternated runs;
# memory from the idle program up). Each program prints its whole table when run alone.
#   bench-goals.sh BIN_FOLDER
set -euo pipefail
bin=${1:-build-release/bin}

echo "== speed goals (median of alternated runs on this machine; run the programs alone for their tables)"
"$bin/open_show_bench" --goals --runs 9 | grep '^GOAL' | sed 's/^GOAL /  /'
"$bin/progressive_jpeg_bench" --goals --runs 5 | grep '^GOAL' | sed 's/^GOAL /  /'
"$bin/large_file_bench" --goals --runs 3 | grep '^GOAL' | sed 's/^GOAL /  /'
"$bin/filter_bench" --goals --runs 9 | grep '^GOAL' | sed 's/^GOAL /  /'
"$bin/metadata_bench" --goals | grep '^GOAL' | sed 's/^GOAL /  /'
