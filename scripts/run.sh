#!/usr/bin/env bash
# Installs what is missing, builds タルベク, installs it as a portable folder
# inside this checkout (install/) and starts it from there. When the data
# folder holds no archive yet, a synthetic demo race day is placed into it and
# imported.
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
  placed="$("$folder/tarbek-cli" --folder "$folder" demo)"
  echo "$placed"
  # The newest race-card archive placed is imported too, so that the first
  # screen shows a race day rather than an empty window.
  newest="$(grep -E '^(kd3_)?hb[0-9]{6}\.LZH$' <<<"$placed" | sort | tail -n 1 || true)"
  if [[ -n "$newest" ]]; then
    "$folder/tarbek-cli" --folder "$folder" import "$newest"
  fi
fi

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "タルベク needs a graphical display (DISPLAY is not set); use $folder/tarbek-cli for batch work." >&2
  exit 1
fi
exec "$folder/tarbek"
