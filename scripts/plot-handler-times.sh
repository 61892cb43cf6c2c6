#!/usr/bin/env bash
# Measures, on this machine, the time of one click on each computing button (Bilgiyi say, Bilgiyi oku,
# Bilgiyi topla, Bilgiyi hesapla) for one workload over a range of row counts X, and draws it: a log-log plot
# with one line per button. A button's line stops where a click would take longer than LIMIT seconds; from
# there a dashed line continues it with the steps its loops count, times the time per step of its last click.
#
#   bash scripts/plot-handler-times.sh [WORKLOAD]     mekan (default), dalga, parca or zaman
#   LIMIT=60   the longest click measured, in seconds (the whole measurement takes a few times that)
#   MEASURE=0  draws the figures measured last time again, measuring nothing
#
# Writes docs/handler-times-WORKLOAD.png and, beside it, the measured figures (.txt). Needs gnuplot and the
# build of bench/handler_times (installed and built here).
set -euo pipefail
cd "$(dirname "$0")/.."
workload=${1:-mekan}
limit=${LIMIT:-60}
case $workload in
  dalga) say="X²" oku="X² in doubles" topla="X²" ;;
  parca) say="X³" oku="18·X³" topla="2·X²" ;;
  mekan) say="X⁴" oku="18·X⁴" topla="2·X²" ;;
  zaman) say="X⁴" oku="18·X⁴" topla="X² + X³" ;;
  *)
    echo "no such workload: $workload (dalga, parca, mekan or zaman)" >&2
    exit 2
    ;;
esac

source scripts/apt-missing.sh
installMissing gnuplot-nox
data=docs/handler-times-$workload.txt
if [[ ${MEASURE:-1} == 0 ]]; then
  [[ -f $data ]] || {
    echo "no figures to draw: $data" >&2
    exit 1
  }
  model=$(sed -n 's/^# machine: \(.*\), \([0-9]*\) cores;.*/\1/p' "$data")
  cores=$(sed -n 's/^# machine: \(.*\), \([0-9]*\) cores;.*/\2/p' "$data")
  limit=$(sed -n 's/^# .*LIMIT=\([0-9.]*\)$/\1/p' "$data")
else
  model=$(lscpu | sed -n 's/^Model name: *//p' | head -1)
  cores=$(nproc)
  bash scripts/install-deps.sh
  installMissing libbenchmark-dev
  cmake -S . -B build-plot -DCMAKE_BUILD_TYPE=Release -DCALVORA_TESTS=OFF -DCALVORA_BENCHMARKS=ON >/dev/null
  cmake --build build-plot -j"$(nproc)" --target handler_times
  {
    echo "# calvora, one click of each computing button, workload $workload; $(date -u +%Y-%m-%d)"
    echo "# machine: $model, $cores cores; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
    echo "# bash scripts/plot-handler-times.sh $workload, LIMIT=$limit"
  } >"$data"
  started=$SECONDS
  build-plot/bench/handler_times --workload "$workload" --limit "$limit" | tee -a "$data"
  echo "measured in $((SECONDS - started)) s: $data"
fi
beyond="beyond $limit s"
[[ $limit == 60 ]] && beyond="beyond a minute"

# One file per series for gnuplot: measured X and seconds, and the counted continuation.
series=$(mktemp -d)
trap 'rm -rf "$series"' EXIT
awk -v dir="$series" '!/^#/ { print $2, $3 > (dir "/" $1) }' "$data"
# Colours of the buttons' series; a dashed continuation only where the series has one.
declare -A colour=([say]="#d62728" [oku]="#1f4fd6" [topla]="#e08a00" [hesapla]="#2ca02c")
counted=""
for handler in say oku topla hesapla; do
  touch "$series/$handler"
  [[ -s $series/counted-$handler ]] &&
    counted+="\"$series/counted-$handler\" using 1:2 with lines dt 2 lw 2 lc rgb \"${colour[$handler]}\" notitle, "
done

picture=docs/handler-times-$workload.png
gnuplot <<EOF
set terminal pngcairo enhanced size 1100,700 font "Liberation Sans,11" linewidth 1.5
set output "$picture"
set title "calvora, workload ${workload^}: the processor time of one click against the row count X\n{/*0.85 $model, $cores cores}"
set xlabel "X, rows of the table"
set ylabel "seconds per click (processor time)"
set logscale xy
set format x "10^{%L}"
set format y "10^{%L}"
set xrange [1:2e6]
set yrange [1e-5:1e20]
set ytics 1e-5, 100
set grid xtics ytics lc rgb "#dddddd"
set key top left box opaque reverse Left
minute = 60; day = 86400; year = 365.25 * day
set arrow from 1, minute to 2e6, minute nohead dt 3 lc rgb "#888888"
set arrow from 1, day to 2e6, day nohead dt 3 lc rgb "#888888"
set arrow from 1, year to 2e6, year nohead dt 3 lc rgb "#888888"
set arrow from 1, 1e6 * year to 2e6, 1e6 * year nohead dt 3 lc rgb "#888888"
set label "1 minute" at 1.5, minute * 2.5 left tc rgb "#666666"
set label "1 day" at 1.5, day * 2.5 left tc rgb "#666666"
set label "1 year" at 1.5, year * 2.5 left tc rgb "#666666"
set label "1 million years" at 1.5, 1e6 * year * 2.5 left tc rgb "#666666"
plot "$series/say" using 1:2 with linespoints lw 2 pt 7 ps 0.6 lc rgb "${colour[say]}" title "Bilgiyi say: loops in doubles, $say steps", \
     "$series/oku" using 1:2 with linespoints lw 2 pt 7 ps 0.6 lc rgb "${colour[oku]}" title "Bilgiyi oku: loops in residues, $oku steps", \
     "$series/topla" using 1:2 with linespoints lw 2 pt 7 ps 0.6 lc rgb "${colour[topla]}" title "Bilgiyi topla: regrouped sums, $topla steps", \
     "$series/hesapla" using 1:2 with linespoints lw 2 pt 7 ps 0.6 lc rgb "${colour[hesapla]}" title "Bilgiyi hesapla: residue histograms, exact", \
     $counted \
     NaN with lines dt 2 lw 2 lc rgb "#555555" title "$beyond: steps counted × time per step of the last click"
EOF
echo "picture: $picture"
