#!/usr/bin/env bash
# Builds the fuzz targets with clang, ASan and UBSan in build-fuzz/ and runs
# each for SECONDS (default 60), JOBS targets at a time (default 1), on
# inputs of up to MAX_LEN bytes (default: libFuzzer's own choice, 4096 for
# the seeds at hand). Given MAX_LEN, lengths up to it are tried at once
# rather than grown slowly: 1048576 reaches fields and pastes of the cell
# limit.
#
#   scripts/fuzz.sh [SECONDS] [JOBS] [MAX_LEN]
#
# The corpora grow in build-fuzz/corpus/, seeded from the tables, number
# texts, pasted texts and argument vectors the tests hold; an input that
# breaks a target is kept in build-fuzz/findings/. Prints each target's
# executions, coverage (edges) and findings, and fails when a target found
# something.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
jobs=${2:-1}
max_len=${3:-}
targets=(table_file_fuzz csv_file_fuzz number_text_fuzz cli_fuzz paste_fuzz report_column_fuzz position_labels_fuzz)

bash scripts/deps.sh --fuzz
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEGA_FUZZ=ON \
  -DVEGA_WERROR=ON
cmake --build build-fuzz

rm -rf build-fuzz/seeds build-fuzz/logs
mkdir -p build-fuzz/corpus build-fuzz/findings build-fuzz/logs
python3 fuzz/make_seeds.py build-fuzz/seeds

run_target() {
  local target=$1 seconds=$2 max_len=$3
  mkdir -p "build-fuzz/corpus/$target"
  # -timeout: one input may take a table at the cell limit, never seconds.
  "build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    ${max_len:+-max_len=$max_len -len_control=0} \
    -artifact_prefix="build-fuzz/findings/$target-" "build-fuzz/corpus/$target" "build-fuzz/seeds/$target" \
    >"build-fuzz/logs/$target.log" 2>&1 || echo "exit $?" >>"build-fuzz/logs/$target.log"
}
export -f run_target
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c "run_target {} $seconds $max_len"

failed=0
printf '%-18s %12s %8s %s\n' target executions edges findings
for target in "${targets[@]}"; do
  log="build-fuzz/logs/$target.log"
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  edges=$( (grep -o 'cov: [0-9]*' "$log" || true) | tail -1 | cut -d' ' -f2)
  findings=$(grep -c 'Test unit written to' "$log" || true)
  printf '%-18s %12s %8s %s\n' "$target" "${executions:-?}" "${edges:-?}" "$findings"
  if grep -q '^exit ' "$log" || [ "$findings" -gt 0 ]; then
    failed=1
    echo "--- $log" >&2
    grep -E 'ERROR|property broken|SUMMARY|artifact|^exit' "$log" >&2 || true
  fi
done
exit "$failed"
