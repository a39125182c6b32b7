#!/usr/bin/env bash
# Fuzzing with libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer (the fuzz preset,
# built with clang).
#   scripts/fuzz.sh                  lists the targets
#   scripts/fuzz.sh TARGET SECONDS   runs one target for that long
#   scripts/fuzz.sh all SECONDS      runs every target for that long each
# The corpus of a target grows in build/fuzz/corpus/TARGET, seeded from assets/, tests/ and
# fuzz/seeds/TARGET. An input that crashes is kept in build/fuzz/findings/TARGET/; its path and
# contents (base64) are printed, and the script exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(ad_units asset_catalog build_list device_profiles pref_store remote_values scenario_script scene_file vehicle_tune)

describe() {
  case "$1" in
    ad_units) echo "the ad-unit id records (config/ad_units.json), then a game starting its ads" ;;
    asset_catalog) echo "the asset catalog (resources/catalog.json)" ;;
    build_list) echo "the build settings (config/build.json), then a game playing into the menu" ;;
    device_profiles) echo "device figures (--device) and profiles (config/devices.json), then a game rating them" ;;
    pref_store) echo "the preference store opening a damaged prefs.db, one event written in a transaction, then a game on it" ;;
    remote_values) echo "the remote-configuration values file, then a game fetching them" ;;
    scenario_script) echo "the scenario parser (every row of the table) and each command's effect on the settings" ;;
    scene_file) echo "scene and template documents loaded into a fresh world and played" ;;
    vehicle_tune) echo "the vehicle settings (config/vehicle.json), then a bus driven hard with each preset" ;;
  esac
}

if [ $# -eq 0 ]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS   (or: all SECONDS)"
  echo "targets:"
  for t in "${targets[@]}"; do printf '  %-16s %s\n' "$t" "$(describe "$t")"; done
  exit 0
fi
if [ $# -ne 2 ] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS   (or: all SECONDS)" >&2
  exit 2
fi
chosen=("$1")
[ "$1" = "all" ] && chosen=("${targets[@]}")
for t in "${chosen[@]}"; do
  if [ -z "$(describe "$t")" ]; then
    echo "fuzz.sh: no target \"$t\" (run without arguments for the list)" >&2
    exit 2
  fi
done
seconds="$2"

scripts/install-deps.sh --fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${BUSGAME_BUILD_JOBS:-6}" >/dev/null

# Seeds: what the game ships and the tests use, by the kind of file a target reads.
seed_files() {
  case "$1" in
    scenario_script) ls tests/scenarios/*.scenario tests/scenarios/*/*.scenario assets/sessions/*.scenario 2>/dev/null ;;
    scene_file) ls assets/scenes/*.json tests/assets/*/scenes/*.json 2>/dev/null
                find assets/resources tests/assets/*/resources -name '*.json' ! -name catalog.json 2>/dev/null ;;
    asset_catalog) ls assets/resources/catalog.json tests/assets/*/resources/catalog.json 2>/dev/null ;;
    build_list) ls assets/config/build.json tests/assets/*/config/build.json 2>/dev/null ;;
    ad_units) ls assets/config/ad_units.json tests/assets/*/config/ad_units.json 2>/dev/null ;;
    vehicle_tune) ls assets/config/vehicle.json 2>/dev/null ;;
    *) ;;
  esac
}

status=0
for t in "${chosen[@]}"; do
  corpus="build/fuzz/corpus/$t"
  findings="build/fuzz/findings/$t"
  mkdir -p "$corpus" "$findings"
  while read -r f; do [ -n "$f" ] && cp "$f" "$corpus/seed-$(echo "$f" | tr '/' '_')"; done < <(seed_files "$t")
  [ -d "fuzz/seeds/$t" ] && cp fuzz/seeds/"$t"/* "$corpus/"
  if [ "$t" = device_profiles ]; then
    { echo "low"; cat assets/config/devices.json; } > "$corpus/seed-profiles"
  fi
  dict=()
  if [ "$t" = scenario_script ]; then
    # Every row of the scenario table, those added since the dictionary was written included:
    # their words join the dictionary and their usage lines the corpus.
    listing=$(build/fuzz/busgame commands)
    { cat fuzz/scenario_script.dict
      printf '%s\n' "$listing" | grep -oE '^- `[^`]+`' | sed -E 's/^- `//; s/`$//' | tr ' |' '\n\n' |
        grep -E '^[a-z][a-z-]+$' | sort -u | sed -E 's/.*/"&"/'
    } > "build/fuzz/scenario_script.dict"
    printf '%s\n' "$listing" | grep -oE '^- `[^`]+`' | sed -E 's/^- `//; s/`$//' > "$corpus/seed-table-rows"
    dict=(-dict="build/fuzz/scenario_script.dict")
  elif [ -f "fuzz/$t.dict" ]; then
    dict=(-dict="fuzz/$t.dict")
  elif [[ " ad_units asset_catalog build_list remote_values scene_file vehicle_tune " == *" $t "* ]]; then
    dict=(-dict=fuzz/json.dict)
  fi
  echo "== fuzzing $t for ${seconds}s: $(describe "$t")"
  before=$(ls "$findings" | wc -l)
  set +e
  BUSGAME_ASSETS="$PWD/assets" BUSGAME_FUZZ_SEEDS="$corpus" \
    ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "build/fuzz/fuzz/fuzz_$t" "${dict[@]}" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
    -max_len=65536 -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" > "build/fuzz/$t.log" 2>&1
  rc=$?
  set -e
  grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ +DONE)" "build/fuzz/$t.log" || true
  after=$(ls "$findings" | wc -l)
  if [ $rc -ne 0 ] || [ "$after" -ne "$before" ]; then
    status=1
    echo "!! $t failed (exit $rc); the fuzzer's report:"
    grep -E "ERROR|SUMMARY|fuzz:|terminate|what\(\)|runtime error" "build/fuzz/$t.log" | head -10
    grep -E "#[0-9]+ 0x.* in .*/(src|fuzz)/[a-z_/]+\.(cpp|h):[0-9]+" "build/fuzz/$t.log" | sed -E 's/ \(.*BuildId.*\)//' | head -12
    for f in $(ls -t "$findings" | head -3); do
      echo "reproducer: $findings/$f ($(stat -c %s "$findings/$f") bytes), base64:"
      base64 -w 0 "$findings/$f" | head -c 8000
      echo
      echo "replay: build/fuzz/fuzz/fuzz_$t $findings/$f"
    done
  fi
done
exit $status
