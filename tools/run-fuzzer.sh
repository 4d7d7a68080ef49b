#!/usr/bin/env bash
# Runs one libFuzzer target for a fixed number of inputs. New inputs go to a
# scratch folder, so the committed seed corpus is never written to.
set -euo pipefail
fuzzer="$1"; seeds="$2"; runs="$3"
scratch="$(mktemp -d)"; trap 'rm -rf "$scratch"' EXIT
args=("$scratch")
[[ -d "$seeds" ]] && args+=("$seeds")
exec "$fuzzer" -runs="$runs" -max_len=65536 -timeout=10 -rss_limit_mb=2048 "${args[@]}"
