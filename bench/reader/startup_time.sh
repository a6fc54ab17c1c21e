#!/usr/bin/env bash
# Whole-program start-up of the reader on a 50 MB database: the time from
# starting the program until the reader has shown its tree and closed again
# (QV_READER_STARTUP_REPORT), for the EXE database (the EXE database starts,
# hands over and ends; the reader it starts cuts the database out and opens
# it) against the reader started on the plain database file.
#
# Usage: bench/reader/startup_time.sh BUILD_DIR [RUNS]   (files under $TMPDIR, default /tmp)
# BUILD_DIR must hold qvnb, qvnbreader and data/QVNBReader._xe.
set -euo pipefail
build=$(cd "${1:?usage: startup_time.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-5}
qvnb=$build/src/app/qvnb/qvnb
reader=$build/src/app/qvnbreader/qvnbreader
image=$build/data/QVNBReader._xe

work=$(mktemp -d "${TMPDIR:-/tmp}/qvstartup-XXXXXX")
trap 'rm -rf "$work"' EXIT
export QV_REGISTRY_FILE=$work/registry QV_TEMP_DIR=$work/temp QT_QPA_PLATFORM=offscreen

# 2,000 items of 25 KiB of random bytes below 40 folders: about 50 MB.
idx=$work/index/
mkdir -p "$idx" "$work/files"
"$qvnb" new --index-dir "$idx" "$work/Big.qvnb" >/dev/null
for f in $(seq 1 40); do
  id=$("$qvnb" mkdir --index-dir "$idx" "$work/Big.qvnb" "Folder $f" |
       sed -n 's/^Added item ID \([0-9]*\).*/\1/p')
  mkdir -p "$work/files/$f"
  for i in $(seq 1 50); do head -c 25600 /dev/urandom >"$work/files/$f/item$i.bin"; done
  "$qvnb" add --yes --index-dir "$idx" "$work/Big.qvnb" --parent "$id" "$work/files/$f"/*.bin >/dev/null
done
"$qvnb" merge-index --index-dir "$idx" "$work/Big.qvnb" >/dev/null
"$qvnb" export-exe --index-dir "$idx" --reader "$image" "$work/Big.qvnb" "$work/Big" >/dev/null
echo "database: $(stat -c %s "$work/Big.qvnb") bytes; EXE database: $(stat -c %s "$work/Big") bytes"

# Runs "$@" and waits for the reader's report; prints milliseconds.
measure() {
  rm -f "$work/report"
  local start end
  start=$(date +%s%N)
  QV_READER_STARTUP_REPORT=$work/report "$@" >/dev/null 2>&1 &
  while [ ! -s "$work/report" ]; do sleep 0.005; done
  end=$(date +%s%N)
  wait || true
  echo $(( (end - start) / 1000000 ))
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

plain=(); exe=()
for run in $(seq 1 "$runs"); do
  plain+=("$(measure "$reader" "$work/Big.qvnb")")
  exe+=("$(measure "$work/Big")")
done
echo "reader on the plain database: ${plain[*]} ms (median $(printf '%s\n' "${plain[@]}" | median) ms)"
echo "EXE database:                 ${exe[*]} ms (median $(printf '%s\n' "${exe[@]}" | median) ms)"
echo "nodes shown: $(cat "$work/report")"
