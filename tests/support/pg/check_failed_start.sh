#!/usr/bin/env bash
# A start of the private server that fails after the server is up (here: a Z number that is
# no number) must leave no server running.
set -uo pipefail
script=$1
guard=$2
base=$(mktemp -d /tmp/vessora-pg-check-XXXXXX)
chmod 0711 "$base"
dir=$base/cluster
# The server goes once this script has ended, however it ended.
bash "$guard" $$ "$base" bash "$script" guard "$dir" </dev/null || exit 1
trap 'bash "$script" stop "$dir" >/dev/null 2>&1; rm -rf "$base"' EXIT
if bash "$script" start "$dir" 128 not-a-number >/dev/null 2>&1; then
  echo "start accepted a Z number that is no number" >&2
  exit 1
fi
if pgrep -f -- "-D $dir/data" >/dev/null; then
  echo "the failed start left its server running:" >&2
  pgrep -a -f -- "-D $dir/data" >&2
  exit 1
fi
echo "no server left"
