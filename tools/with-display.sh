#!/usr/bin/env bash
# Runs one test program on a virtual X display of its own, for the tests
# whose windows need a real screen (Qt WebEngine renders nothing offscreen).
# Usage: tools/with-display.sh PROGRAM [ARGS...]
# The browser engine's sandbox cannot start as root; it is switched off
# only then.
set -euo pipefail
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
export QT_QPA_PLATFORM=xcb
exec xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" "$@"
