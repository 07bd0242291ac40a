#!/usr/bin/env bash
# A reference server of the browser build's tests, run natively on 127.0.0.1 at a free port by a
# fixture of ctest, from the native build (configured as ./test does when it is not there yet).
# The port and the process id go to STATE/port and STATE/pid; the server's log to STATE/server.log.
#   tests/web/native-server.sh start NATIVE_BUILD STATE TARGET PROGRAM [ARGUMENTS...]
#   tests/web/native-server.sh stop NATIVE_BUILD STATE
# PROGRAM is the target's program within the native build; the arguments follow --host and --port.
set -euo pipefail
cd "$(dirname "$0")/../.."
action=$1 build=$2 state=$3

if [ "$action" = stop ]; then
  [ -f "$state/pid" ] && kill "$(cat "$state/pid")" 2>/dev/null || true
  rm -f "$state/pid" "$state/port"
  exit 0
fi

target=$4 program=$5
shift 5
[ -f "$build/CMakeCache.txt" ] ||
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSAUDE_SHARED_LIBS=ON >/dev/null
cmake --build "$build" --target "$target" >/dev/null
mkdir -p "$state"
rm -f "$state/port"
log="$state/server.log"
: >"$log"
nohup "$build/$program" --host 127.0.0.1 --port 0 "$@" >>"$log" 2>&1 </dev/null &
echo $! >"$state/pid"
# Generous: a loaded machine starts a program late; the line that names the port ends the wait.
for _ in $(seq 600); do
  port=$(sed -n 's|.* on [a-z]*://127\.0\.0\.1:\([0-9]*\)$|\1|p' "$log" | head -n 1)
  if [ -n "$port" ]; then
    echo "$port" >"$state/port"
    exit 0
  fi
  kill -0 "$(cat "$state/pid")" 2>/dev/null || break
  sleep 0.1
done
echo "native-server.sh: $target did not start; see $log" >&2
exit 1
