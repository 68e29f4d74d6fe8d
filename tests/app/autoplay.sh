#!/usr/bin/env bash
# The bot, recording and replay on the shipped binary: a two-level bot session recorded and replayed
# ends with the same user record and analytics logs (their timestamps aside) and the same report lines; another seed plays
# another session; malformed, mismatched and misplaced replays are refused with a clear message.
# Comparisons quote their right side: unquoted, [[ == ]] reads the JSON's brackets as a pattern.
# Usage: autoplay.sh <hooprun> <work folder>
set -uo pipefail
HOOPRUN=$(realpath "$1")
WORK=$2
rm -rf "$WORK"
mkdir -p "$WORK"
failures=0
fail() {
  echo "FAIL [$case]: $*"
  failures=$((failures + 1))
}
# The user record without its last-played time.
record() { python3 -c 'import json,sys; r=json.load(open(sys.argv[1])); r.pop("LastTimePlayed",None); print(json.dumps(r))' "$1"; }
levels() { grep -v '"summary"' "$1"; }
# A service log without its timestamps.
untimed() { python3 -c 'import json,sys; [print(json.dumps({k: v for k, v in json.loads(l).items() if k != "time"})) for l in open(sys.argv[1])]' "$1"; }
touches() { python3 -c 'import json,sys; print(json.dumps(json.load(open(sys.argv[1]))["touches"]))' "$1"; }

case="two-level bot session"
"$HOOPRUN" --headless --autoplay 2 --seed 11 --data-dir "$WORK/a" --record "$WORK/a.json" --report "$WORK/a.jsonl" \
  2>"$WORK/a.err"
rc=$?
[[ $rc == 0 ]] || fail "exit $rc: $(tail -5 "$WORK/a.err")"
[[ $(levels "$WORK/a.jsonl" | wc -l) == 2 ]] || fail "expected two level lines: $(cat "$WORK/a.jsonl")"
grep -q '"summary":true,"levels":2,"finished":2' "$WORK/a.jsonl" || fail "summary: $(tail -1 "$WORK/a.jsonl")"
grep -q '"Round":2' "$WORK/a/UserSave.save" || fail "Round is not 2: $(cat "$WORK/a/UserSave.save")"
! grep -q '^\[E\]' "$WORK/a.err" || fail "error lines: $(grep '^\[E\]' "$WORK/a.err" | head -3)"

case="replay of the recorded session"
"$HOOPRUN" --headless --replay "$WORK/a.json" --data-dir "$WORK/b" --report "$WORK/b.jsonl" 2>"$WORK/b.err"
rc=$?
[[ $rc == 0 ]] || fail "exit $rc: $(tail -5 "$WORK/b.err")"
[[ $(record "$WORK/a/UserSave.save") == "$(record "$WORK/b/UserSave.save")" ]] ||
  fail "records differ: $(record "$WORK/a/UserSave.save") vs $(record "$WORK/b/UserSave.save")"
cmp -s "$WORK/a/prefs.json" "$WORK/b/prefs.json" || fail "preferences differ"
logs=0
for f in "$WORK"/a/services/*.jsonl; do
  [[ -f $f ]] || continue
  logs=$((logs + 1))
  [[ $(untimed "$f") == "$(untimed "$WORK/b/services/$(basename "$f")")" ]] || fail "$(basename "$f") differs"
done
((logs > 0)) || fail "no analytics log in the data folder"
[[ $(levels "$WORK/a.jsonl") == "$(levels "$WORK/b.jsonl")" ]] || fail "report lines differ"

case="another seed"
"$HOOPRUN" --headless --autoplay 2 --seed 12 --data-dir "$WORK/c" --record "$WORK/c.json" --report "$WORK/c.jsonl" \
  2>"$WORK/c.err"
rc=$?
[[ $rc == 0 ]] || fail "exit $rc: $(tail -5 "$WORK/c.err")"
[[ $(touches "$WORK/a.json") != "$(touches "$WORK/c.json")" ]] || fail "the same touches with another seed"
[[ $(levels "$WORK/a.jsonl") != "$(levels "$WORK/c.jsonl")" ]] || fail "the same levels with another seed"

case="unseeded runs"
# Without --seed each launch draws its own seed (other money-shot spots); the session records it, so the
# replay of an unseeded run is exact.
seed() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["seed"])' "$1"; }
for run in d e; do
  "$HOOPRUN" --headless --autoplay 1 --data-dir "$WORK/$run" --record "$WORK/$run.json" --report "$WORK/$run.jsonl" \
    2>"$WORK/$run.err" || fail "exit $?: $(tail -5 "$WORK/$run.err")"
done
[[ $(seed "$WORK/d.json") != "$(seed "$WORK/e.json")" ]] || fail "two launches drew the same seed $(seed "$WORK/d.json")"
grep -q "random seed $(seed "$WORK/d.json")\$" "$WORK/d.err" || fail "the seed used is not logged: $(grep seed "$WORK/d.err")"
"$HOOPRUN" --headless --replay "$WORK/d.json" --data-dir "$WORK/f" --report "$WORK/f.jsonl" 2>"$WORK/f.err" ||
  fail "replay exit $?: $(tail -5 "$WORK/f.err")"
[[ $(record "$WORK/d/UserSave.save") == "$(record "$WORK/f/UserSave.save")" ]] ||
  fail "the replay of an unseeded run differs: $(record "$WORK/d/UserSave.save") vs $(record "$WORK/f/UserSave.save")"
[[ $(levels "$WORK/d.jsonl") == "$(levels "$WORK/f.jsonl")" ]] || fail "report lines differ"

refused() {  # refused <session file> <data dir> <message>
  out=$("$HOOPRUN" --headless --replay "$1" --data-dir "$2" 2>&1)
  rc=$?
  [[ $rc == 2 ]] || fail "exit $rc, expected 2: ${out: -300}"
  grep -qF -- "$3" <<<"$out" || fail "no '$3' in: ${out: -300}"
}
case="malformed session"
printf '{"format": "hooprun-session", "version": 1,' >"$WORK/cut.json"
refused "$WORK/cut.json" "$WORK/d1" "--replay: $WORK/cut.json: not valid JSON: line 1"
case="other format version"
sed 's/"version": 1/"version": 7/' "$WORK/a.json" >"$WORK/v7.json"
refused "$WORK/v7.json" "$WORK/d2" "version: the file is version 7, this build reads version 1"
case="other build"
sed 's/"build": "[^"]*"/"build": "0.0.1-old"/' "$WORK/a.json" >"$WORK/old.json"
refused "$WORK/old.json" "$WORK/d3" "build: recorded by build 0.0.1-old"
case="data folder with other files"
mkdir -p "$WORK/d4" && echo '{"Round":40}' >"$WORK/d4/UserSave.save"
refused "$WORK/a.json" "$WORK/d4" "holds other files than the session started with"
grep -q '"Round":40' "$WORK/d4/UserSave.save" || fail "the folder's record was touched"

if ((failures)); then
  echo "autoplay.sh: $failures failure(s)"
  exit 1
fi
echo "autoplay.sh: all cases passed"
