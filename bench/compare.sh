#!/usr/bin/env bash
# Times the whole `eptable build` process against `LC_ALL=C sort -k3` of the same list, run
# alternately RUNS times (default 15), and prints the medians, the median ratio and the peak
# memory of eptable. Lists: two made-up ones of 24,000 entries with 12-byte names (close to the
# largest table there is), one with ties (4% shared addresses, 1% repeated names) and one
# without, and, when present, the shared sample list without its lines whose address does not
# fit in 5 nibbles.  Usage: bench/compare.sh [RUNS]   ($EPTABLE: another eptable to time)
# Beside them it times ept_save_floor, which reads the list and saves a file of the table's size
# as eptable does (fsync and rename included) and builds nothing: what is left of sort's time
# for the build itself is the ratio of eptable less that of the save alone.
# It also times eptable with its table to /dev/null, beside the same sort runs, and prints the
# load average at the start and at the end.
# Targets: eptable in at most half the time of sort on the made-up lists (0.45 to /dev/null), at
# most the time of sort on the sample (start-up and the fsync weigh most there); at most 16 MiB
# resident.
# $EPT_BEFORE names another eptable (a build of the code before a change) to time in the same
# turns, saving to a file of its own and to /dev/null: it prints that one's median ratio to sort
# and the median ratios of the two eptables, run by run, to a file and to /dev/null.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
build=${EPT_BUILD_DIR:-build}
eptable=${EPTABLE:-$build/cli/eptable}
floor=$build/bench/ept_save_floor
before=${EPT_BEFORE:-}
[[ -x $eptable && -x $build/bench/ept_make_list && -x $floor ]] || scripts/build
[[ -z $before || -x $before ]] || { echo "EPT_BEFORE=$before is no program" >&2; exit 2; }
[[ -x /usr/bin/time ]] || scripts/setup --bench
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$build/bench/ept_make_list" 24000 12 1 4 1 > "$tmp/made-up-24000-ties.a"
"$build/bench/ept_make_list" 24000 12 1 0 0 > "$tmp/made-up-24000-no-ties.a"
sample=${EPT_SHARED_DATA_DIR:-../shared/data}/SUPROM39.A
if [[ -f $sample ]]; then
  # Leaves out the entry lines whose address needs more than 5 hexadecimal digits.
  python3 - "$sample" "$tmp/sample-narrow.a" <<'PY'
import re, sys
out = []
for line in open(sys.argv[1], 'rb').read().split(b'\n'):
    words = line.split()
    if line.startswith(b'=') and len(words) >= 3 and re.fullmatch(rb'.[0-9A-Fa-f]+', words[2]):
        if int(words[2][1:], 16) > 0xFFFFF:
            continue
    out.append(line)
open(sys.argv[2], 'wb').write(b'\n'.join(out))
PY
else
  echo "(the sample list $sample is absent: timing the made-up list only)"
fi

quiet=()
if "$eptable" build --help 2>/dev/null | grep -q -- '--quiet'; then quiet=(--quiet); fi

# Microseconds that one run of a command takes, its output and its warnings thrown away (a
# list's warnings are shown once, by the run before the timed ones), so that no terminal is
# timed.
elapsed() {
  local start=$EPOCHREALTIME
  "$@" > /dev/null 2>&1
  local end=$EPOCHREALTIME
  echo $(( (${end/./} - ${start/./}) ))
}
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# Times this eptable's build of $list with its table to $2, into `ours`, and with $EPT_BEFORE
# the one before's with its table to $3, into `theirs`: the one before goes first where $1 is
# even, so that the two take turns at going first.
time_both() {
  theirs=
  if [[ -n $before ]] && (($1 % 2 == 0)); then
    theirs=$(elapsed "$before" build "$list" -o "$3" "${quiet[@]}")
  fi
  ours=$(elapsed "$eptable" build "$list" -o "$2" "${quiet[@]}")
  if [[ -n $before ]] && (($1 % 2 == 1)); then
    theirs=$(elapsed "$before" build "$list" -o "$3" "${quiet[@]}")
  fi
}

# Other work on the machine moves every figure: the load goes with them.
load() { cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown; }
echo "$(nproc) cores, load $(load); $runs runs each, alternately; eptable ${quiet[*]:-(stdout to /dev/null)}"
status=0
for list in "$tmp"/*.a; do
  : > "$tmp/ept"; : > "$tmp/sort"; : > "$tmp/ratio"; : > "$tmp/floor"; : > "$tmp/floor-ratio"
  : > "$tmp/null"; : > "$tmp/null-ratio"; : > "$tmp/before-ratio"; : > "$tmp/change"
  : > "$tmp/null-change"
  "$eptable" build "$list" -o "$tmp/table.hp" "${quiet[@]}" > /dev/null
  size=$(stat -c %s "$tmp/table.hp")
  [[ -z $before ]] || "$before" build "$list" -o "$tmp/before.hp" "${quiet[@]}" > /dev/null 2>&1
  for ((i = 0; i < runs; ++i)); do
    # The one before goes first to a file in one turn and to /dev/null in the next.
    time_both "$i" "$tmp/table.hp" "$tmp/before.hp"
    e=$ours b=$theirs
    s=$(elapsed env LC_ALL=C sort -k3 "$list")
    f=$(elapsed "$floor" "$list" "$tmp/floor.hp" "$size")
    time_both $((i + 1)) /dev/null /dev/null
    z=$ours y=$theirs
    if [[ -n $before ]]; then
      awk -v z="$z" -v y="$y" 'BEGIN {print z / y}' >> "$tmp/null-change"
    fi
    echo "$e" >> "$tmp/ept"; echo "$s" >> "$tmp/sort"; echo "$f" >> "$tmp/floor"
    echo "$z" >> "$tmp/null"
    awk -v z="$z" -v s="$s" 'BEGIN {print z / s}' >> "$tmp/null-ratio"
    awk -v e="$e" -v s="$s" 'BEGIN {print e / s}' >> "$tmp/ratio"
    awk -v f="$f" -v s="$s" 'BEGIN {print f / s}' >> "$tmp/floor-ratio"
    if [[ -n $before ]]; then
      awk -v b="$b" -v s="$s" 'BEGIN {print b / s}' >> "$tmp/before-ratio"
      awk -v e="$e" -v b="$b" 'BEGIN {print e / b}' >> "$tmp/change"
    fi
  done
  peak=$( { /usr/bin/time -f '%M' "$eptable" build "$list" -o "$tmp/table.hp" "${quiet[@]}" \
            > /dev/null; } 2>&1 | tail -n 1)
  entries=$(grep -c '^=' "$list" || true)
  ratio=$(median < "$tmp/ratio")
  printf '%s (%s entry lines): eptable %.2f ms, sort %.2f ms, median ratio %.3f, peak %d KB\n' \
    "$(basename "$list")" "$entries" "$(median < "$tmp/ept" | awk '{print $1 / 1000}')" \
    "$(median < "$tmp/sort" | awk '{print $1 / 1000}')" "$ratio" "$peak"
  printf '  the save alone (read the list, write, fsync and rename %d bytes): %.2f ms, median ratio %.3f\n' \
    "$size" "$(median < "$tmp/floor" | awk '{print $1 / 1000}')" "$(median < "$tmp/floor-ratio")"
  if [[ -n $before ]]; then
    printf '  before (%s): median ratio %.3f; this eptable against it, run by run: %.3f\n' \
      "$before" "$(median < "$tmp/before-ratio")" "$(median < "$tmp/change")"
  fi
  nullRatio=$(median < "$tmp/null-ratio")
  printf '  the table to /dev/null: %.2f ms, median ratio %.3f\n' \
    "$(median < "$tmp/null" | awk '{print $1 / 1000}')" "$nullRatio"
  if [[ -n $before ]]; then
    printf '  to /dev/null, this eptable against the one before, run by run: %.3f\n' \
      "$(median < "$tmp/null-change")"
  fi
  if [[ $list == */made-up-* ]]; then
    awk -v r="$ratio" 'BEGIN {exit !(r <= 0.5)}' || { echo "  over half the time of sort"; status=1; }
    awk -v r="$nullRatio" 'BEGIN {exit !(r <= 0.45)}' ||
      { echo "  to /dev/null, over 0.45 times sort"; status=1; }
  else
    awk -v r="$ratio" 'BEGIN {exit !(r <= 1.0)}' || { echo "  over the time of sort"; status=1; }
  fi
  (( peak <= 16384 )) || { echo "  over 16 MiB"; status=1; }
done
echo "load at the end: $(load)"
exit $status
