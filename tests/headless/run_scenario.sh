#!/usr/bin/env bash
# Runs one driver script as a test:
#   run_scenario.sh DRIVER SCRIPT [SERVER CONTENT_DIR]
# Every run gets a fresh, empty data directory. The comment lines at the top of the script
# may say how to run it:
#   # args: OPTION...          driver options (words split at blanks, nothing expanded)
#   # expect-exit: N           the exit status wanted (0 when not given)
#   # expect-output: TEXT      a text the driver's output (stdout and stderr) must hold
#   # server                   start arbook-server on a free port with CONTENT_DIR and point
#                              the driver's content and account addresses at it
#   # server-args: OPTION...   more options for arbook-server (words split at blanks)
#   # run-first: NAME.txt      run that script of the same folder first, on the same data
#                              directory, key file and account database (a second start of
#                              the app); it must pass
#   # show-output              print the driver's output even when the script passes
#   # camera: PATH             run the real AR kit on the camera source PATH of CONTENT_DIR
#                              (the demo content, such as camera/camera.mp4)
# The script runs in its own folder, so options may name files beside it.
set -u

driver=$1
script=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
server=${3:-}
content=${4:-}

work=$(mktemp -d)
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
# The key store's file lives outside the data directory; a run-first run shares it.
export ARBOOK_KEY_FILE=${ARBOOK_KEY_FILE:-$work/keys/device.key}
# Only a script's camera line chooses a camera, not the caller's environment.
unset ARBOOK_CAMERA

args=()
expected_exit=0
expected_output=()
use_server=no
show_output=no
server_args=()
run_first=
camera=
while IFS= read -r line || [ -n "$line" ]; do
  line=${line%$'\r'}
  case "$line" in
    "# args:"*)
      read -r -a words <<< "${line#"# args:"}"
      args+=("${words[@]}")
      ;;
    "# expect-exit:"*)
      expected_exit=$(echo "${line#"# expect-exit:"}" | tr -d '[:space:]')
      if ! [[ $expected_exit =~ ^[0-9]+$ ]]; then
        echo "run_scenario: bad expect-exit line: $line"
        exit 1
      fi
      ;;
    "# expect-output: "*) expected_output+=("${line#"# expect-output: "}") ;;
    "# server") use_server=yes ;;
    "# show-output") show_output=yes ;;
    "# server-args:"*)
      read -r -a words <<< "${line#"# server-args:"}"
      server_args+=("${words[@]}")
      ;;
    "# camera:"*)
      camera=$(echo "${line#"# camera:"}" | tr -d '[:space:]')
      if ! [[ $camera =~ ^[A-Za-z0-9_][A-Za-z0-9_./-]*$ ]] || [[ $camera == *..* ]]; then
        echo "run_scenario: bad camera line: $line"
        exit 1
      fi
      ;;
    "# run-first:"*)
      run_first=$(echo "${line#"# run-first:"}" | tr -d '[:space:]')
      if ! [[ $run_first =~ ^[A-Za-z0-9_][A-Za-z0-9_.-]*$ ]]; then
        echo "run_scenario: bad run-first line: $line"
        exit 1
      fi
      ;;
    "#"* | "") ;;
    *) break ;;
  esac
done < "$script"

# A run started by run-first shares the account database of the run that asked for it (two
# server processes on one SQLite file).
accounts_db=${ARBOOK_SCENARIO_DB:-$work/accounts.db}
if [ "$use_server" = yes ]; then
  if [ -z "$server" ] || [ -z "$content" ]; then
    echo "run_scenario: $script needs the server, but none was given"
    exit 1
  fi
  "$server" --host 127.0.0.1 --port 0 --content "$content" --db "$accounts_db" "${server_args[@]}" \
    > "$work/server.log" 2>&1 &
  server_pid=$!
  address=
  for _ in $(seq 1 200); do
    address=$(sed -n 's/^listening on \(127\.0\.0\.1:[0-9][0-9]*\)$/\1/p' "$work/server.log")
    [ -n "$address" ] && break
    if ! kill -0 "$server_pid" 2>/dev/null; then break; fi
    sleep 0.05
  done
  if [ -z "$address" ]; then
    echo "run_scenario: arbook-server did not start:"
    cat "$work/server.log"
    exit 1
  fi
  args=(--content-url "http://$address/" --account-url "http://$address/" "${args[@]}")
fi

if [ -n "$camera" ]; then
  if [ -z "$content" ]; then
    echo "run_scenario: $script needs the demo content for its camera, but none was given"
    exit 1
  fi
  args=(--camera "$content/$camera" "${args[@]}")
fi

# A run started by run-first works on the data directory of the run that asked for it.
data=${ARBOOK_SCENARIO_DATA:-$work/data}
mkdir -p "$data"
if [ -n "$run_first" ]; then
  if ! ARBOOK_SCENARIO_DATA="$data" ARBOOK_SCENARIO_DB="$accounts_db" "$0" "$driver" "$(dirname "$script")/$run_first" "$server" "$content"; then
    echo "run_scenario: $run_first, which runs before $(basename "$script"), failed"
    exit 1
  fi
fi
cd "$(dirname "$script")" || exit 1
"$driver" --data "$data" "${args[@]}" "$script" > "$work/output" 2>&1
status=$?

failed=no
if [ "$status" -ne "$expected_exit" ]; then
  echo "run_scenario: exit status $status, wanted $expected_exit"
  failed=yes
fi
for text in "${expected_output[@]}"; do
  if ! grep -qF -- "$text" "$work/output"; then
    echo "run_scenario: the output lacks: $text"
    failed=yes
  fi
done
if [ "$failed" = yes ]; then
  echo "--- output of arbook-headless ${args[*]} $script"
  cat "$work/output"
  exit 1
fi
if [ "$show_output" = yes ]; then cat "$work/output"; fi
exit 0
