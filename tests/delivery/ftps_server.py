#!/usr/bin/python3
"""A stand-in FTPS server on loopback for the web reporting tests.

    ftps_server.py PORTFILE CERT KEY ROOT USER PASSWORD [plain] [full]

Serves ROOT to USER over explicit TLS (AUTH TLS, protected data channel
required) on a free port of 127.0.0.1, written to PORTFILE once it listens.
With "plain" it speaks FTP without TLS; with "full" its disk fills after
the first 10000 bytes of a stored file. The test stops it by its process.
"""
import logging
import os
import select
import stat
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer


class ModeAuthorizer(DummyAuthorizer):
    """Refuses writes into a folder whose owner-write bit is off, so that a
    test can make the user's folder read-only with chmod even when it runs
    as root (who would write there anyway)."""

    def has_perm(self, username, perm, path=None):
        if not super().has_perm(username, perm, path):
            return False
        if path is None or perm not in "adfmwMT":
            return True
        folder = path if os.path.isdir(path) else os.path.dirname(path)
        while folder and not os.path.exists(folder):
            folder = os.path.dirname(folder)
        return bool(os.stat(folder).st_mode & stat.S_IWUSR)


class DataChannel(TLS_DTPHandler):
    """libcurl opens the TLS session of a passive data channel before it
    sends STOR; the stock handler takes the not-yet-used channel for a
    closed one and drops it in the middle of that handshake. Once the
    session is up and before a command uses the channel, anything to read
    is the client going away."""

    def readable(self):
        if self._ssl_accepting or self._ssl_want_read:
            return True
        if not self.receive and not self._initialized:
            ready, _, _ = select.select([self.socket.fileno()], [], [], 0)
            return self.close() if ready else False
        return super().readable()


class FullFile:
    """A file being stored on a disk that fills after 10000 bytes."""

    def __init__(self, f):
        self.f = f
        self.written = 0

    def write(self, data):
        self.written += len(data)
        if self.written > 10000:
            self.f.write(data[:100])
            self.f.flush()
            raise OSError(28, "No space left on device")
        return self.f.write(data)

    def __getattr__(self, name):
        return getattr(self.f, name)


class FullFS(AbstractedFS):
    def open(self, filename, mode):
        f = super().open(filename, mode)
        return FullFile(f) if "w" in mode else f


def main():
    port_file, cert, key, root, user, password = sys.argv[1:7]
    plain = "plain" in sys.argv[7:]
    full = "full" in sys.argv[7:]
    authorizer = ModeAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmw")
    if plain:
        handler = FTPHandler
    else:
        handler = TLS_FTPHandler
        # The client resumes the control channel's TLS session on each data
        # channel; without a session id context the server would break
        # every such handshake off.
        from OpenSSL import SSL
        context = SSL.Context(SSL.TLS_METHOD)
        context.set_session_id(b"zemlo-test-ftps")
        context.set_max_proto_version(SSL.TLS1_2_VERSION)
        context.use_certificate_chain_file(cert)
        context.use_privatekey_file(key)
        handler.ssl_context = context
        handler.dtp_handler = DataChannel
        handler.tls_control_required = True
        handler.tls_data_required = True
    handler.authorizer = authorizer
    if full:
        handler.abstracted_fs = FullFS
    handler.passive_ports = None
    server = FTPServer(("127.0.0.1", 0), handler)
    port = server.socket.getsockname()[1]
    with open(port_file + ".tmp", "w") as f:
        f.write(str(port))
    os.rename(port_file + ".tmp", port_file)
    # A test that dies leaves no server behind: it goes with its parent.
    parent = os.getppid()

    def watch():
        while os.getppid() == parent:
            time.sleep(0.5)
        os._exit(0)

    threading.Thread(target=watch, daemon=True).start()
    # Only what goes wrong reaches the test's output.
    logging.basicConfig(level=logging.WARNING)
    server.serve_forever()


if __name__ == "__main__":
    main()
