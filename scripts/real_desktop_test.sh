#!/usr/bin/env bash
# Runs a window test executable on a real X server with a window manager, as
# a user's desktop has them: Xvfb at the screen size given, openbox on it,
# then the tests with Qt's X11 platform. The display scale in percent is set
# as the program sets it (QT_SCALE_FACTOR). Screenshots go to the folder
# given. Exits 77, which CTest counts as skipped, only when Xvfb is missing.
#   real_desktop_test.sh WIDTHxHEIGHT PERCENT ARTIFACTS_FOLDER EXECUTABLE [ARGS...]
set -euo pipefail
size="$1"
percent="$2"
artifacts="$3"
shift 3

if ! command -v Xvfb >/dev/null; then
  echo "SKIPPED: Xvfb is not installed (scripts/setup.sh installs xvfb, openbox and x11-utils)"
  exit 77
fi
for tool in openbox xprop xwininfo; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing beside Xvfb: run scripts/setup.sh" >&2
    exit 1
  fi
done

work="$(mktemp -d)"
server=""
manager=""
cleanup() {
  [[ -n "$manager" ]] && kill "$manager" 2>/dev/null || true
  [[ -n "$server" ]] && kill "$server" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display number and writes it to the descriptor, so
# that several of these can run side by side.
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
for _ in $(seq 100); do
  [[ -s "$work/display" ]] && break
  sleep 0.1
done
if [[ ! -s "$work/display" ]]; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"

# openbox with its own empty configuration, and a wait until it manages the
# screen (it announces itself on the root window).
export XDG_CONFIG_HOME="$work/config"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
manager=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
  echo "openbox did not start:" >&2
  cat "$work/openbox.log" >&2
  exit 1
fi

mkdir -p "$artifacts"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
export TARBEK_TEST_ARTIFACTS="$artifacts"
export TARBEK_REAL_SCREEN="${size}_${percent}"
if [[ "$percent" != 100 ]]; then
  TARBEK_TEST_DISPLAY_SCALE="$percent"
  QT_SCALE_FACTOR="$(awk -v p="$percent" 'BEGIN { print p / 100 }')"
  export TARBEK_TEST_DISPLAY_SCALE QT_SCALE_FACTOR
fi
echo "on $DISPLAY: ${size}, ${percent} %, openbox"
"$@"
