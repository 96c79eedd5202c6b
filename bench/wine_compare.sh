#!/usr/bin/env bash
# Times `eptable build` of a made-up list of 24,000 entries (12-byte names, 4% shared
# addresses, 1% repeated names) by the Linux build and by eptable.exe under Wine, run alternately
# RUNS times (default 15), and prints the medians; beside them `eptable.exe --version`, which is
# Wine's start-up alone. The Wine server is kept running for the whole run, as it is between the
# commands of a makefile; a cold start, with no server running, is timed apart. Checks that both tables are the
# same bytes. Usage: bench/wine_compare.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
build=${EPT_BUILD_DIR:-build}
windows=${EPT_WINDOWS_BUILD_DIR:-build-windows}
[[ -x $build/cli/eptable && -x $build/bench/ept_make_list ]] || scripts/build
[[ -f $windows/cli/eptable.exe ]] || scripts/build-windows
export WINEPREFIX=$PWD/$windows/wine WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
[[ -f $WINEPREFIX/system.reg ]] || { wineboot --init >/dev/null 2>&1; wineserver --wait; }
tmp=$(mktemp -d)
trap 'wineserver --kill >/dev/null 2>&1 || true; rm -rf "$tmp"' EXIT
"$build/bench/ept_make_list" 24000 12 1 4 1 >"$tmp/list.a"
python3 - "$runs" "$PWD/$build/cli/eptable" "$PWD/$windows/cli/eptable.exe" "$tmp" <<'PY'
import statistics, subprocess, sys, time
runs, linux, exe, tmp = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
def once(cmd):
    # No pipes: Wine's services, started by the first program, would keep copies of them.
    start = time.perf_counter()
    subprocess.run(cmd, check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, cwd=tmp)
    return time.perf_counter() - start
subprocess.run(["wineserver", "--kill"], check=False)
subprocess.run(["wineserver", "--wait"], check=False)
cold = once(["wine", exe, "--version"])
times = {"linux build": [], "wine build": [], "wine --version": []}
for _ in range(runs):
    times["linux build"].append(once([linux, "build", "list.a", "-o", "linux.hp", "-q"]))
    times["wine build"].append(once(["wine", exe, "build", "list.a", "-o", "exe.hp", "-q"]))
    times["wine --version"].append(once(["wine", exe, "--version"]))
same = open(f"{tmp}/linux.hp", "rb").read() == open(f"{tmp}/exe.hp", "rb").read()
print(f"24,000 entries, {runs} runs, medians:")
for name, values in times.items():
    print(f"  {name:16} {statistics.median(values) * 1000:8.1f} ms")
print(f"  cold Wine start  {cold * 1000:8.1f} ms (eptable.exe --version, no server running)")
print("  tables: " + ("the same bytes" if same else "DIFFERENT"))
sys.exit(0 if same else 1)
PY
