#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and the demo need.
# Run as root (or through sudo). Safe to run again: apt-get skips what is there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  qt6-base-dev                       # Qt 6 Core and Xml
  unixodbc unixodbc-dev              # ODBC driver manager
  libsqliteodbc                      # SQLite3 ODBC driver (test and demo databases)
  libsqlite3-dev sqlite3             # attendance cache
  libmagick++-dev                    # photo conversion
  mdbtools-dev                       # libmdb: reads the Access school files
  mdbtools                           # mdb-export/mdb-schema: check the test generator's Access files
  libgtest-dev googletest            # unit tests
  faketime                           # pins the date in end-to-end tests
  clang libclang-rt-14-dev           # sanitizer build and libFuzzer targets
  strace                             # kills runs at chosen system calls in the crash tests
  python3                            # Ilvane test database generator
  groff-base                         # checks the manual page
  systemd                            # systemd-analyze checks the example units
  locales                            # de_DE.UTF-8: numbers under a decimal-comma locale
  lintian                            # Debian's own checker of the built package
  # Tests against database servers: throw-away PostgreSQL and MariaDB, and their ODBC drivers.
  postgresql odbc-postgresql
  mariadb-server odbc-mariadb
)

# npm installs mdb-reader, the second reader of the generated Access files in the tests;
# a machine that already has Node.js with npm keeps its own.
if ! command -v npm >/dev/null 2>&1; then
  packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests run the bridge under a locale that writes a decimal comma; Debian installs
# no locale but C and POSIX until one is generated.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  $SUDO sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen
fi
