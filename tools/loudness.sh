#!/usr/bin/env bash
# Measures a WAV file as a streaming site or a mastering engineer would:
# integrated loudness and true peak (EBU R128, ffmpeg's ebur128 filter with
# peak=true), then the power in each octave band from 63 Hz to 16 kHz, in dB
# relative to the loudest band (sox's steep sinc band-pass, then its RMS).
#
#   tools/loudness.sh FILE.wav [FROM-TO ...]
#
# With no range it measures the whole file; each FROM-TO (seconds, TO may be
# empty for the end: 20-) measures that stretch. The whole run's mix is the
# capture's sound.wav: build/capture --png DIR writes DIR/sound.wav.
# Output, one block per range:
#   range 0-20
#   integrated -14.7 LUFS
#   true-peak -2.2 dBTP
#   bands 63:-2.8 125:0.0 250:-3.5 ... 8000:-18.5
# (each band named by its lower edge in Hz; the next edge is its upper one).
set -euo pipefail

if [ $# -lt 1 ] || [ "$1" = --help ]; then
  sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'
  [ $# -ge 1 ]
  exit
fi
wav=$1
shift
[ -r "$wav" ] || { echo "tools/loudness.sh: $wav: cannot read it" >&2; exit 1; }
for tool in ffmpeg sox; do
  command -v "$tool" >/dev/null ||
    { echo "tools/loudness.sh: $tool is not installed (tools/install-deps.sh test installs it)" >&2; exit 1; }
done
[ $# -gt 0 ] || set -- 0-

number='^[0-9]+(\.[0-9]+)?$'
for range in "$@"; do
  from=${range%%-*} to=${range#*-}
  if [ "$range" = "$from" ] || ! [[ $from =~ $number ]] || ! [[ -z $to || $to =~ $number ]]; then
    echo "tools/loudness.sh: $range: a range is FROM-TO in seconds, TO empty for the end" >&2
    exit 2
  fi
  trim="atrim=start=$from${to:+:end=$to}"
  summary=$(ffmpeg -nostdin -hide_banner -nostats -i "$wav" -af "$trim,ebur128=peak=true" -f null - 2>&1) ||
    { echo "tools/loudness.sh: $wav: ffmpeg cannot measure it:" >&2; echo "$summary" | tail -3 >&2; exit 1; }
  integrated=$(echo "$summary" | sed -n 's/^ *I: *\(-\{0,1\}[0-9.inf]*\) LUFS$/\1/p' | tail -1)
  peak=$(echo "$summary" | sed -n 's/^ *Peak: *\(-\{0,1\}[0-9.inf]*\) dBFS$/\1/p' | tail -1)
  [ -n "$integrated" ] && [ -n "$peak" ] ||
    { echo "tools/loudness.sh: $wav: no EBU R128 summary from ffmpeg" >&2; exit 1; }

  # sox's trim takes a start and an end position (=TO).
  soxtrim=(trim "$from")
  [ -z "$to" ] || soxtrim+=("=$to")
  levels=()
  edges=(63 125 250 500 1000 2000 4000 8000 16000)
  for ((b = 0; b < ${#edges[@]} - 1; b++)); do
    lo=${edges[b]} hi=${edges[b + 1]}
    rms=$(sox "$wav" -n "${soxtrim[@]}" sinc "$lo-$hi" stats 2>&1 | awk '/^RMS lev dB/ { print $4 }') || true
    [ -n "$rms" ] || { echo "tools/loudness.sh: $wav: sox gives no level for $lo-$hi Hz (a WAV file?)" >&2; exit 1; }
    levels+=("$lo:$rms")
  done
  bands=$(printf '%s\n' "${levels[@]}" | awk -F: '
    { lo[NR] = $1; db[NR] = $2 == "-inf" ? -999 : $2; if (NR == 1 || db[NR] > top) top = db[NR] }
    END {
      for (i = 1; i <= NR; i++)
        printf "%s%s:%s", (i > 1 ? " " : ""), lo[i], (db[i] == -999 ? "-inf" : sprintf("%.1f", db[i] - top))
      print ""
    }')

  echo "range $from-$to"
  echo "integrated $integrated LUFS"
  echo "true-peak $peak dBTP"
  echo "bands $bands"
done
