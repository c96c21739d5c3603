#!/usr/bin/env python3
"""A local HTTPS server standing in for the dictionary services in tests.

Writes its port to --port-file once listening, and one line per request to
--log: the request line, a tab, and the Host header. Serves a small page.
With --timed (for the benchmarks) each log line starts with time.time() at the
moment the request line was read, and the page reports its own load event by
requesting /__loaded, so the log shows when the page finished loading.
"""
import argparse
import http.server
import ssl
import threading
import time

PAGE = ("<html><head><title>result</title><link rel='icon' href='data:,'></head><body>"
        "<h1>Result page</h1><p>{host}</p>{script}</body></html>")
LOAD_REPORT = ("<script>addEventListener('load', function () {"
               " new Image().src = '/__loaded?t=' + Date.now(); });</script>")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--timed", action="store_true")
    args = parser.parse_args()
    lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def parse_request(self):
            # Stamped here: the request line has just been read, before the headers.
            stamp = time.time()
            ok = super().parse_request()
            if ok:
                line = f"{self.requestline}\t{self.headers.get('Host', '')}\n"
                with lock, open(args.log, "a", encoding="utf-8") as log:
                    log.write(f"{stamp:.6f}\t{line}" if args.timed else line)
            return ok

        def do_GET(self):
            if self.path.startswith("/__loaded"):
                self.send_response(204)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            body = PAGE.format(host=self.headers.get("Host", ""),
                               script=LOAD_REPORT if args.timed else "").encode()
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "max-age=600")
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *unused):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    with open(args.port_file, "w", encoding="utf-8") as out:
        out.write(str(server.server_address[1]))
    server.serve_forever()


if __name__ == "__main__":
    main()
