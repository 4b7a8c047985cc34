#!/usr/bin/python3
"""A mail server on loopback for the delivery tests.

    smtp_server.py PORTFILE OUTDIR CERT KEY MODE USER PASSWORD [REFUSE [DROP]]

MODE is "ssl" (TLS from the first byte) or "starttls" (STARTTLS required
before anything else). Logins (AUTH LOGIN or PLAIN) must give USER and
PASSWORD. Each accepted message is written to OUTDIR as N.eml with its
envelope in N.env ("MAIL FROM" on the first line, one recipient a line);
message number REFUSE (counted from 1) is refused with 554; message number
DROP is stored and the connection then closed without a reply. The port, picked
by the system, is written to PORTFILE once the server listens.
"""

import asyncio
import warnings
import os
import socket
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def main():
    warnings.simplefilter("ignore")
    port_file, out_dir, cert, key, mode, user, password = sys.argv[1:8]
    refuse = int(sys.argv[8]) if len(sys.argv) > 8 else 0
    drop = int(sys.argv[9]) if len(sys.argv) > 9 else 0
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    count = {"n": 0}

    class Handler:
        async def handle_DATA(self, server, session, envelope):
            count["n"] += 1
            n = count["n"]
            if n == refuse:
                return "554 5.7.1 Message refused"
            with open(os.path.join(out_dir, "%d.env" % n), "w") as f:
                f.write(envelope.mail_from + "\n")
                for r in envelope.rcpt_tos:
                    f.write(r + "\n")
            with open(os.path.join(out_dir, "%d.eml" % n), "wb") as f:
                f.write(envelope.original_content or envelope.content)
            if n == drop:
                server.transport.abort()
            return "250 OK"

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login == user.encode()
              and auth_data.password == password.encode())
        return AuthResult(success=ok, handled=False)

    def factory():
        options = dict(authenticator=authenticator, auth_required=True,
                       hostname="localhost")
        if mode == "starttls":
            return SMTP(Handler(), tls_context=context, require_starttls=True,
                        auth_require_tls=True, **options)
        # TLS from the start: the connection is already private.
        return SMTP(Handler(), auth_require_tls=False, **options)

    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind(("127.0.0.1", 0))
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(loop.create_server(
        factory, sock=sock, ssl=context if mode == "ssl" else None))
    with open(port_file + ".tmp", "w") as f:
        f.write(str(sock.getsockname()[1]))
    os.rename(port_file + ".tmp", port_file)
    try:
        loop.run_forever()
    finally:
        server.close()


if __name__ == "__main__":
    main()
