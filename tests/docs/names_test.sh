#!/usr/bin/env bash
# Every name the documentation quotes in backticks names something that exists: an
# identifier that occurs in the code (src/, sim/, tests/, scripts/), a file that is there.
# Usage: names_test.sh REPOSITORY [DOCS...]  (default: all docs/*.md)
set -uo pipefail
root="$1"
shift
cd "$root" || exit 2
docs=("$@")
[ ${#docs[@]} -gt 0 ] || docs=(docs/*.md)
code=(src sim tests scripts)
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# Backticked tokens, one a line, with the file that quotes them.
for doc in "${docs[@]}"; do
    grep -o '`[^`]*`' "$doc" | tr -d '`' | sed "s|^|$doc\t|"
done | sort -u >"$tmp/tokens"

: >"$tmp/words"
: >"$tmp/files"
while IFS=$'\t' read -r doc token; do
    if [[ "$token" =~ ^[A-Za-z_][A-Za-z0-9_-]*(::[A-Za-z_][A-Za-z0-9_]*)*$ ]]; then
        # Qualified names: every part must occur.
        printf '%s\n' "${token//::/$'\n'}" | sed "s|^|$doc\t|" >>"$tmp/words"
    elif [[ "$token" =~ ^[A-Za-z0-9_][A-Za-z0-9_./*-]*$ && "$token" =~ [./] ]]; then
        printf '%s\t%s\n' "$doc" "$token" >>"$tmp/files"
    fi  # anything else (code, commands, texts) is prose
done <"$tmp/tokens"

# The identifiers found as whole words in the code, in one pass. A numbered name
# (`Label1`...) may be made at run time: its stem counts.
cut -f2 "$tmp/words" | sed -E 'p; s/^(.*[A-Za-z_])[0-9]+$/\1/' | sort -u >"$tmp/wanted"
grep -rhowF -f "$tmp/wanted" "${code[@]}" --exclude-dir=docs 2>/dev/null | sort -u >"$tmp/found"

missing=0
while IFS=$'\t' read -r doc word; do
    stem="$(sed -E 's/^(.*[A-Za-z_])[0-9]+$/\1/' <<<"$word")"
    if ! grep -qxF -- "$word" "$tmp/found" && ! grep -qxF -- "$stem" "$tmp/found"; then
        echo "$doc: \`$word\` occurs nowhere in ${code[*]}"
        missing=1
    fi
done <"$tmp/words"

# "name.h/.cpp" stands for both files.
sed -E 's#^(.*\t)(.*)\.([a-z]+)/\.([a-z]+)$#\1\2.\3\n\1\2.\4#' "$tmp/files" >"$tmp/files2"
while IFS=$'\t' read -r doc token; do
    if [[ "$token" == */* ]]; then
        found="$(find "${code[@]}" -path "*/$token" -print -quit 2>/dev/null)"
        [ -n "$found" ] || found="$(compgen -G "$token" | head -1)"
    else
        found="$(find "${code[@]}" -name "$token" -print -quit 2>/dev/null)"
    fi
    # A file name the program makes or reads (not one of the sources) occurs in the code.
    [ -n "$found" ] || found="$(grep -rlF -- "$token" "${code[@]}" --exclude-dir=docs 2>/dev/null | head -1)"
    if [ -z "$found" ]; then
        echo "$doc: \`$token\` names no file in ${code[*]}"
        missing=1
    fi
done <"$tmp/files2"

exit $missing
