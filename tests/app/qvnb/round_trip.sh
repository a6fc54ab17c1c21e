#!/bin/sh
# A folder tree brought in with "qvnb import" and written out with "qvnb
# export" gives back the same files (text files come back as .rtf, as the
# folder export writes text items; a folder without files has nothing to
# give back); the same branch as web pages opens at
# index.html. Usage: round_trip.sh QVNB
set -eu
qvnb=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME" "$work/src/notes/pictures/old"
printf 'jpeg bytes' > "$work/src/notes/photo.jpg"
printf '<p>page</p>' > "$work/src/notes/page.htm"
printf 'a,b\n1,2\n' > "$work/src/notes/pictures/data.dat"
head -c 70000 /dev/urandom > "$work/src/notes/pictures/old/blob.bin"
printf 'plain words' > "$work/src/notes/readme.txt"

"$qvnb" new "$work/db.qvnb" > /dev/null
"$qvnb" import "$work/db.qvnb" "$work/src/notes" > /dev/null
"$qvnb" export "$work/db.qvnb" "$work/out" > /dev/null
exported="$work/out/db/notes"
# Everything but the text file comes back byte for byte.
mv "$work/src/notes/readme.txt" "$work/readme.txt"
if ! diff -r -x readme.rtf "$work/src/notes" "$exported"; then
  echo "the exported tree differs from the imported one" >&2
  exit 1
fi
[ "$(cat "$exported/readme.rtf")" = "plain words" ] || { echo "readme.rtf differs" >&2; exit 1; }

"$qvnb" export-html "$work/db.qvnb" "$work/site" > /dev/null
grep -q 'data' "$work/site/index.html" || { echo "index.html does not list the items" >&2; exit 1; }
echo "round trip ok"
