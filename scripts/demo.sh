#!/usr/bin/env bash
# Installs what is needed, builds the bridge, writes the demo Ilvane database and
# runs the extraction of its first school into demo/import/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DILVANE_BUILD_TESTS=OFF
cmake --build build -j"$(nproc)" --target ilvane-bridge

mkdir -p demo
python3 tools/make_ilvane_db.py --out demo/ilvane-demo.db --odbcini demo/odbc.ini --dsn IlvaneDemo \
  --schools 2 --students 120 --days 40 --seed 7
export ODBCINI="$PWD/demo/odbc.ini"
./build/ilvane-bridge run --dsn=IlvaneDemo --user=demo --pwd=Demo-Secret-42 --school=1 --path="$PWD/demo/import/" --logpath="$PWD/demo/log/"
echo
echo "Demo import folder: $PWD/demo/import/"
ls -l demo/import/
