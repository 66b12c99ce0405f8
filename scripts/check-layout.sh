#!/usr/bin/env bash
# Checks how the sources are laid out:
# - logic files (everything outside a windows/ folder) include no window header;
# - with --lines, no file of the two largest window folders (retouch/windows/,
#   measure/windows/) is over 900 lines.
# Usage: scripts/check-layout.sh [--lines] [SOURCE_ROOT]
# Prints each finding and exits 1 when there is one.
set -euo pipefail

lines=0
root=""
for arg in "$@"; do
  case "$arg" in
    --lines) lines=1 ;;
    -h | --help)
      sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    -*)
      echo "check-layout: unknown option $arg" >&2
      exit 2
      ;;
    *) root="$arg" ;;
  esac
done
[ -n "$root" ] || root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

# The program's source folders. app/ is left out: main() is where the windows are started.
folders=(platform core mainwindow escutelle measure retouch metadata updater tools)
max_lines=900
found=0

present=()
for f in "${folders[@]}"; do [ -d "$f" ] && present+=("$f"); done

if [ ${#present[@]} -gt 0 ]; then
  while IFS= read -r -d '' file; do
    case "/$file" in */windows/*) continue ;; esac
    # An include naming a windows/ folder anywhere in its path.
    if hits=$(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]*/)?windows/' "$file"); then
      while IFS= read -r hit; do
        echo "$file:$hit: a logic file includes a window header"
        found=1
      done <<<"$hits"
    fi
  done < <(find "${present[@]}" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' \) -print0 | sort -z)
fi

if [ "$lines" = 1 ]; then
  for dir in retouch/windows measure/windows; do
    [ -d "$dir" ] || continue
    while IFS= read -r -d '' file; do
      n=$(wc -l <"$file")
      if [ "$n" -gt "$max_lines" ]; then
        echo "$file: $n lines (at most $max_lines)"
        found=1
      fi
    done < <(find "$dir" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
  done
fi

exit "$found"
