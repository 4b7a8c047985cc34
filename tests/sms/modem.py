"""A GSM modem in text mode on a pseudo-terminal, for the tests.

Reads commands from standard input (the pty), appends every byte it gets
to the log, and answers as a modem does: OK to each command, "> " to
AT+CMGS, and after the text's Ctrl-Z "+CMGS: <n>" and OK. The mode changes
the answer to the text: "cms500" says "+CMS ERROR: 500", "silent" says
nothing; "dead" never answers at all. "echo" (or "echo-" before a mode)
first sends back every byte it gets, as a modem does until told ATE0.
"""
import os
import sys

mode, log_file = sys.argv[1], sys.argv[2]
echo = mode.startswith("echo")
if echo:
    mode = mode[len("echo-"):] or "ok"
buffer = b""
in_text = False
sent = 0


def say(text):
    os.write(1, text)


while True:
    data = os.read(0, 1024)
    if not data:
        break
    with open(log_file, "ab") as log:
        log.write(data)
    if mode == "dead":
        continue
    if echo:
        say(data)
    buffer += data
    while True:
        if in_text:
            end = min([i for i in (buffer.find(b"\x1a"), buffer.find(b"\x1b")) if i >= 0],
                      default=-1)
            if end < 0:
                break
            finished = buffer[end:end + 1] == b"\x1a"
            buffer = buffer[end + 1:]
            in_text = False
            if not finished:
                say(b"\r\nOK\r\n")
            elif mode == "cms500":
                say(b"\r\n+CMS ERROR: 500\r\n")
            elif mode != "silent":
                sent += 1
                say(b"\r\n+CMGS: %d\r\n\r\nOK\r\n" % sent)
            continue
        end = buffer.find(b"\r")
        if end < 0:
            break
        line = buffer[:end].strip(b"\n ")
        buffer = buffer[end + 1:]
        if not line:
            continue
        if line.upper().startswith(b"AT+CMGS="):
            in_text = True
            say(b"\r\n> ")
        elif line.upper().startswith(b"AT"):
            say(b"\r\nOK\r\n")
        else:
            say(b"\r\nERROR\r\n")
