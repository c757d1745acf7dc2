#!/usr/bin/env bash
# Runs one Windows test program under wine, with a real WGL context on Mesa
# llvmpipe through a private Xvfb.
#
#   scripts/wine-run.sh --prefix DIR [--expect-debug-string TEXT]... [--expect-debug-line TEXT]...
#                       -- PROGRAM.exe [ARGS...]
#
# --prefix DIR   the wine prefix to use (CTest passes <build>/wineprefix). It is
#                created on first use (about 20 s and 700 MB) and reused after.
# --expect-debug-string TEXT
#                turns wine's debugstr channel on and fails unless the program
#                passed AND wrote a debugger output string (OutputDebugStringA)
#                starting with TEXT. Repeatable. For checks of the debugger
#                output channel, e.g. a log line of the 2.1 build:
#                  qvor_wine_test(NAME ... EXPECT_DEBUG_STRING "Program link log: "
#                                 COMMAND deliverable_tests --plugin ... --gtest_filter=...)
# --expect-debug-line TEXT
#                like --expect-debug-string, but the string must be TEXT
#                exactly, and the program's next debugger output string must
#                be "\n" alone: a log line written as its text and then a
#                separate newline. Repeatable. Wine shortens long strings in
#                its trace, so keep TEXT to a line of text.
#
# Paths in ARGS are passed through as they are: give DLLs as Windows paths
# (Z:\ is the Unix root; tests/CMakeLists.txt has qvor_windows_path). A test
# that loads several DLLs in one process just names them all in ARGS.
#
# Each run starts its own Xvfb and stops its wineserver before the Xvfb goes
# away: a wineserver that outlives its display (or that was started without
# one) breaks the next run. Runs on one prefix are serialised with a lock, so
# the script is safe under `ctest -j` and when run by hand.
#
# WINEDEBUG from the environment is kept (e.g. WINEDEBUG=+wgl for a run by
# hand); otherwise runs are quiet (-all).
set -euo pipefail

usage() {
  echo "usage: $0 --prefix DIR [--expect-debug-string TEXT]... [--expect-debug-line TEXT]... -- PROGRAM [ARGS...]" >&2
  exit 2
}

prefix=""
expected=()
lines=()
while (($#)); do
  case "$1" in
    --prefix) (($# >= 2)) || usage; prefix=$2; shift 2 ;;
    --expect-debug-string) (($# >= 2)) || usage; expected+=("$2"); shift 2 ;;
    --expect-debug-line) (($# >= 2)) || usage; lines+=("$2"); shift 2 ;;
    --) shift; break ;;
    *) usage ;;
  esac
done
(($# >= 1)) && [ -n "$prefix" ] || usage

# The 64-bit loader directly: Debian's `wine` wrapper looks for wine32 first.
if [ -x /usr/lib/wine/wine64 ]; then
  wine=/usr/lib/wine/wine64
  export WINELOADER=$wine
elif command -v wine64 >/dev/null; then
  wine=wine64
else
  wine=wine
fi
export WINEPREFIX=$prefix
# No Mono or Gecko: their installers would ask to download.
export WINEDLLOVERRIDES="mscoree,mshtml="
winedebug=${WINEDEBUG:--all}
checks=$((${#expected[@]} + ${#lines[@]}))
if ((checks)); then
  winedebug="$winedebug,+debugstr"
fi
export WINEDEBUG=-all

mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9

# What a killed run (e.g. a CTest timeout) left behind: its wine processes
# and its Xvfb, known by the pid it recorded.
pidfile="$prefix.xvfb.pid"
if [ -s "$pidfile" ]; then
  stale=$(cat "$pidfile")
  if [ "$(ps -o comm= -p "$stale" 2>/dev/null)" = Xvfb ]; then
    kill "$stale" 2>/dev/null || true
  fi
  rm -f "$pidfile"
fi
if [ -d "$prefix" ]; then
  wineserver -k 9>&- 2>/dev/null || true
  wineserver -w 9>&- 2>/dev/null || true
fi

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  # Stop every wine process of this prefix before its display goes away.
  if [ -n "$xvfb_pid" ]; then
    wineserver -k 9>&- 2>/dev/null || true
    wineserver -w 9>&- 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    rm -f "$pidfile"
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A display of our own: Xvfb picks a free number and writes it when ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" 9>&- &
xvfb_pid=$!
echo "$xvfb_pid" >"$pidfile"
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
if ! [ -s "$work/display" ]; then
  echo "wine-run: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"

# The prefix, once. Its marker is written last, so an interrupted creation
# is redone from scratch.
if ! [ -f "$prefix/.ready" ]; then
  echo "wine-run: creating wine prefix $prefix" >&2
  rm -rf "$prefix"
  "$wine" wineboot -u 9>&- >/dev/null 2>&1
  wineserver -w 9>&-
  touch "$prefix/.ready"
fi

status=0
if ((checks == 0)); then
  WINEDEBUG=$winedebug "$wine" "$@" 9>&- || status=$?
  exit "$status"
fi

WINEDEBUG=$winedebug "$wine" "$@" 9>&- 2>"$work/stderr" || status=$?
cat "$work/stderr" >&2
if ((status != 0)); then
  exit "$status"
fi
# The debugger output strings in the order written, as wine traces them:
# quoted, with backslash, quote, newline, CR and tab escaped; the closing
# quote is kept, so an entry that ends in '"' is the whole string.
strings=()
while IFS= read -r line; do
  strings+=("${line#*:OutputDebugStringA \"}")
done < <(grep -F ':OutputDebugStringA "' "$work/stderr" || true)

escape() {
  local text=${1//\\/\\\\}
  text=${text//\"/\\\"}
  text=${text//$'\n'/\\n}
  text=${text//$'\r'/\\r}
  text=${text//$'\t'/\\t}
  printf '%s' "$text"
}

for text in "${expected[@]}"; do
  escaped=$(escape "$text")
  found=0
  for string in "${strings[@]}"; do
    if [[ "$string" == "$escaped"* ]]; then
      found=1
      break
    fi
  done
  if ((!found)); then
    echo "wine-run: debug string not found: $text" >&2
    status=1
  fi
done
for text in "${lines[@]}"; do
  whole="$(escape "$text")\""
  found=0
  for ((i = 0; i + 1 < ${#strings[@]}; ++i)); do
    if [[ "${strings[i]}" == "$whole" && "${strings[i + 1]}" == '\n"' ]]; then
      found=1
      break
    fi
  done
  if ((!found)); then
    echo "wine-run: debug line not found (the text, then \"\\n\" alone): $text" >&2
    status=1
  fi
done
exit "$status"
