#!/usr/bin/env bash
# Installs what is missing, builds タルベク, installs it as a portable folder
# inside this checkout (install/) and starts it from there. When the data
# folder holds no archive yet, a few weeks of synthetic demo race days are
# placed into it and imported.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

scripts/setup.sh

jobs="${TARBEK_JOBS:-2}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs" --target tarbek tarbek-cli
cmake --install build --prefix "$root/install" >/dev/null

folder="$root/install"
data="$folder/競馬道データ"
if ! compgen -G "$data/*.[Ll][Zz][Hh]" >/dev/null && "$folder/tarbek-cli" help 2>/dev/null | grep -q '^  demo'; then
  # A few weeks of race days with their results, so that the report (成績検証)
  # shows something real at the first start. import-all reads them oldest
  # first into the race history and leaves the newest day imported, so that
  # the first screen shows a race day rather than an empty window.
  "$folder/tarbek-cli" --folder "$folder" demo --days 12
  "$folder/tarbek-cli" --folder "$folder" import-all || echo "import-all reported problems (see above)" >&2
fi

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "タルベク needs a graphical display (DISPLAY is not set); use $folder/tarbek-cli for batch work." >&2
  exit 1
fi
exec "$folder/tarbek"
