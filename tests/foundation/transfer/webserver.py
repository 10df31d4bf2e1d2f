#!/usr/bin/env python3
"""A small web server for the transfer tests, on a free loopback port (printed as "PORT n").

Paths: /files/<name> serves <root>/<name>; /list answers with a Content-Disposition header
(?name=...); /nodisposition answers a body without one; /redirect?to=URL answers 302;
/loop redirects to itself; /auth wants Basic user:secret; /slow?ms=N waits before answering;
/headers answers with the request's headers; anything else is 404. Every request's
Authorization header is appended to <root>/auth-<port>.log ("-" when there is none).
"""
import base64
import http.server
import ssl
import sys
import time
import urllib.parse

root, cert, key = sys.argv[1], sys.argv[2], sys.argv[3]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, code, body=b"", headers=()):
        self.send_response(code)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        q = urllib.parse.parse_qs(url.query)
        with open("%s/auth-%d.log" % (root, self.server.server_address[1]), "a") as log:
            log.write("%s %s\n" % (url.path, self.headers.get("Authorization", "-")))
        if url.path.startswith("/files/"):
            name = urllib.parse.unquote(url.path[len("/files/"):])
            if "/" in name or name.startswith("."):
                return self.reply(404)
            try:
                with open(root + "/" + name, "rb") as f:
                    return self.reply(200, f.read())
            except OSError:
                return self.reply(404)
        if url.path == "/list" or url.path == "/nodisposition":
            with open(root + "/" + q.get("file", ["book.csv"])[0], "rb") as f:
                body = f.read()
            headers = []
            if url.path == "/list":
                headers.append(("Content-Disposition", q.get("cd", ['attachment; filename="list.csv"'])[0]))
            return self.reply(200, body, headers)
        if url.path == "/redirect":
            return self.reply(302, b"", [("Location", q["to"][0])])
        if url.path == "/loop":
            return self.reply(302, b"", [("Location", "/loop")])
        if url.path == "/auth":
            want = "Basic " + base64.b64encode(b"user:secret").decode()
            if self.headers.get("Authorization") != want:
                return self.reply(401, b"no", [("WWW-Authenticate", 'Basic realm="books"')])
            with open(root + "/" + q.get("file", ["book.csv"])[0], "rb") as f:
                return self.reply(200, f.read())
        if url.path == "/slow":
            time.sleep(int(q.get("ms", ["7000"])[0]) / 1000.0)
            with open(root + "/" + q.get("file", ["book.csv"])[0], "rb") as f:
                return self.reply(200, f.read())
        if url.path == "/headers":
            return self.reply(200, str(self.headers).encode())
        return self.reply(404, b"not here")


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
if cert != "-":
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(cert, key)
    server.socket = ctx.wrap_socket(server.socket, server_side=True)
print("PORT %d" % server.server_address[1], flush=True)
server.serve_forever()
