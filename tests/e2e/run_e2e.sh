#!/usr/bin/env bash
# Runs the end-to-end tests on a private session bus; the accessibility bus
# starts through it on first use. Debian's python3: it has the AT-SPI bindings.
# usage: run_e2e.sh QUILLMONT16 QUILLMONT8 QUILLMONTLITE QUILLMONT-VPORT
#        run_e2e.sh --flood-soak [--seconds N] [--json FILE] (the same four)
#        run_e2e.sh --wayland QUILLMONT16 QUILLMONT8 QUILLMONTLITE
#        run_e2e.sh --themes (the same four as the first)
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
script=e2e_test.py
case "${1:-}" in
    --flood-soak) script=flood_soak.py; shift ;;
    --wayland) script=e2e_wayland.py; shift ;;
    --themes) script=e2e_themes.py; shift ;;
esac
export PYTHONDONTWRITEBYTECODE=1  # nothing written into the source tree
export PYTHONPATH="$here/../pylib"  # quill_testing, shared with bench/whole
exec dbus-run-session -- /usr/bin/python3 "$here/$script" "$@"
