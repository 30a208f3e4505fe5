"""The sample's publisher: a loopback file server with a login service, and a loopback mail server for quotes.

usage: publisher.py FOLDER PORT [MAIL_FOLDER MAIL_PORT]

With a mail folder, every message sent to 127.0.0.1:MAIL_PORT (plain SMTP, any sender and recipient) is kept there as
<number>.eml, which any mail program opens.

Files are answered with an ETag and a date, to GET and HEAD alike, so any static web server could take this one's place
for everything but /login.
"""

import hmac
import http.server
import json
import os
import pathlib
import sys
import threading
import urllib.parse

# The demonstration account. It opens nothing but this sample.
ACCOUNT = (os.environ.get("VELTORA_SAMPLE_LOGIN", "demo"), os.environ.get("VELTORA_SAMPLE_PASSWORD", "veltora"))
PERSON = {"firstName": "Alex", "name": "Example"}


class Publisher(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def end_headers(self):
        path = self.translate_path(self.path)
        if self.command != "POST" and os.path.isfile(path):
            status = os.stat(path)
            self.send_header("ETag", f'"{status.st_mtime_ns:x}-{status.st_size:x}"')
        super().end_headers()

    def do_POST(self):
        if self.path != "/login":
            self.send_error(404)
            return
        form = urllib.parse.parse_qs(self.rfile.read(int(self.headers.get("Content-Length", 0))).decode(errors="replace"))
        given = (form.get("login", [""])[0], form.get("pwd", [""])[0])
        known = all(hmac.compare_digest(a.encode(), b.encode()) for a, b in zip(given, ACCOUNT))
        body = json.dumps(PERSON if known else {"error": "WRONG_LOGIN"}).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *arguments):
        pass


class Mailbox:
    def __init__(self, folder):
        self.folder = folder
        self.lock = threading.Lock()

    async def handle_DATA(self, server, session, envelope):
        with self.lock:
            number = len(list(self.folder.glob("*.eml")))
            (self.folder / f"{number:04}.part").write_bytes(envelope.original_content or envelope.content)
            (self.folder / f"{number:04}.part").rename(self.folder / f"{number:04}.eml")
        return "250 OK"


def serve_mail(folder, port):
    from aiosmtpd.controller import Controller

    folder = pathlib.Path(folder).resolve()
    folder.mkdir(parents=True, exist_ok=True)
    controller = Controller(Mailbox(folder), hostname="127.0.0.1", port=port)
    controller.start()
    return controller


if __name__ == "__main__":
    mail = serve_mail(sys.argv[3], int(sys.argv[4])) if len(sys.argv) == 5 else None
    os.chdir(sys.argv[1])
    http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[2])), Publisher).serve_forever()
