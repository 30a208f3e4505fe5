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
        length = self.headers.get("Content-Length", "0")
        if not length.isdigit():
            self.send_error(400, "The form needs its length")
            return
        form = urllib.parse.parse_qs(self.rfile.read(int(length)).decode(errors="replace"))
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
            # After one was deleted, the count names one still kept.
            while (self.folder / f"{number:04}.eml").exists():
                number += 1
            (self.folder / f"{number:04}.part").write_bytes(envelope.original_content or envelope.content)
            (self.folder / f"{number:04}.part").rename(self.folder / f"{number:04}.eml")
        return "250 OK"


def serve_mail(folder, port):
    try:
        from aiosmtpd.controller import Controller
    except ImportError:
        fail("keeping mail needs aiosmtpd, Debian's python3-aiosmtpd")

    folder = pathlib.Path(folder).resolve()
    folder.mkdir(parents=True, exist_ok=True)
    controller = Controller(Mailbox(folder), hostname="127.0.0.1", port=port)
    controller.start()
    return controller


USAGE = "usage: publisher.py FOLDER PORT [MAIL_FOLDER MAIL_PORT]"


def fail(message):
    sys.exit(f"publisher.py: {message}")


def port_of(text):
    if not text.isdigit() or not 0 < int(text) < 65536:
        fail(f'a port is a number from 1 to 65535, not "{text}"')
    return int(text)


def main(arguments):
    if arguments in (["--help"], ["-h"]):
        print(USAGE)
        return
    if len(arguments) not in (2, 4):
        sys.exit(USAGE)
    folder, port = arguments[0], port_of(arguments[1])
    mail_port = port_of(arguments[3]) if len(arguments) == 4 else None
    if not os.path.isdir(folder):
        fail(f'there is no folder "{folder}" to publish')
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Publisher)
    except OSError as error:
        fail(f"cannot serve on 127.0.0.1:{port}: {error.strerror or error}")
    mail = None
    if mail_port:
        try:
            mail = serve_mail(arguments[2], mail_port)
        except OSError as error:
            fail(f'cannot keep mail from 127.0.0.1:{mail_port} in "{arguments[2]}": {error.strerror or error}')
    os.chdir(folder)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
        if mail:
            mail.stop()


if __name__ == "__main__":
    main(sys.argv[1:])
