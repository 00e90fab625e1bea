#!/bin/sh
# The cost of the evolution record: the sample DefaultWorld run in turn without and
# with --out (lineage, species census, statistics, animals.json), the same
# seed each time. Prints each run's processor seconds (the whole process,
# final files included) and the summary line's ns per animal-round.
#   bench/headless/record_cost.sh [DIST_DIR] [ROUNDS] [PAIRS]
set -eu
dist=${1:-build/dist}
rounds=${2:-20000}
pairs=${3:-4}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$dist/DataDir" "$work/"
headless=$(cd "$dist" && pwd)/zoetropica-headless
cd "$work"
run() { # label, extra arguments
    label=$1
    shift
    rm -rf out
    /usr/bin/time -f '%U %S' -o times "$headless" --world DefaultWorld --seed 1 \
        --rounds "$rounds" --quiet "$@" >output
    cpu=$(awk '{ printf "%.2f", $1 + $2 }' times)
    ns=$(sed -n 's/.*ns_per_animal_round=\([0-9.]*\).*/\1/p' output)
    echo "$label cpu_s=$cpu ns_per_animal_round=$ns"
}
i=0
while [ "$i" -lt "$pairs" ]; do
    run without
    run with --out out
    i=$((i + 1))
done
