#!/usr/bin/python3
"""Reads a message the test mail server kept and prints it as JSON.

    read_mail.py MESSAGE.eml ATTACHMENT_DIR

{"headers": [[name, raw value], ...], "subject": decoded, "from", "to",
 "text": the text/plain part decoded, "attachments": [{"filename",
 "type", "path"}]}; each attachment is written to ATTACHMENT_DIR.
"""

import email
import email.policy
import json
import os
import sys


def main():
    path, out_dir = sys.argv[1:3]
    with open(path, "rb") as f:
        raw = f.read()
    compat = email.message_from_bytes(raw, policy=email.policy.compat32)
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    result = {
        "headers": [[k, v] for k, v in compat.items()],
        "subject": str(msg["Subject"] or ""),
        "from": str(msg["From"] or ""),
        "to": str(msg["To"] or ""),
        "text": "",
        "attachments": [],
    }
    for part in msg.walk():
        if part.is_multipart():
            continue
        filename = part.get_filename()
        if filename is None and part.get_content_type() == "text/plain":
            result["text"] += part.get_content()
            continue
        target = os.path.join(out_dir, "%d-%s" % (len(result["attachments"]),
                                                  os.path.basename(filename or "part")))
        with open(target, "wb") as f:
            f.write(part.get_payload(decode=True))
        result["attachments"].append({"filename": filename,
                                      "type": part.get_content_type(),
                                      "path": target})
    json.dump(result, sys.stdout)


if __name__ == "__main__":
    main()
