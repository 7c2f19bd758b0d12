#!/usr/bin/env bash
# Holds every include between the subsystems of src/ to the libraries' own
# declarations (tarbek_library and tarbek_program in the CMakeLists.txt files
# of src/): a file may include a header of another subsystem only when its
# library declares that subsystem under USES, and only a header that
# subsystem lists under PUBLIC_HEADERS. The widgets of every ui/ folder form
# the library gui. The declared graph must have no cycle.
# A library also declares every library whose types its files use: each
# header a file reaches through its includes, at any depth, belongs to the
# file's own library or to one it declares, as if each library were compiled
# against only the folders it declares; and a file that opens another
# library's namespace (to declare its types ahead) declares that library too.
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

# One line per declaration: KIND NAME USES=a,b PUBLIC=x.h,y.h SOURCES=f.cpp QT=yes|no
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
        name = ""; key = ""; uses = ""; pub = ""; srcs = ""; qt = "yes"
        for (i = 1; i <= n; i++) {
          w = word[i]
          if (w == "") continue
          if (name == "") { name = w; continue }
          if (w == "WITHOUT_QT") qt = "no"
          if (w ~ /^[A-Z_]+$/) { key = w; continue }
          if (key == "USES") uses = uses (uses == "" ? "" : ",") w
          else if (key == "PUBLIC_HEADERS") pub = pub (pub == "" ? "" : ",") w
          else if (key == "SOURCES") srcs = srcs (srcs == "" ? "" : ",") w
        }
        print kind, name, "USES=" uses, "PUBLIC=" pub, "SOURCES=" srcs, "QT=" qt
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
  awk '{ uses = substr($3, 6); gsub(/,/, ", ", uses); print "| " ($1 == "program" ? $2 " (program)" : "tarbek_" $2) " | " (uses != "" ? uses : $6 == "QT=no" ? "nothing, not even Qt" : "Qt only") " |" }' <<<"$declarations"
  exit 0
fi

# The whole tree in one pass: the list of its files, then every include of a
# subsystem's header and every namespace of the house that a file opens, as
# FILE:LINE:TEXT in the files' order. One awk program holds them to the
# declarations; it starts no process per file or include, so the check takes
# well under a second.
files=$(find "$src" -type f \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort)
lines=$(grep -rnH --include='*.cpp' --include='*.h' \
          -E '^[[:space:]]*(#[[:space:]]*include[[:space:]]*"[a-z_]*/|(using[[:space:]]+)?namespace[[:space:]]+tarbek::)' \
          "$src" | LC_ALL=C sort -t: -k1,1 -k2,2n || true)

awk -v src="$src" '
  function add_failure(text) { print text; failures++ }
  function contains(list, item) { return index("," list ",", "," item ",") > 0 }

  # The library a file of src/ belongs to: gui for the widgets of every ui/
  # folder, the program that lists it for a file of main/, else its folder.
  function library_of(relative,    folder) {
    if (relative ~ /\/ui\//) return "gui"
    folder = relative; sub(/\/.*/, "", folder)
    if (folder == "main") return (relative in program_of) ? program_of[relative] : ""
    return folder
  }

  # The library and the header name (as PUBLIC_HEADERS lists it) of an
  # include "target/header"; "" when target is not a subsystem of src/.
  function library_of_include(include,    target) {
    target = include; sub(/\/.*/, "", target)
    if (!(target in subsystem)) return ""
    header_of_include = substr(include, length(target) + 2)
    if (header_of_include ~ /^ui\//) {
      header_of_include = include
      return "gui"
    }
    return target
  }

  # Depth-first walk of the declared graph; sets cycle when one closes.
  function walk(name, path,    n, i, used, list) {
    state[name] = "open"
    n = split(uses[name], list, ",")
    for (i = 1; i <= n && cycle == ""; i++) {
      used = list[i]
      if (state[used] == "open") cycle = path " -> " used
      else if (state[used] == "" && (used in declared)) walk(used, path " -> " used)
    }
    state[name] = "done"
  }

  $0 == "" { next }
  part == 0 {
    # KIND NAME USES=... PUBLIC=... SOURCES=... QT=...
    name = $2
    declared[name] = 1
    names[++name_count] = name
    uses[name] = substr($3, 6)
    n = split(substr($4, 8), list, ",")
    for (i = 1; i <= n; i++) public[name, list[i]] = 1
    if ($1 == "program") {
      program_kind[name] = 1
      n = split(substr($5, 9), list, ",")
      for (i = 1; i <= n; i++) program_of["main/" list[i]] = name
    }
    next
  }
  part == 1 {
    relative = substr($0, length(src) + 2)
    file_list[++file_count] = relative
    known[relative] = 1
    if (relative ~ /\//) { folder = relative; sub(/\/.*/, "", folder); subsystem[folder] = 1 }
    next
  }
  part == 2 {
    # FILE:LINE:TEXT, the file named as the file list names it.
    file = $0; sub(/:.*/, "", file)
    rest = substr($0, length(file) + 2)
    line = rest; sub(/:.*/, "", line)
    text = substr(rest, length(line) + 2)
    relative = substr(file, length(src) + 2)
    if (text ~ /^[[:space:]]*#/) {
      include = text; sub(/^[^"]*"/, "", include); sub(/".*/, "", include)
      k = ++include_count[relative]
      include_line[relative, k] = line
      include_name[relative, k] = include
    } else {
      opened = text; sub(/^.*namespace[[:space:]]+tarbek::/, "", opened); sub(/[^a-z_:].*/, "", opened)
      k = ++namespace_count[relative]
      namespace_line[relative, k] = line
      namespace_name[relative, k] = opened
    }
    next
  }

  END {
    for (f = 1; f <= file_count; f++) {
      relative = file_list[f]
      if (relative !~ /\//) continue
      own = library_of(relative)
      if (own == "" || !(own in declared)) {
        add_failure(relative ": belongs to no declared library")
        continue
      }
      split("", named)
      for (k = 1; k <= include_count[relative]; k++) {
        include = include_name[relative, k]
        library = library_of_include(include)
        if (library == "" || library == own) continue
        named[library] = 1
        if (!contains(uses[own], library))
          add_failure(relative ":" include_line[relative, k] ": includes \"" include "\", but library " own " does not declare " library " (USES " uses[own] ")")
        else if (!((library, header_of_include) in public))
          add_failure(relative ":" include_line[relative, k] ": includes \"" include "\", which is private to " library " (not among its PUBLIC_HEADERS)")
      }

      # Every header the file reaches, with the include of the file that
      # leads to it; each library not declared is named once per file. A
      # program is held to its own includes: it links the libraries it
      # names, and what their headers bring comes with them.
      split("", reached); split("", through); split("", queue)
      head = 0; tail = 0
      if (program_kind[own]) include_total = 0
      else include_total = include_count[relative]
      for (k = 1; k <= include_total; k++) {
        include = include_name[relative, k]
        if ((include in known) && !(include in reached)) {
          reached[include] = 1; through[include] = include; queue[++tail] = include
        }
      }
      while (head < tail) {
        header = queue[++head]
        for (k = 1; k <= include_count[header]; k++) {
          include = include_name[header, k]
          if ((include in known) && !(include in reached)) {
            reached[include] = 1; through[include] = through[header]; queue[++tail] = include
          }
        }
      }
      for (q = 1; q <= tail; q++) {
        header = queue[q]
        library = library_of(header)
        if (library == "" || library == own || (library in named) || contains(uses[own], library)) continue
        named[library] = 1
        add_failure(relative ": reaches \"" header "\" through \"" through[header] "\", but library " own " does not declare " library " (USES " uses[own] ")")
      }

      for (k = 1; k <= namespace_count[relative]; k++) {
        opened = namespace_name[relative, k]
        library = opened; sub(/::.*/, "", library)
        if (!(library in subsystem)) continue
        if (opened ~ /^[a-z_]+::ui(::|$)/) library = "gui"
        if (library == own || (library in named) || contains(uses[own], library)) continue
        named[library] = 1
        add_failure(relative ":" namespace_line[relative, k] ": opens namespace tarbek::" opened ", but library " own " does not declare " library " (USES " uses[own] ")")
      }
    }

    # Every library used is declared, and the graph of USES has no cycle.
    for (i = 1; i <= name_count; i++) {
      n = split(uses[names[i]], list, ",")
      for (j = 1; j <= n; j++)
        if (!(list[j] in declared)) add_failure(names[i] ": uses " list[j] ", which no CMakeLists.txt of " src " declares")
    }
    cycle = ""
    for (i = 1; i <= name_count && cycle == ""; i++)
      if (state[names[i]] == "") walk(names[i], names[i])
    if (cycle != "") add_failure("the libraries'"'"' graph has a cycle: " cycle)

    if (failures > 0) {
      print "check_boundaries: " failures " include(s) or declaration(s) break the libraries'"'"' boundaries" > "/dev/stderr"
      exit 1
    }
    print "check_boundaries: every include of " src " keeps to its library'"'"'s declarations"
  }
' part=0 <(printf '%s\n' "$declarations") part=1 <(printf '%s\n' "$files") part=2 <(printf '%s\n' "$lines")
