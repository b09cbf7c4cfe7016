#!/usr/bin/env bash
# Runs in a row print into one folder, each through a new private server whose job numbers
# begin at 1 again (as scripts/run does): every run's document stays, under its run's name; a
# run named like an earlier one (two runs started in the same second) keeps its document
# beside the earlier one. The folder keeps its owner and mode.
set -uo pipefail
script=$1
guard=$2
base=$(mktemp -d /tmp/vessora-cups-runs-XXXXXX)
chmod 0755 "$base"
# The servers (their command lines name their folders in $base) go once this script has ended,
# however it ended.
bash "$guard" $$ "$base" </dev/null || exit 1
out=$base/printed
mkdir -p "$out"
chmod 0755 "$out"
owner_before=$(stat -c '%U:%G %a' "$out")
roots=()
trap 'for r in "${roots[@]}"; do bash "$script" stop "$r" >/dev/null 2>&1; done; rm -rf "$base"' EXIT

fail() {
  echo "$*" >&2
  ls -la "$out" >&2
  exit 1
}

# run NUMBER PREFIX: a server printing into the folder, one job holding "document of run
# NUMBER", the server stopped once the job's file is there.
run() {
  local root=$base/server$1 before
  roots+=("$root")
  bash "$script" start "$root" "$out" "$2" >"$base/start$1.out" 2>&1 \
    || { cat "$base/start$1.out" >&2; exit 1; }
  printf 'document of run %s\n' "$1" >"$base/doc$1"
  before=$(ls "$out" | wc -l)
  CUPS_SERVER=$root/cups.sock lp -d Vessora_PDF -- "$base/doc$1" >/dev/null || fail "lp refused run $1"
  # Until the file is there or the queue has finished the job.
  for _ in $(seq 1200); do
    [ "$(ls "$out" | wc -l)" -gt "$before" ] && break
    [ -z "$(CUPS_SERVER=$root/cups.sock lpstat -o Vessora_PDF 2>/dev/null)" ] && sleep 0.5 && break
    sleep 0.1
  done
  bash "$script" stop "$root"
}

# expect FILE NUMBER: the file holds the document of run NUMBER.
expect() {
  [ -f "$out/$1" ] || fail "no $1"
  [ "$(cat "$out/$1")" = "document of run $2" ] || fail "$1 holds \"$(cat "$out/$1")\", not run $2's document"
}

run 1 20250102-101500-
run 2 20250102-102000-
run 3 20250102-101500-
expect 20250102-101500-job-1.pdf 1
expect 20250102-102000-job-1.pdf 2
expect 20250102-101500-job-1-2.pdf 3
[ "$(ls "$out" | wc -l)" -eq 3 ] || fail "not three files"
[ "$(stat -c '%U:%G %a' "$out")" = "$owner_before" ] \
  || fail "the folder was $owner_before, now $(stat -c '%U:%G %a' "$out")"
echo "three runs, three files"
