#!/usr/bin/env bash
# Writes the seed corpora under fuzz/corpus/: make-corpus.sh <fuzz_seeds program>. The objects, streams, tables
# and settings come from the project's own writers (fuzz_seeds); the zip archives from zip and Python.
set -euo pipefail
seeds=$(realpath "${1:?usage: make-corpus.sh <path of fuzz_seeds>}")
cd "$(dirname "$0")"

"$seeds" corpus

out=$PWD/corpus/ZipArchive
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p Sounds/Deep Music
printf 'Hello from the archive.\r\nSecond line.\r\n' > readme.txt
printf 'RIFF-hit-sound-bytes\n' > Sounds/Hit.wav
printf 'bang' > Sounds/Deep/Bang.WAV
printf 'ogg music data 0123456789\n' > Music/a.ogg
# Stored entries, with and without extra fields and folder entries.
zip -q -0 -r "$out/infozip.zip" readme.txt Sounds Music
zip -q -0 -X -D -r "$out/infozip-X.zip" readme.txt Sounds Music
zip -q -9 "$out/deflated.zip" readme.txt Music/a.ogg
zip -q -0 -z "$out/commented.zip" readme.txt <<< "an archive comment"
python3 - "$out" <<'PY'
import sys, zipfile
out = sys.argv[1]
with zipfile.ZipFile(out + "/python.zip", "w", zipfile.ZIP_STORED) as z:
    z.write("readme.txt")
    z.write("Sounds/Hit.wav")
    z.write("Music/a.ogg")
with zipfile.ZipFile(out + "/python-empty.zip", "w", zipfile.ZIP_STORED) as z:
    pass
with zipfile.ZipFile(out + "/python-names.zip", "w", zipfile.ZIP_STORED) as z:
    z.writestr("Data/Resources/Levels/one.txt", "CObject\r\n{\r\n}\r\n")
    z.writestr("Data/UPPER/lower.TXT", b"\x00\x01\x02")
    z.writestr("empty", b"")
PY
