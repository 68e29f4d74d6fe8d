#!/usr/bin/env bash
# hooprun against what a player's machine can throw at it: damaged and hostile files, odd folders,
# signals, a second copy and bad command lines. No case may crash or abort, every case keeps the
# player's bytes somewhere, and each failure is a clear message naming the file.
# Usage: hostile.sh <hooprun> <assets folder> <work folder>
set -uo pipefail
HOOPRUN=$(realpath "$1")
ASSETS=$(realpath "$2")
WORK=$3
rm -rf "$WORK"
mkdir -p "$WORK"
failures=0
passed=0

fail() {
  echo "FAIL [$case]: $*"
  failures=$((failures + 1))
}
# run <data dir> <args...>: runs the game headless; sets rc and out (stdout and stderr together).
run() {
  local data=$1
  shift
  out=$("$HOOPRUN" --headless --frames 120 --data-dir "$data" "$@" 2>&1)
  rc=$?
}
expect_rc() { [[ $rc == "$1" ]] || fail "exit code $rc, expected $1; output: ${out: -600}"; }
expect_out() { grep -qF -- "$1" <<<"$out" || fail "no '$1' in the output: ${out: -600}"; }
expect_file() { [[ -f $1 ]] && [[ $(cat "$1") == "$2" ]] || fail "$1 does not hold the expected bytes"; }
sessions() { grep -o '"SessionCount":-\?[0-9]*' "$1" | cut -d: -f2; }
begin() {
  case=$1
  D="$WORK/$(echo "$case" | tr -c 'a-zA-Z0-9\n' '_')"
  mkdir -p "$D"
}
end() { ((failures == before)) && passed=$((passed + 1)); }

deep=$(python3 -c "n=100000; print('{\"pad\":'+'['*n+']'*n+',\"SessionCount\":5}', end='')")

before=$failures; begin "deeply nested record"
printf '%s' "$deep" >"$D/UserSave.save"
run "$D"; expect_rc 0; expect_out "nested too deeply"; expect_out "$D/UserSave.save"
expect_file "$D/UserSave.save.bad" "$deep"; end

before=$failures; begin "deeply nested preferences"
printf '%s' "$deep" >"$D/prefs.json"
run "$D"; expect_rc 0; expect_out "nested too deeply"; expect_file "$D/prefs.json.bad" "$deep"; end

before=$failures; begin "deeply nested scene field"
cp -r "$ASSETS" "$D/assets"
python3 -c "n=100000; open('$D/assets/scenes/Deep.json','w').write('{\"objects\":[{\"name\":\"A\",\"x\":'+'['*n+']'*n+'}]}')"
out=$("$HOOPRUN" --validate-assets --assets-dir "$D/assets" 2>&1); rc=$?
expect_rc 1; expect_out "Deep.json: line 1, column"; expect_out "nested too deeply"; end

before=$failures; begin "a folder in the record file's place"
mkdir -p "$D/UserSave.save/inside"; echo kept >"$D/UserSave.save/inside/bytes"
run "$D"; expect_rc 0; expect_out "[Save] Error, fail to load file at $D/UserSave.save"
expect_out "is left as it is"; expect_file "$D/UserSave.save/inside/bytes" kept; end

before=$failures; begin "a damaged record whose copy cannot be set aside"
printf '{"SessionCount":4,' >"$D/UserSave.save"
for g in bad bad.1 bad.2 bad.3 bad.4; do mkdir -p "$D/UserSave.save.$g/x"; done
run "$D"; expect_rc 0; expect_out "could not keep a copy"; expect_file "$D/UserSave.save" '{"SessionCount":4,'; end

before=$failures; begin "damaged records keep numbered generations"
for n in 1 2 3; do printf '{"SessionCount":%s,' $n >"$D/UserSave.save"; run "$D"; expect_rc 0; done
expect_file "$D/UserSave.save.bad" '{"SessionCount":3,'; expect_file "$D/UserSave.save.bad.1" '{"SessionCount":2,'
expect_file "$D/UserSave.save.bad.2" '{"SessionCount":1,'; end

before=$failures; begin "the record's saveConfig does not move the saves"
mkdir -p "$D/data"
printf '{"saveConfig":{"directoryMode":1,"directory":"../victim","fileName":"","fileExtension":"profile"},"SessionCount":5}' >"$D/data/UserSave.save"
# Started from the data folder, so "../victim" is next to it.
for n in 1 2 3; do pushd "$D/data" >/dev/null; run "$D/data"; popd >/dev/null; expect_rc 0; done
[[ -e $D/victim ]] && fail "a file was written to ../victim"
[[ $(sessions "$D/data/UserSave.save") == 8 ]] || fail "session count $(sessions "$D/data/UserSave.save"), expected 8"
grep -qF '"directory":"../victim"' "$D/data/UserSave.save" || fail "the saveConfig member was not kept as it was"; end

before=$failures; begin "one wrongly typed member"
printf '{"SessionCount":"7","LevelToLoad":12,"currency":900}' >"$D/UserSave.save"
run "$D"; expect_rc 0; expect_out "field 'SessionCount'"
grep -qF '"LevelToLoad":12' "$D/UserSave.save" && grep -qF '"currency":900' "$D/UserSave.save" ||
  fail "the members that read were lost: $(cat "$D/UserSave.save")"
expect_file "$D/UserSave.save.bad" '{"SessionCount":"7","LevelToLoad":12,"currency":900}'; end

before=$failures; begin "the session count at its largest value"
printf '{"SessionCount":2147483647}' >"$D/UserSave.save"
run "$D"; expect_rc 0; [[ $(sessions "$D/UserSave.save") == 2147483647 ]] || fail "session count $(sessions "$D/UserSave.save")"; end

before=$failures; begin "a UTF-16 record with its mark"
python3 -c "open('$D/UserSave.save','wb').write('{\"SessionCount\":41,\"currency\":7}'.encode('utf-16'))"
run "$D"; expect_rc 0; [[ $(sessions "$D/UserSave.save") == 42 ]] || fail "session count $(sessions "$D/UserSave.save")"
grep -qF '"currency":7' "$D/UserSave.save" || fail "the balance was not read"; end

before=$failures; begin "data folders the game cannot use"
long="$D/$(printf 'n%.0s' {1..300})"
ln -s loop "$D/loop"
for data in "$long" "$D/loop/data"; do
  run "$data"; expect_rc 3; expect_out "hooprun: the data folder cannot be used"
done; end

for sig in TERM INT HUP; do
  before=$failures; begin "SIG$sig is a quit"
  "$HOOPRUN" --headless --frames 2000000000 --data-dir "$D" >"$D/log" 2>&1 &
  pid=$!
  for _ in $(seq 200); do [[ $(sessions "$D/UserSave.save" 2>/dev/null) == 1 ]] && break; sleep 0.1; done
  sleep 0.2
  kill -s "$sig" $pid
  wait $pid; rc=$?; out=$(cat "$D/log")
  expect_rc 0; expect_out "save with last time played"; expect_out "quitting on signal"
  [[ -f $D/prefs.json ]] || fail "the preferences were not written"; end
done

before=$failures; begin "a second copy on the same data folder"
"$HOOPRUN" --headless --frames 2000000000 --data-dir "$D" >"$D/log" 2>&1 &
pid=$!
for _ in $(seq 200); do [[ -f $D/UserSave.save ]] && break; sleep 0.1; done
run "$D"; expect_rc 3; expect_out "is in use by another copy of the game"
kill -s TERM $pid; wait $pid; rc=$?; out=$(cat "$D/log"); expect_rc 0
[[ $(sessions "$D/UserSave.save") == 1 ]] || fail "the second copy changed the record"; end

before=$failures; begin "a screenshot path that names a folder"
mkdir -p "$D/full/keep" "$D/empty"
for shot in "$D/full" "$D/empty"; do
  run "$D" --screenshot "$shot"; expect_rc 2; expect_out "--screenshot $shot: is a folder"
done
[[ -d $D/full/keep && -d $D/empty ]] || fail "a folder named by --screenshot was changed"
[[ -e $D/UserSave.save ]] && fail "the run started although the screenshot could not be written"; end

before=$failures; begin "content checks"
cp -r "$ASSETS" "$D/ok"
out=$("$HOOPRUN" --validate-assets --assets-dir "$D/ok" 2>&1); rc=$?; expect_rc 0
cp -r "$ASSETS" "$D/noresources"; rm -rf "$D/noresources/resources"
cp -r "$ASSETS" "$D/nogamesave"; rm "$D/nogamesave/resources/GameSave.json"
cp -r "$ASSETS" "$D/scenefolder"; rm -f "$D/scenefolder/scenes/Main.json"; mkdir -p "$D/scenefolder/scenes/Main.json"
cp -r "$ASSETS" "$D/badmain"; printf '{"objects": [' >"$D/badmain/scenes/Main.json"
for c in "missing:$D/missing:the content folder does not exist" \
  "noresources:$D/noresources:the resources folder is missing" \
  "nogamesave:$D/nogamesave:GameSave.json: the resource 'GameSave'" \
  "scenefolder:$D/scenefolder:Main.json: is not a regular file" \
  "badmain:$D/badmain:Main.json: line 1"; do
  IFS=: read -r name dir message <<<"$c"
  out=$("$HOOPRUN" --validate-assets --assets-dir "$dir" 2>&1); rc=$?
  expect_rc 1; expect_out "$message"
done
for dir in "$D/nogamesave" "$D/scenefolder" "$D/badmain"; do
  mkdir -p "$D/data-$(basename "$dir")"
  run "$D/data-$(basename "$dir")" --assets-dir "$dir"; expect_rc 1
  [[ -e $D/data-$(basename "$dir")/mySave.save ]] && fail "a stand-in record was saved for $dir"
done
expect_out "could not be loaded"; end

before=$failures; begin "an unknown scene"
run "$D" --scene NoSuchScene; expect_rc 1; expect_out "the scene 'NoSuchScene' could not be loaded"; end

before=$failures; begin "bad numbers on the command line"
run "$D" --seed -1; expect_rc 2; expect_out "--seed: expected a whole number from 0 to 18446744073709551615, got '-1'"
out=$("$HOOPRUN" --frames abc 2>&1); rc=$?; expect_rc 2
[[ ${#out} -lt 120 ]] || fail "a long message: $out"; end

before=$failures; begin "leftover temporaries are cleaned"
printf '{"k":' >"$D/prefs.json.tmp1234"; printf '{"k":' >"$D/UserSave.save.tmp99"
run "$D"; expect_rc 0
[[ -e $D/prefs.json.tmp1234 || -e $D/UserSave.save.tmp99 ]] && fail "a temporary was left"; end

before=$failures; begin "damaged bytes are logged escaped"
printf '{"SessionCount":\x01\x1b[31m\xff' >"$D/UserSave.save"
run "$D"; expect_rc 0
LC_ALL=C grep -q $'[\x01\x1b\xff]' <<<"$out" && fail "raw bytes in the log"; end

echo "$passed passed, $failures failed"
((failures == 0))
