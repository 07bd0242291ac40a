# Shell functions for the scripts that start a local reference server in the background and
# reuse one that already runs only when it is this checkout's own: it must answer GET /health
# with the identity that this checkout's content gives. Source this file, then:
#
#   launch() { nohup "$build/my-server" --port "$1" >>"$build/my-server.log" 2>&1 </dev/null & }
#   port=$(start_local_server my-server "$build" 8099 "$identity" launch)
#
# The server's process id goes to BUILD/NAME.pid; messages go to standard error.

# Whether something accepts connections on 127.0.0.1:PORT.
port_in_use() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# The "content" value of the health record served on 127.0.0.1:PORT; empty when nothing
# answers there or the answer is not a health record.
health_identity() {
  local reply
  reply=$(
    exec 2>/dev/null
    exec 3<>"/dev/tcp/127.0.0.1/$1" || exit 0
    printf 'GET /health HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' >&3
    timeout 5 cat <&3
  ) || true
  sed -n 's/.*"content"[[:space:]]*:[[:space:]]*"\([^"]*\)".*/\1/p' <<<"$reply" | head -n 1
}

# start_local_server NAME BUILD PORT IDENTITY LAUNCH: prints the port on which a server with
# IDENTITY answers, starting one with "LAUNCH PORT" when none does. A port held by any other
# program (another checkout's server included) is left alone and the next one is tried.
start_local_server() {
  local name=$1 build=$2 first=$3 identity=$4 launch=$5 port pid
  for ((port = first; port < first + 10; port++)); do
    if port_in_use "$port"; then
      if [ "$(health_identity "$port")" = "$identity" ]; then
        echo "$port"
        return 0
      fi
      echo "$name: port $port is taken by another program; trying the next one" >&2
      continue
    fi
    mkdir -p "$build"
    "$launch" "$port"
    pid=$!
    # Generous: a loaded machine starts a program late; an answer ends the wait at once.
    for _ in $(seq 300); do
      if [ "$(health_identity "$port")" = "$identity" ]; then
        # Only a server that answered is recorded: a launch that lost its port to another
        # program must not take the place of the one already running.
        echo "$pid" >"$build/$name.pid"
        echo "$name: started on 127.0.0.1:$port (process $pid)" >&2
        echo "$port"
        return 0
      fi
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    # Another program may have taken the port between the look and the start.
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "$name: the server stopped at once on port $port; trying the next one" >&2
      continue
    fi
    echo "$pid" >"$build/$name.pid"
    echo "$name: the server did not start on port $port; see $build/$name.log" >&2
    return 1
  done
  echo "$name: ports $first to $((first + 9)) are all taken" >&2
  return 1
}
