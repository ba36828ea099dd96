#!/usr/bin/env bash
# hardening-check on every ELF file the packages install: every line must say yes (a shared
# library is not a position independent executable, which hardening-check itself ignores), with
# two exceptions that the file's debug information (its -dbgsym package) settles instead, by
# showing that every compile unit of the file had the flag. Stack clash protection shows only in
# functions with frames larger than a page; where a file has none, hardening-check says "unknown".
# Control flow integrity is read from a mark the linker sets only when every object has it, and
# Debian 12's C library start files have none (see debian/rules), so on x86 it says "no" for every
# program built on Debian 12; that the start files lack it is checked too, so the exception goes
# when they gain it.
# usage: hardening.sh PACKAGE_DIR
set -euo pipefail
shopt -s nullglob
debs=() dbgsyms=()
for deb in "$1"/*.deb; do
  if [[ $deb == *-dbgsym_* ]]; then dbgsyms+=("$deb"); else debs+=("$deb"); fi
done
[ ${#debs[@]} -gt 0 ] || { echo "no package in $1" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-hardening.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/packages" "$work/debug"
for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$work/packages"; done
for deb in "${dbgsyms[@]}"; do dpkg-deb -x "$deb" "$work/debug"; done

# Every compile unit of FILE's debug information names FLAG among its flags.
compiled_with() {
  local flag=$2 id debug units protected
  id=$(readelf -n "$1" | awk '/Build ID:/ { print $3 }')
  debug=$work/debug/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
  [ -n "$id" ] && [ -f "$debug" ] || { echo "  no debug information found for $1" >&2; return 1; }
  readelf --debug-dump=info "$debug" 2>/dev/null | grep 'DW_AT_producer' | grep 'GNU C' >"$work/producers" || true
  units=$(wc -l <"$work/producers")
  protected=$(grep -c -- "$flag" "$work/producers" || true)
  echo "  the debug information: $protected of $units compile units built with $flag"
  [ "$units" -gt 0 ] && [ "$protected" -eq "$units" ]
}

status=0 count=0
while IFS= read -r -d '' file; do
  [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
  count=$((count + 1))
  report=$(hardening-check "$file" || true)
  echo "${report//$work\/packages/}"
  while IFS= read -r line; do
    case $line in
      *: | *': yes'* | *'regular shared library (ignored)') ;;
      *'Stack clash protection: unknown, no -fstack-clash-protection instructions found')
        compiled_with "$file" -fstack-clash-protection || status=1 ;;
      *'Control flow integrity: no, not found!')
        if readelf -n "$(gcc -print-file-name=Scrt1.o)" | grep -q 'x86 feature: IBT, SHSTK'; then
          echo "  the C library's start files now carry the mark: link with it" >&2
          status=1
        fi
        compiled_with "$file" -fcf-protection || status=1 ;;
      *) status=1 ;;
    esac
  done <<<"$report"
done < <(find "$work/packages" -type f -print0 | LC_ALL=C sort -z)
[ $count -gt 0 ] || { echo "no ELF file in ${debs[*]}" >&2; exit 1; }
if [ $status -eq 0 ]; then
  echo "hardening-check: every feature on all $count ELF files"
else
  echo "hardening-check: some feature is missing (above)" >&2
fi
exit $status
