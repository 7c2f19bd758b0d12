#!/usr/bin/env bash
# Checks the Debian package in dist/ as a user's machine would meet it: its
# files, lintian, the desktop entry and the AppStream metainfo; then the
# package unpacked into a temporary root whose program folders cannot be
# written, with a temporary home: the per-user data folder, demo, import and
# card, the desktop (offscreen) on the same data, both manual pages, the
# systemd user units and the bash completion. Last, the portable folder of a normal build keeps its data
# beside the programs. Usage: scripts/check_package.sh BUILD_FOLDER
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
build="${1:-build}"

deb=$(ls dist/tarbek_*_amd64.deb)
fail() { echo "package check: $*" >&2; exit 1; }
step() { echo "-- $*"; }

step "contents of $deb ($(du -k "$deb" | cut -f1) KiB)"
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for file in ./usr/bin/tarbek ./usr/bin/tarbek-cli ./usr/share/tarbek/help/index.html \
  ./usr/share/tarbek/help/racecard_legend.png ./usr/share/applications/jp.tarbek.Tarbek.desktop \
  ./usr/share/icons/hicolor/scalable/apps/jp.tarbek.Tarbek.svg \
  ./usr/share/icons/hicolor/256x256/apps/jp.tarbek.Tarbek.png \
  ./usr/share/metainfo/jp.tarbek.Tarbek.metainfo.xml ./usr/share/man/man1/tarbek.1.gz \
  ./usr/share/man/man1/tarbek-cli.1.gz ./usr/share/bash-completion/completions/tarbek-cli \
  ./usr/share/doc/tarbek/copyright ./usr/share/doc/tarbek/changelog.gz \
  ./usr/lib/systemd/user/tarbek-odds.service ./usr/lib/systemd/user/tarbek-odds.timer; do
  grep -qxF "$file" <<<"$contents" || fail "missing $file"
done
echo "Depends: $(dpkg-deb --field "$deb" Depends)"

step "lintian"
lintian --fail-on error --suppress-tags groff-message "$deb" 2>&1 | grep -v "root privileges" || true
lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian reports an error"

work=$(mktemp -d)
desktop_pid=""
cleanup() {
  [[ -n "$desktop_pid" ]] && kill "$desktop_pid" 2>/dev/null || true
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
dpkg -x "$deb" "$work/root"
usr="$work/root/usr"

step "desktop entry and metainfo"
desktop-file-validate "$usr/share/applications/jp.tarbek.Tarbek.desktop"
appstreamcli validate --no-net "$usr/share/metainfo/jp.tarbek.Tarbek.metainfo.xml"

step "unpacked into a read-only root, data under a temporary XDG_DATA_HOME"
chmod -R a-w "$work/root"
touch "$work/unpacked"
export HOME="$work/home" XDG_DATA_HOME="$work/xdg" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME"
data="$XDG_DATA_HOME/tarbek"
cli="$usr/bin/tarbek-cli"
info=$("$cli" info)
grep -qxF "データフォルダ: $data/" <<<"$info" || fail "info names another data folder: $info"
grep -qxF "ヘルプ: $usr/share/tarbek/help/index.html" <<<"$info" || fail "the help is not found: $info"
[[ -f "$data/tbekPro.mdb" ]] || fail "no race database in $data"
"$cli" demo 20240602 >/dev/null
archive=$(grep -m1 -o 'kd3_[^ ]*\.LZH' <<<"$("$cli" list)")
"$cli" import "$archive" >/dev/null 2>&1 || fail "import $archive"
grep -q "発走" <<<"$("$cli" card 1 11)" || fail "card shows no race"
written=$(find "$work/root" -newer "$work/unpacked" -print -quit)
[[ -z "$written" ]] || fail "$written was written into the package's folders"

step "the desktop started offscreen from the unpacked tree opens the same data"
QT_QPA_PLATFORM=offscreen "$usr/bin/tarbek" >"$work/desktop.log" 2>&1 &
desktop_pid=$!
# The desktop writes its process number into the data folder's lock once it
# holds it; a command that needs the folder is refused from then on.
for _ in $(seq 1 150); do
  [[ "$(cat "$data/.tarbek.lock" 2>/dev/null)" == "$desktop_pid" ]] && break
  kill -0 "$desktop_pid" 2>/dev/null || fail "the desktop ended: $(cat "$work/desktop.log")"
  sleep 0.2
done
[[ "$(cat "$data/.tarbek.lock" 2>/dev/null)" == "$desktop_pid" ]] || fail "the desktop did not take $data"
if "$cli" import "$archive" >/dev/null 2>"$work/refused.log" || ! grep -q "起動中" "$work/refused.log"; then
  fail "an import ran beside the desktop on $data"
fi
kill "$desktop_pid"
wait "$desktop_pid" 2>/dev/null || true
desktop_pid=""

step "manual pages"
# Rendered as a user of a UTF-8 terminal reads them: every section a manual
# page has, no warning of troff (a line it cannot break, a name split by a
# hyphen), no Japanese turned into question marks, and every command of
# tarbek-cli --help in the page.
for page in tarbek tarbek-cli; do
  source_page="$usr/share/man/man1/$page.1.gz"
  warnings=$(LANG=C.UTF-8 LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$source_page" 2>&1 >/dev/null)
  [[ -z "$warnings" ]] || fail "$page.1 renders with warnings: $warnings"
  rendered=$(LANG=C.UTF-8 LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$source_page" 2>/dev/null)
  grep -q -- "--version" <<<"$rendered" || fail "man -l $page"
  ! grep -q '??' <<<"$rendered" || fail "$page.1 holds question marks where text was: $(grep -m1 '??' <<<"$rendered")"
  sections=(NAME SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT "EXIT STATUS" EXAMPLES "SEE ALSO")
  [[ "$page" == tarbek-cli ]] && sections+=(COMMANDS)
  for section in "${sections[@]}"; do
    zcat "$source_page" | grep -qxF ".SH $section" || fail "$page.1 has no section $section"
  done
  ! zcat "$source_page" | grep -q "help2man" || fail "$page.1 is made by help2man"
done
for command in $(LC_ALL=C.UTF-8 "$cli" --help | sed -n '/^コマンド:/,/^[^ ]/p' | grep -oP '^  \K[a-z][a-z0-9-]*'); do
  grep -qE "^ {7}$command( |$)" <<<"$(MANWIDTH=80 man -l "$usr/share/man/man1/tarbek-cli.1.gz" 2>/dev/null)" ||
    fail "tarbek-cli.1 lacks the command $command"
done

step "systemd user units"
# Checked as systemd would load them, with the service's program taken from
# the unpacked tree (the manual page is checked above).
units="$work/units"
mkdir -p "$units"
sed "s#/usr/bin/#$usr/bin/#" "$usr/lib/systemd/user/tarbek-odds.service" >"$units/tarbek-odds.service"
cp "$usr/lib/systemd/user/tarbek-odds.timer" "$units/"
systemd-analyze verify --man=no "$units/tarbek-odds.service" "$units/tarbek-odds.timer" ||
  fail "systemd-analyze verify refuses the user units"
grep -qxF "ExecStart=/usr/bin/tarbek-cli odds --every 5" "$usr/lib/systemd/user/tarbek-odds.service" ||
  fail "tarbek-odds.service does not run odds --every 5"
grep -qxF "Restart=on-failure" "$usr/lib/systemd/user/tarbek-odds.service" ||
  fail "tarbek-odds.service is not started again after a failure"

step "bash completion"
completion=$(PATH="$usr/bin:$PATH" bash -c '
  source "$1"
  COMP_WORDS=(tarbek-cli card ""); COMP_CWORD=2; _tarbek_cli tarbek-cli; echo "${COMPREPLY[*]}"
  COMP_WORDS=(tarbek-cli imp); COMP_CWORD=1; _tarbek_cli tarbek-cli; echo "${COMPREPLY[*]}"
' _ "$usr/share/bash-completion/completions/tarbek-cli")
venue=$(head -1 <<<"$("$cli" card 1 1)" | cut -d' ' -f2)
grep -q "$venue" <<<"$(head -1 <<<"$completion")" || fail "no venue completed: $completion"
grep -qw "import-all" <<<"$(tail -1 <<<"$completion")" || fail "no command completed: $completion"

step "a portable folder keeps its data beside the programs"
portable="$work/portable"
cmake --install "$build" --prefix "$portable" >/dev/null
[[ -f "$portable/portable" ]] || fail "no portable marker"
grep -qxF "データフォルダ: $portable/" <<<"$("$portable/tarbek-cli" info)" || fail "the portable folder's data went elsewhere"
echo "package check: all passed"
