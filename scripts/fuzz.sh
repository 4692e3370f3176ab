#!/usr/bin/env bash
# Builds the fuzz harnesses of tests/fuzz with clang and libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/, then runs each for the given time.
#   scripts/fuzz.sh [seconds per harness, default 60] [harness ...]
# With OZN_FUZZ_RUNS=N a harness also stops once it has run N inputs.
# Findings land in build-fuzz/findings/<harness>/; copy a mended one into
# tests/fuzz/regressions/<harness>/ so that ctest replays it in the ordinary build.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true

bash scripts/install-deps.sh clang libfuzzer-14-dev

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DOZN_FUZZ=ON >/dev/null
cmake --build build-fuzz --target ozn_fuzzers -j"$(nproc)"

harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for src in tests/fuzz/*_fuzz.cpp; do
    n="$(basename "$src" _fuzz.cpp)"
    harnesses+=("$n")
  done
fi

export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
# Memory fontconfig keeps from its first use is not a finding.
export LSAN_OPTIONS="suppressions=$(pwd)/cmake/lsan-suppressions.txt:print_suppressions=0"
status=0
for n in "${harnesses[@]}"; do
  bin="build-fuzz/tests/fuzz/fuzz_$n"
  work="build-fuzz/corpus/$n"       # grows during the run; the checked-in seeds stay as they are
  findings="build-fuzz/findings/$n"
  mkdir -p "$work" "$findings"
  seeds=("tests/fuzz/corpus/$n")
  [ -d "tests/fuzz/regressions/$n" ] && seeds+=("tests/fuzz/regressions/$n")
  echo "== $n: ${seconds}s"
  if "$bin" "$work" "${seeds[@]}" -max_total_time="$seconds" ${OZN_FUZZ_RUNS:+-runs="$OZN_FUZZ_RUNS"} -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$findings/" -print_final_stats=1 >"build-fuzz/$n.log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|^Done [0-9]+ runs' "build-fuzz/$n.log" | sed "s/^/$n /"
  else
    status=1
    echo "$n: FINDING (see build-fuzz/$n.log and $findings/)"
    grep -E 'ERROR|SUMMARY|broken promise|runtime error' "build-fuzz/$n.log" | head -5
  fi
done
exit $status
