#!/usr/bin/env bash
# The long run of the attendance year simulator: 3 seeds x 2 modes x 200 school days (and
# the nights after the last one), a quarter of the nights (after a clean one) killed or
# failing a write. Prints one line per seed and mode, every divergence with its seed, and
# exits 1 on any. Extra arguments go to the simulator (--seeds, --days, --work DIR ...).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
binary=${ILVANE_BRIDGE:-$here/build/ilvane-bridge}
export TZ=UTC LC_ALL=C LANG=C
exec python3 "$here/tests/sim/attendance_year.py" --binary "$binary" --year-days 200 --seeds 1,2,3 \
  --fault-rate 0.25 --min-kills 5 --min-failed-writes 5 "$@"
