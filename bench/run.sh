#!/usr/bin/env bash
# Times quillet against cp on generated programs and prints, for each one,
# the median time of both, their ratio, the converter's MB/s and its peak
# resident memory (and those of another tree's quillet, given in BEFORE,
# timed beside them); then quillet-list against quillet converting the
# listing back, on the larger and the hard programs; then the targets and the
# nanosecond figures of one line; then quillet-renum against quillet, and
# quillet-lsp's waits (opening a program, a one-character edit) and memory
# as an editor meets them over its pipes; and, when the web page is built,
# its first paint and what a keystroke in its editor waits for
# (bench/page.mjs).
#
#   bench/run.sh            optimised build, full timing (several minutes)
#   bench/run.sh --check    only: build, generate, convert, compare the
#                           images with the recorded checksums, list each
#                           image and convert the listing back to the same
#                           image; and a short run of the line benchmarks
#                           (what CI does)
#
# Environment: RUNS (hyperfine's least number of runs, default 40, spread
# over ROUNDS rounds, default 5),
# JOBS (build jobs, default 2), WORK (scratch folder, default build/bench-run),
# QUILLET, QUILLET_LIST, QUILLET_RENUM and QUILLET_LSP (a program to time instead of
# the one built here; the line benchmarks are this tree's), BEFORE (a folder
# that holds the quillet and quillet-list of another tree, such as main's
# release build: each is timed in the same rounds as the one timed here,
# for figures before and after a change that are taken side by side).
#
# The generated programs and their images must match bench/expected.sha256:
# every change to the converter has to give the same bytes. After a
# deliberate change to the generator, record the inputs and images again
# with a converter known to be right.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-time}
runs=${RUNS:-40}
jobs=${JOBS:-2}
seed=1500
inputs=(empty typical size_16k size_160k size_1600k largest largest_crlf empty_lines)
hard=(hard_name hard_remark hard_cls)
# Converted and checked, but timed only by the other programs' figures.
others=(on_goto_1600k on_goto diagnostics_30k diagnostics_2400k)
# The lister is timed on the programs from 160 KB up, and on the hard ones.
listed=(size_160k size_1600k largest "${hard[@]}")

if [[ $mode == --check ]]; then
    preset=default
else
    preset=release
fi
build=$root/build/$preset
work=${WORK:-$root/build/bench-run}

# Every program timed here and every benchmark program, in one build.
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs" --target bench >/dev/null
quillet=${QUILLET:-$build/bin/quillet}
lister=${QUILLET_LIST:-$build/bin/quillet-list}
before=${BEFORE:+$(cd "$BEFORE" && pwd)}

rm -rf "$work"
mkdir -p "$work"
cd "$work"
"$build/bench/quillet_make_programs" "$seed" .

# Converts $1.bas, which must convert completely.
convert() {
    local status=0
    "$quillet" "$1" /Q || status=$?
    if [[ $status -ne 0 ]]; then
        echo "quillet $1.bas: exit status $status" >&2
        exit 1
    fi
}

# Every program must convert to the recorded bytes.
all=("${inputs[@]}" "${hard[@]}" "${others[@]}")
for name in "${all[@]}"; do convert "$name"; done
if ! sha256sum --quiet -c "$root/bench/expected.sha256"; then
    echo "the programs or their images differ from bench/expected.sha256" >&2
    exit 1
fi
echo "images: identical to bench/expected.sha256 (${#all[@]} programs)"

# Every image is listed without a word on standard error, and its listing
# converts back to the very same image.
for name in "${all[@]}"; do
    image=${name^^}.IMG
    if ! "$lister" "$image" >"listed_$name.bas" 2>list.err || [[ -s list.err ]]; then
        cat list.err >&2
        echo "quillet-list $image: not listed cleanly" >&2
        exit 1
    fi
    convert "listed_$name"
    if ! cmp -s "$image" "LISTED_${name^^}.IMG"; then
        echo "the listing of $image converts to another image" >&2
        exit 1
    fi
done
echo "round trip: every listing converts back to its image"

# ---- quillet-renum: the same programs renumbered --------------------------
# largest.bas is numbered 1 to 65279, so --start 1 --step 1 gives every line
# and every reference the number it had: all the work of a renumbering, and
# quillet must make the very image of the original from the result.
renum=${QUILLET_RENUM:-$build/bin/quillet-renum}
"$renum" --start 1 --step 1 -o renumbered.bas largest.bas 2>/dev/null
"$quillet" renumbered /Q
if ! cmp -s RENUMBERED.IMG LARGEST.IMG; then
    echo "quillet-renum --start 1 --step 1 largest.bas: the image differs" >&2
    exit 1
fi
rm renumbered.bas RENUMBERED.IMG
echo "quillet-renum: largest.bas renumbered 1 by 1 converts to the same image"
# ---- end of quillet-renum ----------------------------------------------------

# ---- quillet-lsp: what the editor waits for -------------------------------
lsp=${QUILLET_LSP:-$build/bin/quillet-lsp}
lsp_timing() { "$build/bench/quillet_lsp_timing" "$lsp" "$quillet" "$1.bas" "$2"; }
# A large program whose renumbering changes every line: size_1600k.bas
# renumbered by 7. Its longest lines are cut to 240 characters first, as
# the new numbers of both renumberings lengthen lines that quillet-renum
# would otherwise refuse to make longer than 255.
cut -c1-240 size_1600k.bas >cut_1600k.bas
"$renum" --start 7 --step 7 -o by7_1600k.bas cut_1600k.bas 2>/dev/null
lsp_large() { "$build/bench/quillet_lsp_timing" --large "$lsp" by7_1600k.bas; }
# ---- end of quillet-lsp ------------------------------------------------------

if [[ $mode == --check ]]; then
    "$build/bench/quillet_benchmarks" --benchmark_min_time=0.001 >/dev/null 2>&1
    echo "line benchmarks: ran"
    lsp_timing typical 1 >/dev/null
    echo "quillet-lsp: opened and edited typical.bas over its pipes"
    lsp_large >/dev/null
    echo "quillet-lsp: code actions and 1000 queued edits on by7_1600k.bas"
    exit 0
fi

if ! [[ -x /usr/bin/time ]]; then
    echo "needs GNU time: apt-get install time" >&2
    exit 1
fi

# Median seconds of a command from hyperfine's CSV: row 1 is the program
# timed, row 2 what it is held to, row 3 the program before.
median() { awk -F, -v row="$2" 'NR == row + 1 { print $4 }' "$1"; }
# The median of the numbers on standard input.
median_of() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Two comparisons, each a program timed against what it is held to:
# "convert", quillet against cp copying the source; "list", quillet-list
# writing the listing of an image to a file against quillet converting that
# listing back. Sets the array `pair` to the two commands for input $2, and
# the program before as a third.
commands_of() {
    case $1 in
        convert)
            pair=("$quillet $2" "cp $2.bas copy.bas")
            if [[ -n $before ]]; then pair+=("$before/quillet $2"); fi
            ;;
        list)
            pair=("$lister ${2^^}.IMG" "$quillet listed_$2 /Q")
            if [[ -n $before ]]; then pair+=("$before/quillet-list ${2^^}.IMG"); fi
            ;;
    esac
}
declare -A inputs_of=([convert]="${inputs[*]}" [list]="${listed[*]}")
declare -A output_of=([convert]=null [list]=./listing.out)

# This machine's speed drifts by a third within minutes, as other work on
# the host comes and goes, so the two commands of a comparison are timed
# side by side in ROUNDS short rounds, every input once in each round, and
# each figure is the median over the rounds: the ratio of a round compares
# two timings taken moments apart, and the growth of a round two inputs
# timed in turn.
rounds=${ROUNDS:-5}
time_round() {
    local what=$1 round=$2 name pair csv
    for name in ${inputs_of[$what]}; do
        commands_of "$what" "$name"
        csv=$what.$name.$round.csv
        hyperfine -N --style none --warmup 3 --min-runs $(((runs + rounds - 1) / rounds)) \
            --output="${output_of[$what]}" --export-csv "$csv" "${pair[@]}" >/dev/null 2>&1
        round_seconds[$what.$name.$round]=$(median "$csv" 1)
        round_held_seconds[$what.$name.$round]=$(median "$csv" 2)
        if [[ -n $before ]]; then round_before_seconds[$what.$name.$round]=$(median "$csv" 3); fi
    done
}
# The median over the rounds of what the awk program $2 makes of each
# round's figures of comparison $1, given to it as t_<input> (the program
# timed), h_<input> (what it is held to) and p_<input> (the program before).
over_rounds() {
    local what=$1 round name
    for ((round = 1; round <= rounds; round++)); do
        local vars=()
        for name in ${inputs_of[$what]}; do
            vars+=(-v "t_$name=${round_seconds[$what.$name.$round]}")
            vars+=(-v "h_$name=${round_held_seconds[$what.$name.$round]}")
            vars+=(-v "p_$name=${round_before_seconds[$what.$name.$round]:-0}")
        done
        awk "${vars[@]}" -v b1="${bytes[size_1600k]}" -v b2="${bytes[largest]}" "BEGIN { print $2 }"
    done | median_of
}

# Peak resident memory in KB, the median of nine runs per input, the inputs
# taken in turn: it varies by a tenth or more from run to run, with the pages
# of the system's libraries that happen to be mapped, whatever the input.
# Sets rss[<comparison>.<input>] for the program timed, and
# before_rss[<comparison>.<input>] for the program before.
measure_peak_rss() {
    local what=$1 name program
    shift
    for _ in 1 2 3 4 5 6 7 8 9; do
        for name in "$@"; do
            case $what in
                convert) /usr/bin/time -f "$name %M" "$quillet" "$name" /Q 2>&1 >/dev/null ;;
                list) /usr/bin/time -f "$name %M" "$lister" "${name^^}.IMG" 2>&1 >/dev/null ;;
            esac
            if [[ -z $before ]]; then continue; fi
            case $what in
                convert) program=("$before/quillet" "$name" /Q) ;;
                list) program=("$before/quillet-list" "${name^^}.IMG") ;;
            esac
            /usr/bin/time -f "before.$name %M" "${program[@]}" 2>&1 >/dev/null
        done
    done >rss.txt
    for name in "$@"; do
        rss[$what.$name]=$(awk -v n="$name" '$1 == n { print $2 }' rss.txt | median_of)
        before_rss[$what.$name]=$(awk -v n="before.$name" '$1 == n { print $2 }' rss.txt | median_of)
    done
}

declare -A seconds held_seconds ratio_to bytes rss before_rss round_seconds round_held_seconds \
    round_before_seconds
measure_peak_rss convert "${inputs[@]}"
measure_peak_rss list typical "${listed[@]}"
for name in "${inputs[@]}" "${hard[@]}"; do bytes[$name]=$(stat -c %s "$name.bas"); done
for ((round = 1; round <= rounds; round++)); do
    time_round convert "$round"
    time_round list "$round"
done

# One row per input of comparison $1: its size, the medians, their ratio,
# MB/s of the program timed over the size given in $2 of the input, and its
# peak memory; and with a program before, its median, its ratio to what
# both are held to, and its peak memory.
table() {
    local what=$1 size_of=$2 name
    printf '\n%-13s %10s %12s %12s %7s %9s %10s' input bytes "$3" "$4" ratio MB/s peak_KB
    if [[ -n $before ]]; then printf ' %12s %7s %10s' before_ms ratio peak_KB; fi
    echo
    for name in ${inputs_of[$what]}; do
        seconds[$what.$name]=$(over_rounds "$what" "t_$name")
        held_seconds[$what.$name]=$(over_rounds "$what" "h_$name")
        ratio_to[$what.$name]=$(over_rounds "$what" "t_$name / h_$name")
        local b
        b=$("$size_of" "$name")
        awk -v n="$name" -v b="$b" -v t="${seconds[$what.$name]}" \
            -v h="${held_seconds[$what.$name]}" -v r="${ratio_to[$what.$name]}" \
            -v m="${rss[$what.$name]}" 'BEGIN {
                printf "%-13s %10d %12.3f %12.3f %7.2f %9.1f %10d", n, b, t * 1000, h * 1000,
                       r, b / t / 1e6, m }'
        if [[ -n $before ]]; then
            awk -v p="$(over_rounds "$what" "p_$name")" -v r="$(over_rounds "$what" "p_$name / h_$name")" \
                -v m="${before_rss[$what.$name]}" 'BEGIN { printf " %12.3f %7.2f %10d", p * 1000, r, m }'
        fi
        echo
    done
}
source_bytes() { echo "${bytes[$1]}"; }
image_bytes() { stat -c %s "${1^^}.IMG"; }
table convert source_bytes quillet_ms cp_ms
echo "(list: the image listed to a file, against quillet converting that listing back)"
table list image_bytes list_ms quillet_ms

# Each target as a ratio measured in this run.
verdict() { awk -v v="$2" -v lo="$3" -v hi="$4" -v what="$1" 'BEGIN {
    printf "%-76s %6.2f  %s\n", what, v, (v >= lo && v <= hi) ? "met" : "MISSED" }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { print a / b }'; }
# Time ratio over size ratio, from $1 to the ten times larger $2, of the
# medians of the converter; with a third argument, of the times less that of
# the empty program (start-up, opening and closing the files).
growth() {
    awk -v t1="${seconds[convert.$1]}" -v t2="${seconds[convert.$2]}" -v b1="${bytes[$1]}" \
        -v b2="${bytes[$2]}" -v t0="${3:+${seconds[convert.empty]}}" \
        'BEGIN { print ((t2 - t0) / (t1 - t0)) / (b2 / b1) }'
}

echo
verdict "largest program / cp (at most 3.3)" "${ratio_to[convert.largest]}" 0 3.3
verdict "typical program / cp (at most 1)" "${ratio_to[convert.typical]}" 0 1
verdict "16 M empty lines / cp (at most 6)" "${ratio_to[convert.empty_lines]}" 0 6
# Cost grows no more than linearly when the time beyond that of the empty
# program (the start of a process, opening and closing the files) does; the
# whole times fall short of it by the share of that fixed cost, which grows
# as the conversion itself gets faster. It may grow less: the rounds of a
# large program keep its workers busier than the few rounds of a small one.
verdict "growth 1.6 MB -> 16 MB, time less the empty program's / size (at most 1.2)" \
    "$(over_rounds convert "((t_largest - t_empty) / (t_size_1600k - t_empty)) / (b2 / b1)")" 0 1.2
echo "  the whole times, start-up included: $(over_rounds convert "(t_largest / t_size_1600k) / (b2 / b1)")"
# Whatever the program, the converter holds a few rounds of it at the most
# (one line and one filling of a program that one round holds): its peak
# memory stays within 8 MB, and is the same for 16 MB as for 1.6 MB.
verdict "peak memory, the most of any program, MB (at most 8)" \
    "$(for name in "${inputs[@]}"; do echo "${rss[convert.$name]}"; done |
        sort -g | tail -n 1 | awk '{ print $1 / 1024 }')" 0 8
verdict "peak memory, largest / size_1600k (at most 1.10)" \
    "$(ratio "${rss[convert.largest]}" "${rss[convert.size_1600k]}")" 0 1.10
echo "growth where the fixed cost of a run still weighs: 16 KB -> 160 KB $(growth size_16k size_160k)," \
    "160 KB -> 1.6 MB $(growth size_160k size_1600k)"
for name in "${listed[@]}"; do
    limit=2
    [[ " ${hard[*]} " == *" $name "* ]] && limit=3
    verdict "list $name / quillet on its listing (at most $limit)" "${ratio_to[list.$name]}" 0 "$limit"
done
verdict "lister's peak memory, largest / typical (at most 1.10)" \
    "$(ratio "${rss[list.largest]}" "${rss[list.typical]}")" 0 1.10
if [[ -n $before ]]; then
    verdict "list largest / the lister before on it (at most 1)" \
        "$(over_rounds list "t_largest / p_largest")" 0 1
    printf 'largest program / the converter before on it: %.2f\n' \
        "$(over_rounds convert "t_largest / p_largest")"
fi
echo "load average while timing: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
"$build/bench/quillet_benchmarks" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    2>/dev/null | grep -E '^(Benchmark|-|[a-z_/0-9]+_median)'

# ---- quillet-renum: its time against the converter's, and its memory ------
# Both on largest.bas in the same rounds, side by side, as above; the
# renumberer writes the program to standard output (hyperfine discards it)
# and its reports of computed targets to standard error.
renum_cmd="$renum --start 1 --step 1 largest.bas"
for ((round = 1; round <= rounds; round++)); do
    hyperfine -N --style none --warmup 3 --min-runs $(((runs + rounds - 1) / rounds)) \
        --export-csv "renum.$round.csv" "$quillet largest" "$renum_cmd" >/dev/null 2>&1
done
renum_rounds() {
    local round
    for ((round = 1; round <= rounds; round++)); do
        awk -F, -v what="$1" 'NR == 2 { q = $4 } NR == 3 { r = $4 }
            END { print what == "ratio" ? r / q : (what == "renum" ? r : q) * 1000 }' \
            "renum.$round.csv"
    done | median_of
}
for _ in 1 2 3 4 5 6 7 8 9; do
    for name in typical largest; do
        /usr/bin/time -f "$name %M" "$renum" --start 1 --step 1 "$name.bas" 2>&1 >/dev/null | tail -n 1
    done
done >renum_rss.txt
renum_rss() { awk -v n="$1" '$1 == n { print $2 }' renum_rss.txt | median_of; }
echo
printf 'quillet-renum on largest.bas: %.1f ms, quillet %.1f ms; peak memory %d KB (typical.bas %d KB)\n' \
    "$(renum_rounds renum)" "$(renum_rounds quillet)" "$(renum_rss largest)" "$(renum_rss typical)"
verdict "quillet-renum --start 1 --step 1 largest / quillet largest (at most 2)" \
    "$(renum_rounds ratio)" 0 2
# It holds the source and what it found in memory: its peak grows with the
# source, and stays within 2.5 times its size and 8 MB besides.
verdict "quillet-renum peak memory, largest / (2.5 x its size + 8 MB) (at most 1)" \
    "$(awk -v m="$(renum_rss largest)" -v b="${bytes[largest]}" \
        'BEGIN { print m / (2.5 * b / 1024 + 8192) }')" 0 1

# ---- quillet-lsp: its waits against quillet's conversion, and its memory --
# Each figure is the median over fresh servers: opening a program until its
# diagnostics are published, and a one-character edit until they are
# published again; beside them quillet converting the file and the JSON
# library parsing the message that opens it, in the same rounds.
read -r t_open t_edit _ _ _ _ < <(lsp_timing typical 9)
read -r l_open l_edit l_quillet l_parse l_kb l_bytes < <(lsp_timing largest 5)
echo
printf 'quillet-lsp on typical.bas: open %.1f ms, edit %.2f ms; on largest.bas: open %.1f ms (quillet %.1f ms, JSON parse %.1f ms), edit %.2f ms, peak memory %d KB\n' \
    "$t_open" "$t_edit" "$l_open" "$l_quillet" "$l_parse" "$l_edit" "$l_kb"
verdict "quillet-lsp one-character edit on typical.bas, ms (at most 2)" "$t_edit" 0 2
verdict "quillet-lsp opening largest.bas / (3 x quillet + the JSON parse) (at most 1)" \
    "$(awk -v o="$l_open" -v q="$l_quillet" -v p="$l_parse" 'BEGIN { print o / (3 * q + p) }')" 0 1
verdict "quillet-lsp one-character edit on largest.bas, ms (at most 20)" "$l_edit" 0 20
verdict "quillet-lsp peak memory on largest.bas / 8 x its size (at most 1)" \
    "$(awk -v m="$l_kb" -v b="$l_bytes" 'BEGIN { print m * 1024 / (8 * b) }')" 0 1
read -r _ s_edit _ _ _ _ < <(lsp_timing size_16k 9)
verdict "quillet-lsp one-character edit on size_16k.bas, ms (at most 2)" "$s_edit" 0 2

# What a large program asks: the code actions of 100 lines spread over it,
# each listed without its edits, and 1000 one-character edits sent at once,
# whose diagnostics are published once, for the last; one edit beside them.
read -r a_ms a_slowest a_bytes a_open_kb a_after_kb a_edit q_ms q_publishes < <(lsp_large)
echo
printf 'quillet-lsp on by7_1600k.bas: code action %.2f ms (slowest %.2f ms, largest %d bytes), memory %d KB after opening, %d KB after 100 code actions; one edit %.2f ms, 1000 queued edits %.1f ms (%d publishes)\n' \
    "$a_ms" "$a_slowest" "$a_bytes" "$a_open_kb" "$a_after_kb" "$a_edit" "$q_ms" "$q_publishes"
verdict "quillet-lsp code action on by7_1600k.bas, median of 100 lines, ms (at most 10)" "$a_ms" 0 10
verdict "quillet-lsp largest code-action answer on by7_1600k.bas, KB (at most 64)" \
    "$(awk -v b="$a_bytes" 'BEGIN { print b / 1024 }')" 0 64
verdict "quillet-lsp memory after 100 code actions / after opening (at most 1.5)" \
    "$(ratio "$a_after_kb" "$a_open_kb")" 0 1.5
verdict "quillet-lsp 1000 queued one-character edits / one edit (at most 10)" \
    "$(ratio "$q_ms" "$a_edit")" 0 10

# ---- the web page: what its user waits for ------------------------------------
# Needs the web build (cmake --workflow --preset web): the page, and the
# puppeteer-core its test installed.
page=$root/build/web/quillet.html
page_packages=$root/build/web/tests/web
echo
if [[ -f $page && -d $page_packages/node_modules/puppeteer-core ]]; then
    echo "the web page ($(stat -c %s "$page") bytes, $(gzip -9 -c "$page" | wc -c) gzipped):"
    node "$root/bench/page.mjs" "$page" "$work" "$page_packages"
else
    echo "the web page is not built, so its figures are left out: cmake --workflow --preset web"
fi
