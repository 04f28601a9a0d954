#!/usr/bin/env bash
# Runs the end-to-end tests on a private session bus; the accessibility bus
# starts through it on first use. Debian's python3: it has the AT-SPI bindings.
# usage: run_e2e.sh QUILLMONT16 QUILLMONT8 QUILLMONTLITE QUILLMONT-VPORT
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
export PYTHONDONTWRITEBYTECODE=1  # nothing written into the source tree
exec dbus-run-session -- /usr/bin/python3 "$here/e2e_test.py" "$@"
