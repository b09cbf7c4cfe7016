#!/usr/bin/env bash
# What a test program started through the tests' helpers (the private PostgreSQL and CUPS
# servers, a program working in its temporary folders) is gone within a bound once the program
# has been ended from outside, whatever ended it and wherever its start was.
#   check_guarded_services.sh GUARDED_SERVICES_PROGRAM
set -uo pipefail
program=$1
bound_s=30
scratch=$(mktemp -d /tmp/vessora-guard-check-XXXXXX)
helper=""
trap '[ -n "$helper" ] && kill -KILL "$helper" 2>/dev/null; rm -rf "$scratch"' EXIT

# leftovers FOLDER...: the processes that work in one of the folders or name one on their
# command line (read without a program whose own command line would name it).
leftovers() {
  local folder entry arg
  local -a args
  for folder in "$@"; do
    find /proc -mindepth 2 -maxdepth 2 -name cwd -printf '%h\t%l\n' 2>/dev/null \
      | while IFS=$'\t' read -r dir cwd; do
          cwd=${cwd% (deleted)}
          [[ $cwd == "$folder" || $cwd == "$folder"/* ]] && echo "${dir#/proc/}"
        done
    for entry in /proc/[0-9]*; do
      args=()
      mapfile -d '' args 2>/dev/null <"$entry/cmdline" || continue
      for arg in "${args[@]}"; do
        [[ $arg == *"$folder"* ]] && { echo "${entry#/proc/}"; break; }
      done
    done
  done | sort -u
}

failures=0
# run SIGNAL POINT: the program ended by SIGNAL once it has said POINT.
run() {
  local signal=$1 point=$2 out=$scratch/$1-$2.out
  "$program" >"$out" 2>"$out.err" &
  helper=$!
  local waited=0
  until grep -qx -- "$point" "$out"; do
    if ! kill -0 "$helper" 2>/dev/null || [ "$waited" -ge 3000 ]; then
      echo "FAIL $signal at $point: the program did not get there" >&2
      cat "$out" "$out.err" >&2
      failures=$((failures + 1))
      return
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  kill -s "$signal" "$helper"
  wait "$helper" 2>/dev/null
  helper=""
  local folders=() line
  while read -r line; do
    case $line in
      "root "*) folders+=("${line#root }") ;;
      "pg "*) folders+=("$(dirname "${line#pg }")") ;;
      "cups "*) folders+=("${line#cups }") ;;
    esac
  done <"$out"
  local child
  child=$(sed -n 's/^child //p' "$out")
  SECONDS=0
  local left folder
  while :; do
    left=$(leftovers "${folders[@]}")
    kill -0 "$child" 2>/dev/null && left="$left $child"
    for folder in "${folders[@]}"; do
      [ -e "$folder" ] && left="$left $folder"
    done
    [ -z "${left// /}" ] && break
    if [ "$SECONDS" -gt "$bound_s" ]; then
      echo "FAIL $signal at $point: left after $bound_s s:" >&2
      for p in $left; do
        if [ -e "$p" ]; then echo "  folder $p" >&2; else ps -o pid=,user=,args= -p "$p" >&2; fi
      done
      failures=$((failures + 1))
      return
    fi
    sleep 0.2
  done
  echo "ok   $signal at $point: nothing left after $SECONDS s"
}

run KILL up
run TERM up
run KILL cups-starting
run KILL resuming
[ "$failures" -eq 0 ]
