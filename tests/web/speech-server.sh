#!/usr/bin/env bash
# The servers of the browser build's speech tests (tests/web/native-server.sh), as a page meets
# them: the reference speech server with the tests' key, behind the app server, which mints the
# session tokens (their secret shared by the two, made here) and passes /speech on. A second app
# server, of another secret, mints tokens the speech server refuses. STATE/port is the app
# server's port, STATE/forger-port the other's, STATE/speech-port the speech server's.
#   tests/web/speech-server.sh start NATIVE_BUILD STATE KEY
#   tests/web/speech-server.sh stop NATIVE_BUILD STATE
set -euo pipefail
here=$(dirname "$0")
action=$1 build=$2 state=$3
if [ "$action" = stop ]; then
  for server in forger app speech; do
    "$here/native-server.sh" stop "$build" "$state/$server"
  done
  exit 0
fi

mkdir -p "$state"
state=$(cd "$state" && pwd)
(
  umask 077
  printf '%s\n' "$4" >"$state/key"
  od -An -N24 -tx1 /dev/urandom | tr -d ' \n' >"$state/token-secret"
  echo >>"$state/token-secret"
  od -An -N24 -tx1 /dev/urandom | tr -d ' \n' >"$state/forger-secret"
  echo >>"$state/forger-secret"
)
"$here/native-server.sh" start "$build" "$state/speech" saude-speech-server \
  tools/speech-server/saude-speech-server --key-file "$state/key" \
  --token-secret-file "$state/token-secret"
speech=$(cat "$state/speech/port")
for server in app forger; do
  secret="$state/token-secret"
  [ "$server" = forger ] && secret="$state/forger-secret"
  "$here/native-server.sh" start "$build" "$state/$server" saude-app-server \
    tools/app-server/saude-app-server --speech-upstream "ws://127.0.0.1:$speech/fala" \
    --token-secret-file "$secret"
done
cp "$state/app/port" "$state/port"
cp "$state/forger/port" "$state/forger-port"
cp "$state/speech/port" "$state/speech-port"
