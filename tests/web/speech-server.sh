#!/usr/bin/env bash
# The reference speech server of the browser build's speech tests (tests/web/native-server.sh),
# with the tests' key.
#   tests/web/speech-server.sh start NATIVE_BUILD STATE KEY
#   tests/web/speech-server.sh stop NATIVE_BUILD STATE
set -euo pipefail
here=$(dirname "$0")
action=$1 build=$2 state=$3
[ "$action" = stop ] && exec "$here/native-server.sh" stop "$build" "$state"

mkdir -p "$state"
printf '%s\n' "$4" >"$state/key"
exec "$here/native-server.sh" start "$build" "$state" saude-speech-server \
  tools/speech-server/saude-speech-server --key-file "$(cd "$state" && pwd)/key"
