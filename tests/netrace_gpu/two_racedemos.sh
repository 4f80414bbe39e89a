#!/bin/sh
# Two racedemos in network mode on loopback, both flown by their computer
# pilots, the host with the debug display: the host picks a free port, the
# client joins it. Passes when both report every second, end with their step
# counters within a second's steps of the other's newest stamp, and received
# messages, none of them dropped.
# usage: two_racedemos.sh RACEDEMO SECONDS OUTPUT_DIR
set -u
racedemo=$1
seconds=$2
out=$3
mkdir -p "$out"
"$racedemo" --mode network --host 0 --pilot computer --debug --seconds "$seconds" >"$out/host.txt" 2>&1 &
host=$!
port=""
i=0
while [ -z "$port" ] && [ $i -lt 100 ]; do
    sleep 0.1
    port=$(sed -n 's/^racedemo: host listening on port \([0-9]*\)$/\1/p' "$out/host.txt")
    i=$((i + 1))
done
if [ -z "$port" ]; then
    echo "the host did not listen"; cat "$out/host.txt"; kill $host 2>/dev/null; exit 1
fi
"$racedemo" --mode network --client "127.0.0.1:$port" --pilot computer --seconds "$seconds" >"$out/client.txt" 2>&1
client_status=$?
wait $host
host_status=$?
cat "$out/host.txt" "$out/client.txt"
[ $host_status -eq 0 ] && [ $client_status -eq 0 ] || { echo "a racedemo failed"; exit 1; }
check() {
    # end N: step S, peer step P, ... received R, dropped D
    line=$(grep '^racedemo: end ' "$1") || { echo "$1: no end line"; return 1; }
    seconds_seen=$(grep -c '^racedemo: second ' "$1")
    echo "$line" | awk -v seen="$seconds_seen" -v want="$seconds" -v name="$1" '{
        gsub(",", "");
        step = $5; peer = $8; received = $17; dropped = $19;
        gap = step - peer; if (gap < 0) gap = -gap;
        if (seen < want - 1) { print name ": only " seen " reports"; exit 1 }
        # A loaded machine loses the time of frames over 100 ms, so the count
        # is only checked to have run; the two ends are a moment apart.
        if (step < 10 * (want - 10)) { print name ": only " step " steps"; exit 1 }
        if (gap > 50) { print name ": step " step " and the peer'"'"'s " peer " are " gap " apart"; exit 1 }
        if (received < 10 || dropped != 0) { print name ": received " received ", dropped " dropped; exit 1 }
    }'
}
check "$out/host.txt" && check "$out/client.txt" && echo "two racedemos kept in step"
