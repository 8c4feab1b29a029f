#!/bin/sh
# Packs the data sources and the generated content into the data archive of stored entries, the same bytes for the
# same files: every entry (folders too) in byte order of its name, every time stamp fixed, no extra fields.
# Usage: pack-data.sh <data folder> <content folder> <archive>
set -e
Data=$1
Content=$2
Archive=$(realpath -m "$3")
Stage="$Archive.stage"
rm -rf "$Stage" "$Archive"
mkdir -p "$Stage"
cp -R "$Data"/. "$Stage"/
cp -R "$Content"/. "$Stage"/
export TZ=UTC
find "$Stage" -exec touch -h -d '2000-01-01 00:00:00' {} +
cd "$Stage"
find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort | zip -q -0 -X "$Archive" -@
cd ..
rm -rf "$Stage"
