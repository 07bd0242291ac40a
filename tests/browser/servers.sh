#!/usr/bin/env bash
# The servers behind the web app in the browser tests, natively on free 127.0.0.1 ports
# (tests/web/native-server.sh): the reference speech server and notification relay, and the app
# server serving the page's folder, with /speech and /relay passed on to the other two. The page
# reaches them all through the app server's origin, whose port is in STATE/app/port.
#   tests/browser/servers.sh start NATIVE_BUILD STATE PAGE_DIR
#   tests/browser/servers.sh stop NATIVE_BUILD STATE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
serve="$here/../web/native-server.sh"
action=$1 build=$2 state=$3

stop() {
  for server in app relay speech; do "$serve" stop "$build" "$state/$server"; done
}
if [ "$action" = stop ]; then
  stop
  exit 0
fi
# Servers of a run that never reached its stop go first: their files are about to be replaced.
stop

page=$(cd "$4" && pwd)
mkdir -p "$state/speech" "$state/relay" "$state/app"
state=$(cd "$state" && pwd)
# The service's key and the secret that signs session tokens stay with the servers: the page
# only ever holds the tokens that the app server mints with the secret.
for secret in key token-secret; do
  (umask 077 && head -c 18 /dev/urandom | base64 | tr -d '/+=' >"$state/speech/$secret")
done
"$serve" start "$build" "$state/speech" saude-speech-server \
  tools/speech-server/saude-speech-server --key-file "$state/speech/key" \
  --token-secret-file "$state/speech/token-secret"
"$serve" start "$build" "$state/relay" saude-notification-relay \
  tools/notification-relay/saude-notification-relay
"$serve" start "$build" "$state/app" saude-app-server tools/app-server/saude-app-server \
  --web "$page" \
  --speech-upstream "ws://127.0.0.1:$(cat "$state/speech/port")/fala" \
  --token-secret-file "$state/speech/token-secret" \
  --relay-upstream "http://127.0.0.1:$(cat "$state/relay/port")"
