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

# A two-frame recorded session, for the replay cases.
"$HOOPRUN" --headless --frames 2 --data-dir "$WORK/a-session" --record "$WORK/a-session.json" >/dev/null 2>&1 ||
  echo "FAIL: could not record the sample session"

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

# A session file is written whatever bytes the player's files hold, and a replay lays them out again.
before=$failures; begin "a recording over files that are not UTF-8"
printf '{"SessionCount":3,"name":"caf\xe9"' >"$D/UserSave.save"
printf 'x' >"$D/$(printf 'caf\xe9.txt')"
out=$("$HOOPRUN" --headless --autoplay 1 --data-dir "$D" --record "$D.json" --report "$D.jsonl" 2>&1); rc=$?
expect_rc 0; [[ -s $D.json ]] || fail "no session written"
grep -q '"UserSave.save": {' "$D.json" || fail "the record's bytes were not stored as base64"
grep -q 'caf' "$D.json" && fail "a file the game does not own went into the session"
out=$("$HOOPRUN" --headless --replay "$D.json" --data-dir "$D/replayed" --report "$D.r2" 2>&1); rc=$?
expect_rc 0; cmp -s "$D/UserSave.save.bad" "$D/replayed/UserSave.save.bad" || fail "the replay did not start from the same bytes"; end

# Only the game's own files are read, and each under a limit: a huge or odd file elsewhere in the
# folder changes nothing, an oversized record is kept as it is and the game runs on a fresh one.
before=$failures; begin "files the game does not own are never read"
truncate -s 1G "$D/huge.bin"; mkfifo "$D/pipe"; mkdir -p "$D/sub/deeper"
out=$("$HOOPRUN" --headless --autoplay 1 --data-dir "$D" --record "$D.json" --report "$D.jsonl" 2>&1); rc=$?
expect_rc 0; (($(stat -c %s "$D.json") < 1000000)) || fail "the session holds more than the game's files"
truncate -s 5M "$D/UserSave.save"
run "$D"; expect_rc 0; expect_out "more than the 4.0 MiB it may hold"; expect_out "is left as it is"
[[ $(stat -c %s "$D/UserSave.save") == 5242880 ]] || fail "the oversized record was written over"; end

before=$failures; begin "an unreadable record under --record"
mkdir -p "$D/UserSave.save/inside"; echo kept >"$D/UserSave.save/inside/bytes"
out=$("$HOOPRUN" --headless --autoplay 1 --data-dir "$D" --record "$D.json" --report "$D.jsonl" 2>&1); rc=$?
expect_rc 0; expect_out "--record: cannot read $D/UserSave.save"; expect_out "the session starts without it"
expect_file "$D/UserSave.save/inside/bytes" kept; end

# The lock is the system's lock on the folder: removing the lock file lets no second copy in, a link
# in its place is refused, and a session cannot name it.
before=$failures; begin "the lock outlives its file"
"$HOOPRUN" --headless --frames 2000000000 --data-dir "$D" >"$D.log" 2>&1 &
pid=$!
for _ in $(seq 200); do [[ -f $D/UserSave.save ]] && break; sleep 0.1; done
rm -f "$D/hooprun.lock"
run "$D"; expect_rc 3; expect_out "is in use by another copy of the game"
kill -s TERM $pid; wait $pid; rc=$?; out=$(cat "$D.log"); expect_rc 0; end

before=$failures; begin "a lock file that is a link"
for target in "$WORK/lock-target" "$WORK/no-such-dir/lock"; do
  echo theirs >"$WORK/lock-target"; rm -f "$D/hooprun.lock"; ln -s "$target" "$D/hooprun.lock"
  run "$D"; expect_rc 3; expect_out "hooprun.lock is a symbolic link"
done
expect_file "$WORK/lock-target" theirs; [[ -e $WORK/no-such-dir ]] && fail "the link was followed"
[[ -e $D/UserSave.save ]] && fail "the game ran without its lock"; end

# A run refused before it starts leaves the data folder as it was (here: not even made), so that a
# retry meets the same folder.
before=$failures; begin "refused runs write nothing"
cp -r "$ASSETS" "$D/nogamesave"; rm "$D/nogamesave/resources/GameSave.json"
python3 - "$WORK/a-session.json" "$D/level99.json" "$D/lock.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
json.dump(dict(s, level=99), open(sys.argv[2], "w"))
json.dump(dict(s, startFiles=dict(s["startFiles"], **{"hooprun.lock": ""})), open(sys.argv[3], "w"))
PY
for c in "2:--level 10:--level 10: the game has 10 level designs (0 to 9)" \
  "1:--assets-dir $D/nogamesave:GameSave.json: the resource 'GameSave'" \
  "2:--replay $D/level99.json:level99.json: level: the session starts at level design 99, the game has 10" \
  "2:--replay $D/lock.json:startFiles: \"hooprun.lock\" is not one of the game's files"; do
  IFS=: read -r code args message <<<"$c"
  # shellcheck disable=SC2086 # the arguments are words
  run "$D/data" $args; expect_rc "$code"; expect_out "$message"
  [[ -e $D/data ]] && fail "the refused run ($args) touched the data folder: $(ls -R "$D/data")"
done
out=$("$HOOPRUN" --headless --replay "$WORK/a-session.json" --data-dir "$D/data" --report "$D.r" 2>&1); rc=$?
expect_rc 0; end

# Every stored counter stays at its largest value instead of wrapping to a negative one.
before=$failures; begin "stored counters saturate"
max=2147483647
printf '{"SessionCount":%s,"LevelToLoad":%s,"LevelLoopCount":%s,"Round":%s,"currency":%s}' $max $max $max $max $max \
  >"$D/UserSave.save"
printf '{"SessionCount":%s}' $max >"$D/prefs.json"
out=$("$HOOPRUN" --headless --autoplay 1 --data-dir "$D" --report "$D.jsonl" 2>&1); rc=$?
expect_rc 0
for c in "UserSave.save:SessionCount:$max" "UserSave.save:LevelLoopCount:$max" "UserSave.save:Round:$max" \
  "UserSave.save:currency:$max" "UserSave.save:LevelToLoad:4" "prefs.json:SessionCount:$max"; do
  IFS=: read -r file member want <<<"$c"
  got=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])' "$D/$file" "$member")
  [[ $got == "$want" ]] || fail "$file $member is $got, expected $want"
done; end

# Content the game cannot play is an error of the content check naming the file and the field, and
# the same message refuses it at run time (instead of a level that never ends), the folder untouched.
before=$failures; begin "content the game cannot play"
make() { rm -rf "$D/$1"; cp -r "$ASSETS" "$D/$1"; }
design=$(grep -l '"shootAttempt"' "$ASSETS"/prefabs/levels/*.json | head -1)
make noshots; sed -i '0,/"shootAttempt": [0-9-]*/s//"shootAttempt": 0/' "$D/noshots/prefabs/levels/$(basename "$design")"
make minusshots; sed -i '0,/"shootAttempt": [0-9-]*/s//"shootAttempt": -3/' "$D/minusshots/prefabs/levels/$(basename "$design")"
make nodesigns; python3 -c '
import json, sys
def walk(v):
    if isinstance(v, dict):
        return {k: ([] if k == "lds" else walk(x)) for k, x in v.items()}
    return [walk(x) for x in v] if isinstance(v, list) else v
p = sys.argv[1]; json.dump(walk(json.load(open(p))), open(p, "w"))' "$D/nodesigns/scenes/Level.json"
make loopstart; sed -i 's/"loopStartLevelIndex": [0-9]*/"loopStartLevelIndex": 10/' "$D/loopstart/resources/GameSettings.json"
make noise; head -c 3000 /dev/urandom >"$D/noise/audio/throw.ogg"
make cut; head -c 2000 "$ASSETS/audio/swish.ogg" >"$D/cut/audio/swish.ogg"
make empty; : >"$D/empty/audio/rim.ogg"
make nodemo; rm "$D/nodemo/scenes/demo.json"
for c in "noshots:field 'shootAttempt': 0 shot(s); a platform gives at least one" \
  "minusshots:field 'shootAttempt': -3 shot(s)" \
  "nodesigns:component 'LevelController', field 'lds': no level designs" \
  "loopstart:GameSettings.json: field 'loopStartLevelIndex': 10 is outside the 10 level designs (0 to 9)" \
  "noise:throw.ogg: the sound 'throw' cannot be decoded: not an Ogg file" \
  "cut:swish.ogg: the sound 'swish' cannot be decoded: cut short" \
  "empty:rim.ogg: the sound 'rim' cannot be decoded: the file is empty" \
  "nodemo:demo.json: the scene 'demo' (--scene demo, the golden image) is missing"; do
  IFS=: read -r name message <<<"$c"
  out=$("$HOOPRUN" --validate-assets --assets-dir "$D/$name" 2>&1); rc=$?
  expect_rc 1; expect_out "$message"
  scene=(); [[ $name == nodemo ]] && scene=(--scene demo)
  run "$D/data-$name" --assets-dir "$D/$name" "${scene[@]}"; expect_rc 1; expect_out "$message"
  [[ -e $D/data-$name ]] && fail "the refused run touched the data folder"
done; end

# The stand-in logs are the game's own files: a link in their place, to a file or nowhere, is refused.
before=$failures; begin "service logs that are links"
mkdir -p "$D/services" "$D/outside"; echo theirs >"$D/outside/ga.jsonl"
ln -s "$D/outside/ga.jsonl" "$D/services/game-analytics.jsonl"; ln -s "$D/outside/af.jsonl" "$D/services/attribution.jsonl"
run "$D"; expect_rc 0; expect_out "game-analytics.jsonl: is a symbolic link"
expect_file "$D/outside/ga.jsonl" theirs; [[ -e $D/outside/af.jsonl ]] && fail "a line was written through a link"; end

# The stand-in logs are bounded: a full one moves to its older part and a new one starts.
before=$failures; begin "service logs are capped"
mkdir -p "$D/services"
python3 -c 'import sys; l = "{\"time\":\"2026-01-01T00:00:00.000Z\",\"call\":\"designEvent\",\"name\":\"%s\"}\n" % ("x" * 100); open(sys.argv[1], "w").write(l * (1048576 // len(l)))' \
  "$D/services/game-analytics.jsonl"
run "$D"; expect_rc 0
[[ -f $D/services/game-analytics.jsonl.1 ]] || fail "the full log was not moved to its older part"
(($(stat -c %s "$D/services/game-analytics.jsonl") < 100000)) || fail "the new log did not start empty"; end

before=$failures; begin "one path for two outputs"
out=$("$HOOPRUN" --headless --autoplay 1 --data-dir "$D" --record "$D/x.json" --report "$D/x.json" 2>&1); rc=$?
expect_rc 2; expect_out "--record and --report name the same file"
out=$("$HOOPRUN" --headless --data-dir "$D" --bot-skill 0.5 2>&1); rc=$?
expect_rc 2; expect_out "--bot-skill needs --autoplay"
out=$("$HOOPRUN" --headless --data-dir "$D" --replay "$D" 2>&1); rc=$?
expect_rc 2; expect_out "is a folder, not a session file"; end

echo "$passed passed, $failures failed"
((failures == 0))
