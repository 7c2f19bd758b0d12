#!/usr/bin/env bash
# Holds every include between the subsystems of src/ to the libraries' own
# declarations (tarbek_library and tarbek_program in the CMakeLists.txt files
# of src/): a file may include a header of another subsystem only when its
# library declares that subsystem under USES, and only a header that
# subsystem lists under PUBLIC_HEADERS. The widgets of every ui/ folder form
# the library gui. The declared graph must have no cycle.
# Usage: scripts/check_boundaries.sh [--graph] [SOURCE_ROOT]   (default: src/ of the checkout)
# Exits 1 and names each file and include that breaks a boundary. --graph
# prints the declared graph as the table of the README instead.
set -euo pipefail
graph=false
if [[ "${1:-}" == --graph ]]; then
  graph=true
  shift
fi
src="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/src}"
src="${src%/}"
[[ -d "$src" ]] || { echo "check_boundaries: no folder $src" >&2; exit 2; }

# One line per declaration: KIND NAME USES=a,b PUBLIC=x.h,y.h SOURCES=f.cpp
declarations=$(
  for cmake in "$src"/CMakeLists.txt "$src"/*/CMakeLists.txt; do
    [[ -f "$cmake" ]] || continue
    sed -e 's/#.*//' "$cmake" | tr '\n' ' '
    echo
  done | awk '
    {
      text = $0
      while (match(text, /tarbek_(library|program)\([^)]*\)/)) {
        call = substr(text, RSTART, RLENGTH)
        text = substr(text, RSTART + RLENGTH)
        kind = (call ~ /^tarbek_library/) ? "library" : "program"
        sub(/^tarbek_[a-z]+\(/, "", call); sub(/\)$/, "", call)
        n = split(call, word, /[ \t]+/)
        name = ""; key = ""; uses = ""; pub = ""; srcs = ""
        for (i = 1; i <= n; i++) {
          w = word[i]
          if (w == "") continue
          if (name == "") { name = w; continue }
          if (w ~ /^[A-Z_]+$/) { key = w; continue }
          if (key == "USES") uses = uses (uses == "" ? "" : ",") w
          else if (key == "PUBLIC_HEADERS") pub = pub (pub == "" ? "" : ",") w
          else if (key == "SOURCES") srcs = srcs (srcs == "" ? "" : ",") w
        }
        print kind, name, "USES=" uses, "PUBLIC=" pub, "SOURCES=" srcs
      }
    }'
)
if [[ -z "$declarations" ]]; then
  echo "check_boundaries: no tarbek_library declarations under $src" >&2
  exit 2
fi

if $graph; then
  echo "| Library | May use |"
  echo "|---|---|"
  awk '{ uses = substr($3, 6); gsub(/,/, ", ", uses); print "| " ($1 == "program" ? $2 " (program)" : "tarbek_" $2) " | " (uses == "" ? "Qt only" : uses) " |" }' <<<"$declarations"
  exit 0
fi

field() { # field NAME KEY: a declaration's value of USES, PUBLIC or SOURCES
  awk -v name="$1" -v key="$2" '$2 == name { for (i = 3; i <= NF; i++) if (index($i, key "=") == 1) print substr($i, length(key) + 2) }' <<<"$declarations"
}
declared() { awk -v name="$1" '$2 == name { found = 1 } END { exit !found }' <<<"$declarations"; }
contains() { [[ ",$1," == *",$2,"* ]]; }

failures=0
fail() {
  echo "$1"
  failures=$((failures + 1))
}

# The library a file of src/ belongs to.
library_of() {
  local relative="$1" folder="${1%%/*}"
  if [[ "$relative" == */ui/* ]]; then
    echo gui
  elif [[ "$folder" == main ]]; then
    awk -v file="${relative#main/}" '$1 == "program" { for (i = 3; i <= NF; i++) if ($i ~ /^SOURCES=/) { n = split(substr($i, 9), s, ","); for (j = 1; j <= n; j++) if (s[j] == file) print $2 } }' <<<"$declarations"
  else
    echo "$folder"
  fi
}

while IFS= read -r -d '' file; do
  relative="${file#"$src"/}"
  [[ "$relative" == */* ]] || continue
  own=$(library_of "$relative")
  if [[ -z "$own" ]] || ! declared "$own"; then
    fail "$relative: belongs to no declared library"
    continue
  fi
  uses=$(field "$own" USES)
  while IFS=: read -r line include; do
    target="${include%%/*}"
    [[ -d "$src/$target" ]] || continue # not a subsystem's header (a generated one, say)
    header="${include#*/}"
    if [[ "$header" == ui/* ]]; then
      library=gui
      header="$include"
    else
      library="$target"
    fi
    [[ "$library" == "$own" ]] && continue
    if ! contains "$uses" "$library"; then
      fail "$relative:$line: includes \"$include\", but library $own does not declare $library (USES $uses)"
    elif ! contains "$(field "$library" PUBLIC)" "$header"; then
      fail "$relative:$line: includes \"$include\", which is private to $library (not among its PUBLIC_HEADERS)"
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]*/' "$file" |
           sed -E 's/^([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1:\2/')
done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

# Every library used is declared, and the graph of USES has no cycle.
names=$(awk '{ print $2 }' <<<"$declarations")
for name in $names; do
  for used in $(field "$name" USES | tr ',' ' '); do
    declared "$used" || fail "$name: uses $used, which no CMakeLists.txt of $src declares"
  done
done
declare -A state=()
cycle_from() { # depth-first walk; prints the cycle when one closes
  local name="$1" path="$2"
  state[$name]=open
  local used
  for used in $(field "$name" USES | tr ',' ' '); do
    if [[ "${state[$used]:-}" == open ]]; then
      echo "$path -> $used"
      return 0
    elif [[ -z "${state[$used]:-}" ]] && declared "$used"; then
      cycle_from "$used" "$path -> $used" && return 0
    fi
  done
  state[$name]=done
  return 1
}
for name in $names; do
  if [[ -z "${state[$name]:-}" ]]; then
    if cycle=$(cycle_from "$name" "$name"); then
      fail "the libraries' graph has a cycle: $cycle"
      break
    fi
  fi
done

if ((failures > 0)); then
  echo "check_boundaries: $failures include(s) or declaration(s) break the libraries' boundaries" >&2
  exit 1
fi
echo "check_boundaries: every include of $src keeps to its library's declarations"
