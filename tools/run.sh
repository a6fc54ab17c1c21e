#!/usr/bin/env bash
# Starts the desktop program on the sample database when it is built,
# otherwise shows the sample database's tree with qvnb.
set -euo pipefail
dir=${1:-build}
sample="$dir/data/sample.qvnb"
if [ -x "$dir/src/app/quillvane/quillvane" ]; then
  exec "$dir/src/app/quillvane/quillvane" "$sample"
fi
"$dir/src/app/qvnb/qvnb" info "$sample"
echo
exec "$dir/src/app/qvnb/qvnb" tree "$sample"
