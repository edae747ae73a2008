#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS, one after the other.
#
#   fuzz/run.sh SECONDS [TARGET...]
#
# Each target's corpus grows in build/fuzz/corpus/TARGET; it starts from generated seeds
# (fuzz/make_seeds.cpp) and, for the reader, the real documents of the corpus folder
# (VELMORA_CORPUS_DIR, by default ../shared/corpus/public) when there is one. A crashing input
# lands in build/fuzz/crashes/TARGET/ and the script ends with status 1. Extra libFuzzer options
# can be given in FUZZ_ARGS, e.g. FUZZ_ARGS="-fork=1 -ignore_crashes=1" for long runs, and
# another build folder in FUZZ_BUILD.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(fuzz_open_docx fuzz_extract fuzz_rules_file fuzz_display_text)
build=${FUZZ_BUILD:-build/fuzz}
corpus_dir=${VELMORA_CORPUS_DIR:-$(pwd)/../shared/corpus/public}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVELMORA_FUZZ=ON \
      -DVELMORA_BUILD_APP=OFF -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF \
      -DVELMORA_BUILD_EXAMPLES=OFF >/dev/null
cmake --build "$build" --target make_fuzz_seeds "${targets[@]}" >/dev/null

rm -rf "$build/seeds"
"$build/fuzz/make_fuzz_seeds" "$build/seeds"
if [[ -d "$corpus_dir" ]]; then
  # Real documents up to the input size the reader target works with.
  mkdir -p "$build/seeds/fuzz_open_docx/real"
  find "$corpus_dir" -maxdepth 1 -type f -size -256k \( -name '*.docx' -o -name '*.doc' \) \
       -exec cp {} "$build/seeds/fuzz_open_docx/real/" \;
fi

status=0
for t in "${targets[@]}"; do
  # The extraction target reads documents like the reader target: same seeds, same tokens.
  family=$t
  [[ $t == fuzz_extract ]] && family=fuzz_open_docx
  mkdir -p "$build/corpus/$t" "$build/crashes/$t"
  seeds=("$build/seeds/$family")
  [[ -d "$build/seeds/$family/real" ]] && seeds+=("$build/seeds/$family/real")
  dict=()
  [[ -f "fuzz/$family.dict" ]] && dict=(-dict="fuzz/$family.dict")
  echo "== $t: ${seconds} s" >&2
  # shellcheck disable=SC2086
  if ! nice "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 \
         -max_len=262144 -print_final_stats=1 -artifact_prefix="$build/crashes/$t/" \
         "${dict[@]}" ${FUZZ_ARGS:-} "$build/corpus/$t" "${seeds[@]}" 2>"$build/$t.log"; then
    echo "$t found a failure; see $build/$t.log and $build/crashes/$t/" >&2
    tail -n 30 "$build/$t.log" >&2
    status=1
  else
    grep -E "^stat::(number_of_executed_units|peak_rss_mb)|^#[0-9]+ +DONE" "$build/$t.log" >&2 || true
  fi
done
exit $status
