#!/usr/bin/env bash
# Installs what is needed, builds the bridge, writes the demo Ilvane database and
# runs the extraction of its first school into demo/import/, then sums up what the
# run left there.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target ilvane-bridge

mkdir -p demo
python3 tools/make_ilvane_db.py --out demo/ilvane-demo.db --odbcini demo/odbc.ini --dsn IlvaneDemo \
  --schools 2 --students 120 --days 40 --seed 7 --photos demo/photos
export ODBCINI="$PWD/demo/odbc.ini"
import="$PWD/demo/import/"
photos_before=0
if [ -d "$import/Extracted Photos" ]; then photos_before=$(find "$import/Extracted Photos" -type f | wc -l); fi
started=$(date +%s%N)
status=0
./build/ilvane-bridge run --dsn=IlvaneDemo --user=demo --pwd=Demo-Secret-42 --school=1 --path="$import" --logpath="$PWD/demo/log/" || status=$?
tenths=$(( ($(date +%s%N) - started) / 100000000 ))
echo
bash scripts/import_summary.sh --seconds="$((tenths / 10)).$((tenths % 10))" --photos-before="$photos_before" "$import"
exit "$status"
