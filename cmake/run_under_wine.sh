#!/bin/sh
# Runs a test program under Wine: run_under_wine.sh WINE PROGRAM [ARG...].
# Wine now and then fails before the program has started: status 1 and not a
# byte written. A test program always writes something first, so such a run
# is started again, twice at the most; any other outcome is passed on as it
# is, its output included.
wine=$1
shift
output=$(mktemp) || exit 2
errors=$(mktemp) || exit 2
trap 'rm -f "$output" "$errors"' EXIT
for try in 1 2 3; do
    "$wine" "$@" >"$output" 2>"$errors"
    status=$?
    if [ "$status" -ne 1 ] || [ -s "$output" ] || [ -s "$errors" ]; then
        break
    fi
    echo "run_under_wine.sh: Wine ended with status 1 before the program wrote anything (try $try)" >&2
    [ -n "${QUILLET_WINE_RESTARTS:-}" ] && echo "$*" >>"$QUILLET_WINE_RESTARTS"
done
cat "$output"
cat "$errors" >&2
exit "$status"
