#!/usr/bin/env python3
"""A local HTTPS server standing in for the dictionary services in tests.

Writes its port to --port-file once listening, and one line per request to
--log: the request line, a tab, and the Host header. Serves a small page.
With --timed (for the benchmarks) each log line starts with time.time() at the
moment the request line was read, and the page reports its own load event by
requesting /__loaded, so the log shows when the page finished loading.
With --connection-log, one line per connection whose TLS handshake completed:
time.time() then, a tab, and the host the client named (SNI). With --rtt
SECONDS, each new connection costs what it does across a network: the accept
waits that long, and the TLS handshake's answer waits that long again.

A lookup of one of the words in TRAPS gets a page that misbehaves as pages of
the web may: dialogs in a loop, links for other programs, windows of its own.

With --set-cookie NAME=VALUE every answer sets that cookie for a day, and
--cookie-log records each request line with the Cookie header it carried.
"""
import argparse
import http.server
import socketserver
import ssl
import threading
import time
import urllib.parse

PAGE = ("<html><head><title>result</title><link rel='icon' href='data:,'></head><body>"
        "<h1>Result page</h1><p>{host}</p>{script}</body></html>")
# Each trap page reports its load by requesting /__ready with its own query.
READY = ("<script>addEventListener('load', function () {"
         " new Image().src = '/__ready' + location.search; });</script>")
BLOCK = "position:absolute;top:0;height:100%;display:block;background:#ddd"
TRAPS = {
    # alert() in a loop, started once the page is in.
    "trap-alert": READY + "<script>addEventListener('load', function () {"
                  " setTimeout(function () { for (;;) alert('trapped'); }, 300); });</script>",
    # A page that asks to be kept when left.
    "trap-leave": READY + "<script>addEventListener('beforeunload', function (event) {"
                  " event.preventDefault(); event.returnValue = 'stay'; });</script>",
    # The left half is a link for another program, the right half a link to a
    # new window; by itself the page tries a pop-up and the other program.
    "trap-links": READY + f"<a href='mailto:someone@example.org' style='{BLOCK};left:0;width:45%'>mail</a>"
                  f"<a href='/opened' target='_blank' style='{BLOCK};right:0;width:45%'>new window</a>"
                  "<script>addEventListener('load', function () { window.open('/popup');"
                  " location.href = 'quorveltest://by-itself'; });</script>",
}
LOAD_REPORT = ("<script>addEventListener('load', function () {"
               " new Image().src = '/__loaded?t=' + Date.now(); });</script>")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--timed", action="store_true")
    parser.add_argument("--connection-log")
    parser.add_argument("--rtt", type=float, default=0.0)
    parser.add_argument("--set-cookie")
    parser.add_argument("--cookie-log")
    args = parser.parse_args()
    lock = threading.Lock()

    def log_line(path, line):
        with lock, open(path, "a", encoding="utf-8") as log:
            log.write(line)

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    names = {}  # TLS socket -> the host the client named

    def remember_name(tls, name, unused):
        names[id(tls)] = name or ""

    context.sni_callback = remember_name

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def setup(self):
            # In the connection's own thread: a slow handshake holds up no other.
            time.sleep(args.rtt)  # the TCP handshake's round trip
            self.request = context.wrap_socket(self.request, server_side=True, do_handshake_on_connect=False)
            time.sleep(args.rtt)  # the TLS answer's round trip
            self.request.do_handshake()
            if args.connection_log:
                log_line(args.connection_log, f"{time.time():.6f}\t{names.pop(id(self.request), '')}\n")
            super().setup()

        def finish(self):
            super().finish()
            self.request.close()

        def parse_request(self):
            # Stamped here: the request line has just been read, before the headers.
            stamp = time.time()
            ok = super().parse_request()
            if ok:
                line = f"{self.requestline}\t{self.headers.get('Host', '')}\n"
                log_line(args.log, f"{stamp:.6f}\t{line}" if args.timed else line)
                if args.cookie_log:
                    log_line(args.cookie_log, f"{self.requestline}\t{self.headers.get('Cookie', '')}\n")
            return ok

        def do_GET(self):
            if self.path.startswith(("/__loaded", "/__ready")):
                self.send_response(204)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
            trap = TRAPS.get(query.get("search", [""])[0])
            body = PAGE.format(host=self.headers.get("Host", ""),
                               script=trap or (LOAD_REPORT if args.timed else "")).encode()
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "max-age=600")
            if args.set_cookie:
                self.send_header("Set-Cookie", f"{args.set_cookie}; Max-Age=86400; Path=/; Secure; SameSite=Lax")
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *unused):
            pass

    class Server(http.server.ThreadingHTTPServer):
        def handle_error(self, request, client_address):
            pass  # a client gone mid-handshake or mid-request is no fault here

    server = Server(("127.0.0.1", 0), Handler)
    with open(args.port_file, "w", encoding="utf-8") as out:
        out.write(str(server.server_address[1]))
    server.serve_forever()


if __name__ == "__main__":
    main()
