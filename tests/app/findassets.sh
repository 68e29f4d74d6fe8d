#!/usr/bin/env bash
# hooprun finds its content wherever it is started from: the build tree's program from an empty
# folder, and the game installed with `cmake --install` into a prefix, run from another folder.
# Usage: findassets.sh HOOPRUN BUILD_DIR WORK_DIR
set -u
hooprun=$1
build=$2
work=$3
rm -rf "$work"
mkdir -p "$work/elsewhere"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Runs a program headless from $work/elsewhere (which has no assets/) for a few frames; the level
# must load, so the record, the scenes and the level designs were all found.
run_from_elsewhere() {
  local what=$1 program=$2
  local data="$work/data-$what"
  rm -rf "$data"
  (cd "$work/elsewhere" && env -u HR_ASSETS_DIR "$program" --headless --frames 240 --data-dir "$data") \
    >"$work/$what.out" 2>&1
  local code=$?
  [[ $code -eq 0 ]] || fail "$what: exit $code"
  grep -q "ENTER LEVEL" "$work/$what.out" || fail "$what: the level was not entered"
  if grep -qi "missing\|cannot be loaded\|no such file" "$work/$what.out"; then
    fail "$what: content not found:"
    grep -i "missing\|cannot be loaded\|no such file" "$work/$what.out" | head -5
  fi
}

run_from_elsewhere build-tree "$hooprun"

# Installed: stripped, since a sanitizer build's program is several hundred megabytes of debug data.
prefix="$work/prefix"
if cmake --install "$build" --prefix "$prefix" --strip >"$work/install.out" 2>&1; then
  [[ -x "$prefix/bin/hooprun" ]] || fail "install: no $prefix/bin/hooprun"
  [[ -f "$prefix/share/hooprun/assets/resources/GameSave.json" ]] || fail "install: no assets in share/hooprun"
  run_from_elsewhere installed "$prefix/bin/hooprun"
  # The installed copy reads its own data folder, not the checkout's.
  (cd "$work/elsewhere" && env -u HR_ASSETS_DIR "$prefix/bin/hooprun" --validate-assets) >"$work/validate.out" 2>&1 ||
    fail "installed: --validate-assets failed"
  grep -q "in $prefix/share/hooprun/assets" "$work/validate.out" ||
    fail "installed: checked $(tail -1 "$work/validate.out"), not the installed assets"
else
  fail "cmake --install failed:"
  tail -5 "$work/install.out"
fi

rm -rf "$prefix"
if [[ $failures -gt 0 ]]; then
  echo "$failures failure(s); output in $work"
  exit 1
fi
echo "OK"
rm -rf "$work"
