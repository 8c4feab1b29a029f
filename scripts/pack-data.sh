#!/bin/sh
# Packs the data sources and the generated content into the data archive of stored entries, the same bytes for the
# same inputs: every entry (folders too) in byte order of its name, no extra fields, and every time stamp the newest
# time of the inputs (the data sources and the content tool that made the rest). So packing the same inputs again
# gives the same archive, while changed content still reads as newer than the caches built from the old.
# Usage: pack-data.sh <data folder> <content folder> <archive> <content tool>
set -e
Data=$1
Content=$2
Archive=$(realpath -m "$3")
Tool=$4
Stage="$Archive.stage"
Stamp=$(find "$Data" "$Tool" -printf '%T@\n' | sort -n | tail -n 1 | cut -d . -f 1)
rm -rf "$Stage" "$Archive"
mkdir -p "$Stage"
cp -R "$Data"/. "$Stage"/
cp -R "$Content"/. "$Stage"/
export TZ=UTC
find "$Stage" -exec touch -h -d "@$Stamp" {} +
cd "$Stage"
find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort | zip -q -0 -X "$Archive" -@
cd ..
rm -rf "$Stage"
