"""A mail server for tests: smtp_server.py FOLDER PORT plain|starttls|tls CERTIFICATE KEY [USER PASSWORD [MANNERS]]

Each message is decoded by Python's own mail parser and saved in FOLDER as <number>.json, its attachments beside it.
Recipients whose address starts with "refused" are refused. MANNERS, in JSON, are those of servers in the wild:
"mechanisms", the only ways of logging in that it offers (of LOGIN, PLAIN and CRAM-MD5; none when empty), and
"plain7bit", to offer neither 8BITMIME nor SMTPUTF8, and "fullGreeting", to refuse every recipient of a client that greets
with neither a name in a domain nor an address in brackets, as many servers do.
"""
import asyncio
import base64
import email
import email.policy
import hmac
import json
import logging
import pathlib
import re
import ssl
import sys
import warnings

from aiosmtpd.smtp import MISSING, SMTP, AuthResult

folder = pathlib.Path(sys.argv[1])
port, security, certificate, key = sys.argv[2:6]
login = [text.encode() for text in sys.argv[6:8]]
manners = json.loads(sys.argv[8]) if len(sys.argv) > 8 else {}
mechanisms = manners.get("mechanisms", ["LOGIN", "PLAIN"])


class Mailbox:
    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        session.host_name = hostname
        server._auth_methods = {name: method for name, method in server._auth_methods.items() if name in mechanisms}
        responses = [line for line in responses if not line[4:].startswith("AUTH")]
        if mechanisms and (not starttls or server._tls_protocol):
            responses.insert(-1, "250-AUTH " + " ".join(mechanisms))
        if manners.get("plain7bit"):
            responses = [line for line in responses if line[4:] not in ("8BITMIME", "SMTPUTF8")]
        return responses

    async def auth_CRAM__MD5(self, server, args):
        challenge = b"<1896.697170952@mail.test>"
        answer = await server.challenge_auth(challenge)
        if answer is MISSING:
            return AuthResult(success=False, handled=False)
        user, _, digest = answer.partition(b" ")
        expected = hmac.new(login[1], challenge, "md5").hexdigest().encode()
        return AuthResult(success=user == login[0] and hmac.compare_digest(digest, expected), handled=False)

    async def handle_RCPT(self, server, session, envelope, address, options):
        if manners.get("fullGreeting") and not re.fullmatch(r"\[(IPv6:)?[0-9A-Fa-f.:]+\]|[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)+",
                                                           session.host_name or ""):
            return f"504 5.5.2 <{session.host_name}>: Helo command rejected: need fully-qualified hostname"
        if address.startswith("refused"):
            return "550 No such mailbox"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        number = len(list(folder.glob("*.json")))
        message = email.message_from_bytes(envelope.content, policy=email.policy.default)
        attachments = []
        for index, part in enumerate(message.iter_attachments()):
            file = folder / f"{number}-{index}.bin"
            file.write_bytes(part.get_payload(decode=True))
            attachments.append({"name": part.get_filename(), "type": part.get_content_type(), "file": str(file)})
        record = {
            "sender": envelope.mail_from,
            "greeting": session.host_name,
            "recipients": envelope.rcpt_tos,
            "headers": {name.lower(): str(value) for name, value in message.items()},
            "body": message.get_body().get_content().replace("\r\n", "\n"),
            "attachments": attachments,
            "raw": envelope.content.decode("utf-8", "replace"),
            "encrypted": server.transport.get_extra_info("ssl_object") is not None,
            "authenticated": bool(session.authenticated),
        }
        (folder / "next").write_text(json.dumps(record))
        (folder / "next").rename(folder / f"{number}.json")
        return "250 OK"


def authenticate(server, session, envelope, mechanism, given):
    return AuthResult(success=[given.login, given.password] == login, handled=False)


async def serve():
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, key)

    def session():
        return SMTP(Mailbox(), hostname="mail.test", tls_context=context if starttls else None,
                    require_starttls=starttls, authenticator=authenticate, auth_required=bool(login and mechanisms),
                    auth_require_tls=starttls, enable_SMTPUTF8=True)

    server = await asyncio.get_running_loop().create_server(
        session, "127.0.0.1", int(port), ssl=context if security == "tls" else None)
    await server.serve_forever()


starttls = security == "starttls"
warnings.simplefilter("ignore")
logging.disable()
asyncio.run(serve())
