#!/usr/bin/env bash
# The reference speech server of the browser build's speech tests, run natively on 127.0.0.1 at
# a free port by ctest's fixture. The port and the process id go to STATE/port and STATE/pid.
#   tests/web/speech-server.sh start NATIVE_BUILD STATE KEY
#   tests/web/speech-server.sh stop NATIVE_BUILD STATE
set -euo pipefail
cd "$(dirname "$0")/../.."
action=$1 build=$2 state=$3

if [ "$action" = stop ]; then
  [ -f "$state/pid" ] && kill "$(cat "$state/pid")" 2>/dev/null || true
  rm -f "$state/pid" "$state/port"
  exit 0
fi

key=$4
# The native build of ./test, configured as ./test does when it is not there yet.
[ -f "$build/CMakeCache.txt" ] ||
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSAUDE_SHARED_LIBS=ON >/dev/null
cmake --build "$build" --target saude-speech-server >/dev/null
mkdir -p "$state"
rm -f "$state/port"
printf '%s\n' "$key" >"$state/key"
log="$state/speech-server.log"
: >"$log"
nohup "$build/tools/speech-server/saude-speech-server" --key-file "$state/key" --host 127.0.0.1 \
  --port 0 >>"$log" 2>&1 </dev/null &
echo $! >"$state/pid"
# Generous: a loaded machine starts a program late; the line that names the port ends the wait.
for _ in $(seq 600); do
  port=$(sed -n 's|.* on ws://127\.0\.0\.1:\([0-9]*\)$|\1|p' "$log" | head -n 1)
  if [ -n "$port" ]; then
    echo "$port" >"$state/port"
    exit 0
  fi
  kill -0 "$(cat "$state/pid")" 2>/dev/null || break
  sleep 0.1
done
echo "speech-server.sh: the speech server did not start; see $log" >&2
exit 1
