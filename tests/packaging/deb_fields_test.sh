#!/usr/bin/env bash
# scripts/check-deb-fields passes the Description of debian/control and fails on each
# broken one below with the line at fault, the way apt and dpkg would show it.
set -euo pipefail
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
good="$(awk '/^Description:/ {on = 1} on && (/^Description:/ || /^ /) {print; next} {on = 0}' "$root/debian/control")"

# make NAME DESCRIPTION: a package of that Description and nothing in it
make() {
  mkdir -p "$work/$1/DEBIAN"
  printf '%s\n' "Package: tavrin" "Version: 109-1" "Architecture: amd64" \
    "Maintainer: Korvelan <support@korvelan.example>" "Installed-Size: 1" "Depends: libc6" \
    "Section: electronics" "Priority: optional" "$2" >"$work/$1/DEBIAN/control"
  dpkg-deb --root-owner-group -b "$work/$1" "$work/$1.deb" >/dev/null
}
failures=0
# expect NAME PATTERN [control]: the check fails with a message matching PATTERN ("" = passes)
expect() {
  local out rc=0
  out="$("$root/scripts/check-deb-fields" "$work/$1.deb" ${3:+"$3"} 2>&1)" || rc=$?
  if [ -z "$2" ] && [ "$rc" -ne 0 ]; then echo "FAIL $1: rejected: $out"; failures=$((failures + 1))
  elif [ -n "$2" ] && { [ "$rc" -eq 0 ] || ! grep -q -- "$2" <<<"$out"; }; then
    echo "FAIL $1: wanted '$2', got (rc $rc) '$out'"; failures=$((failures + 1))
  else echo "ok   $1"; fi
}

make good "$good"
expect good "" "$root/debian/control"
# CMake's list join of several strings, as the CPack package had it
make joined "$(printf '%s\n' "Description: configuration program for the TAVRIN-X ignition unit" \
  " Tavrin reads the settings of a TAVRIN-X capacitor-discharge motorcycle ignition" \
  " ;unit over a serial port, edits its two ignition advance curves and every other" " ;" \
  " ;The package also holds tavrin-unit-sim, a simulated unit on a pseudo-terminal")"
expect joined "line 3 is malformed: ' ;unit over"
make long "$(printf '%s\n' "Description: configuration program for the TAVRIN-X ignition unit" \
  " Tavrin reads the settings of a TAVRIN-X capacitor-discharge motorcycle ignition unit over a serial port")"
expect long "line 2 is longer than 80"
make short "Description: configuration program for the TAVRIN-X ignition unit"
expect short "no long description"
make other "$(sed 's/two ignition/both ignition/' <<<"$good")"
expect other "differs from" "$root/debian/control"
[ "$failures" -eq 0 ]
