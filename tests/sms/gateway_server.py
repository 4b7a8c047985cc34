"""A stand-in SMS gateway on loopback for the tests.

Serves https with the given certificate, writes each request's path and
query as one line to the log, and answers from the answers file: line N
(tab-separated status and body) answers request N, the last line all later
ones. Writes its port to the port file once it listens.
"""
import http.server
import ssl
import sys

port_file, cert, key, log_file, answers_file = sys.argv[1:6]
count = 0


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        global count
        with open(log_file, "a", encoding="utf-8") as log:
            log.write(self.path + "\n")
        with open(answers_file, encoding="utf-8") as f:
            answers = [line.rstrip("\n") for line in f if line.strip()]
        status, body = answers[min(count, len(answers) - 1)].split("\t", 1)
        count += 1
        data = body.encode()
        self.send_response(int(status))
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(port_file + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
import os
os.rename(port_file + ".tmp", port_file)
server.serve_forever()
