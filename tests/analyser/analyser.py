"""A serial analyser sending one blood count, for the tests.

Runs behind socat on a pseudo-terminal (standard input and output are the
line). Once the file "start" exists beside the log, sends ENQ, the records H P O R R R L one frame each, then EOT, and
writes what came back for each to the log, one word a step
("ENQ:ACK 1:ACK 2:NAK ..."). A frame answered NAK is sent again, six
times at most; one not answered at all ends the exchange with EOT.

Modes: "good"; "badsum" sends the second frame first with a checksum off
by one; "pause" stops after the first frame, notes PAUSE in the log and
goes on only once the file "go" exists beside the log.
"""
import os
import select
import sys
import time

mode, log_file = sys.argv[1], sys.argv[2]
go_file = os.path.join(os.path.dirname(log_file), "go")
start_file = os.path.join(os.path.dirname(log_file), "start")
steps = []

RECORDS = [
    b"H|\\^&|||Counter^1\r",
    b"P|1\r",
    b"O|1|17||^^^WBC\\^^^HGB\\^^^PLT\r",
    b"R|1|^^^WBC|6.5|10^3/uL||N||F||||20261214093000\r",
    b"R|2|^^^HGB|13.5|g/dL||N||F\r",
    b"R|3|^^^PLT|250|10^3/uL||N||F\r",
    b"L|1|N\r",
]


def note(word):
    steps.append(word)
    with open(log_file, "w") as log:
        log.write(" ".join(steps))


def frame(fn, text):
    body = b"%d" % (fn % 8) + text + b"\x03"
    return b"\x02" + body + b"%02X" % (sum(body) % 256) + b"\r\n"


def answer(seconds):
    ready, _, _ = select.select([0], [], [], seconds)
    if not ready:
        return "NONE"
    got = os.read(0, 1)
    return {b"\x06": "ACK", b"\x15": "NAK"}.get(got, "OTHER")


def finish():
    os.write(1, b"\x04")
    note("EOT")
    time.sleep(0.3)
    sys.exit(0)


# The receiver opens the line first (opening it clears what waits there).
while not os.path.exists(start_file):
    time.sleep(0.05)
os.write(1, b"\x05")
note("ENQ:" + answer(5))
for i, record in enumerate(RECORDS):
    fn = (i + 1) % 8
    if mode == "pause" and i == 1:
        note("PAUSE")
        while not os.path.exists(go_file):
            time.sleep(0.05)
    for attempt in range(6):
        data = frame(fn, record)
        if mode == "badsum" and i == 1 and attempt == 0:
            data = data[:-3] + bytes([data[-3] ^ 1]) + data[-2:]
        os.write(1, data)
        got = answer(2)
        note("%d:%s" % (fn, got))
        if got != "NAK":
            break
    if got != "ACK":
        finish()
finish()
