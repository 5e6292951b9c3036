#!/usr/bin/env python3
"""Development configuration server for Glintra.

Serves the three remote documents from JSON files in a folder, pictures from its
images/ subfolder, and an empty answer for the time sources, always with a Date
header. It can be told to misbehave, from the command line or while it runs, so that
tests can check how the game copes.

    tools/config-server/server.py --root tools/config-server/sample --port 8765
    glintra --config-server http://127.0.0.1:8765/

Paths (any query string is ignored):
    /updateapp/orbelinhub_velmora.php        config.json
    /updateapp/orbelinhub_velmorabonus.php   bonus.json
    /updateapp/orbelinhub_rewardinfo.php     reward.json
    /backup/<script>                         the same files (the development backup server)
    /time/<n>                                an empty 200 reply with a Date header
    /images/<name>                           images/<name>
In the documents, "{base}" stands for the server's own address (http://127.0.0.1:PORT/).
    /_control?fault=NAME[&path=PREFIX]       switch a fault on (empty NAME: off)
    /_log                                    the paths asked so far, as a JSON array

Faults: delay (answer after --delay seconds), 404, 500 (both with a body), truncated
(half the body, then the connection closes), huge (a body past the game's 8 MB cap),
wrong-type (an HTML page as text/html), date-lower ("date:" in lower case),
date-missing (no Date header), refuse (close the connection without an answer).
"""
import argparse
import email.utils
import json
import os
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

SCRIPTS = {
    "orbelinhub_velmora.php": "config.json",
    "orbelinhub_velmorabonus.php": "bonus.json",
    "orbelinhub_rewardinfo.php": "reward.json",
}
FAULTS = {"", "delay", "404", "500", "truncated", "huge", "wrong-type", "date-lower", "date-missing", "refuse"}
TYPES = {".png": "image/png", ".jpg": "image/jpeg", ".jpeg": "image/jpeg", ".json": "application/json"}


class State:
    def __init__(self, root, fault, fault_path, delay, date):
        self.root = os.path.abspath(root)
        self.fault = fault
        self.fault_path = fault_path
        self.delay = delay
        self.date = date  # a fixed Date header text, or None for the real time
        self.log = []
        self.base = ""
        self.lock = threading.Lock()


class Handler(BaseHTTPRequestHandler):
    server_version = "GlintraConfig/1"
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):  # quiet unless asked
        if self.server.verbose:
            sys.stderr.write("config-server: " + (fmt % args) + "\n")

    def do_GET(self):
        state = self.server.state
        path = urlsplit(self.path).path
        if path == "/_control":
            query = parse_qs(urlsplit(self.path).query, keep_blank_values=True)
            fault = query.get("fault", [""])[0]
            if fault not in FAULTS:
                return self.reply(400, b"unknown fault\n", "text/plain", fault="")
            with state.lock:
                state.fault = fault
                state.fault_path = query.get("path", [""])[0]
            return self.reply(200, b"ok\n", "text/plain", fault="")
        if path == "/_log":
            with state.lock:
                body = json.dumps(state.log).encode()
            return self.reply(200, body, "application/json", fault="")
        with state.lock:
            state.log.append(self.path)
            fault = state.fault if path.startswith(state.fault_path) else ""
        status, body, ctype = self.lookup(path)
        self.reply(status, body, ctype, fault)

    def lookup(self, path):
        root = self.server.state.root
        parts = [p for p in path.split("/") if p]
        if len(parts) == 2 and parts[0] in ("updateapp", "backup") and parts[1] in SCRIPTS:
            status, body, ctype = self.file(os.path.join(root, SCRIPTS[parts[1]]), "application/json")
            # Documents name the server's own pictures as {base}images/...
            return status, body.replace(b"{base}", self.server.state.base.encode()), ctype
        if len(parts) == 2 and parts[0] == "time":
            return 200, b"", "text/plain"
        if len(parts) == 2 and parts[0] == "images" and not parts[1].startswith("."):
            name = parts[1]
            return self.file(os.path.join(root, "images", name), TYPES.get(os.path.splitext(name)[1], "application/octet-stream"))
        return 404, b'{"error": "not found"}', "application/json"

    @staticmethod
    def file(path, ctype):
        try:
            with open(path, "rb") as f:
                return 200, f.read(), ctype
        except OSError:
            return 404, b'{"error": "not found"}', "application/json"

    def reply(self, status, body, ctype, fault):
        state = self.server.state
        if fault == "refuse":
            self.close_connection = True
            self.connection.shutdown(2)
            return
        if fault == "delay":
            time.sleep(state.delay)
        if fault in ("404", "500"):
            status = int(fault)
            body = b'{"error": "server trouble"}'
        if fault == "wrong-type":
            status, body, ctype = 200, b"<html><body>Please sign in</body></html>", "text/html"
        if fault == "huge":
            body = body + b" " * ((8 << 20) + 1024)
        length = len(body)
        if fault == "truncated":
            body = body[: len(body) // 2]
        self.send_response_only(status)
        if fault != "date-missing":
            date = state.date or email.utils.formatdate(usegmt=True)
            self.send_header("date" if fault == "date-lower" else "Date", date)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(length))
        self.send_header("Connection", "close")
        self.end_headers()
        try:
            self.wfile.write(body)
            self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError):
            pass
        self.close_connection = True


def main(argv=None):
    ap = argparse.ArgumentParser(description="Glintra development configuration server")
    ap.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "sample"),
                    help="folder with config.json, bonus.json, reward.json and images/")
    ap.add_argument("--host", default="127.0.0.1", help="loopback address to listen on")
    ap.add_argument("--port", type=int, default=8765, help="0 picks a free port")
    ap.add_argument("--fault", default="", choices=sorted(FAULTS), help="misbehave from the start")
    ap.add_argument("--fault-path", default="", help="misbehave only for paths that begin with this")
    ap.add_argument("--delay", type=float, default=40.0, help="seconds the delay fault waits")
    ap.add_argument("--date", default=None, help="a fixed Date header text instead of the real time")
    ap.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"), help="serve https with this certificate")
    ap.add_argument("--verbose", action="store_true")
    args = ap.parse_args(argv)
    if args.host not in ("127.0.0.1", "localhost"):
        ap.error("the development server listens on loopback only")

    server = ThreadingHTTPServer((args.host, args.port), Handler)
    server.daemon_threads = True
    server.state = State(args.root, args.fault, args.fault_path, args.delay, args.date)
    server.verbose = args.verbose
    scheme = "http"
    if args.tls:
        import ssl
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls[0], args.tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
        scheme = "https"
    server.state.base = f"{scheme}://{args.host}:{server.server_address[1]}/"
    print(f"listening on {server.state.base}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
