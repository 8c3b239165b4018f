#!/usr/bin/python3
"""A mail server for tests on 127.0.0.1: STARTTLS required and LOGIN/PLAIN authentication
with one account ("tls" mode), or a plain server that offers neither ("plain" mode); "corta"
is the "tls" server dropping the connection once 4 KB of a message's data arrived. Every
message accepted is written into FOLDER as NNNN.eml, its decoded attachments as
NNNN-<file name>, and NNNN.txt with the envelope, the subject and the plain-text body.
Prints the port it listens on, then serves until stdin closes.

usage: smtp_sink.py FOLDER MODE CERT KEY USER PASSWORD
"""
import email
import email.policy
import os
import socket
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

folder, mode, cert, key, user, password = sys.argv[1:7]


class Handler:
    count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        # A mailbox named "recusado..." does not exist: the server refuses that recipient.
        if address.lower().startswith("recusado"):
            return "550 5.1.1 mailbox unavailable"
        # A mailbox named "cheia..." is full for now.
        if address.lower().startswith("cheia"):
            return "452 4.2.2 mailbox full"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        Handler.count += 1
        base = os.path.join(folder, "%04d" % Handler.count)
        raw = envelope.original_content or envelope.content
        message = email.message_from_bytes(raw, policy=email.policy.default)
        body = message.get_body(preferencelist=("plain",))
        with open(base + ".txt", "w", encoding="utf-8") as f:
            f.write("from=%s\n" % envelope.mail_from)
            f.write("to=%s\n" % ",".join(envelope.rcpt_tos))
            f.write("header-from=%s\n" % message["From"])
            f.write("subject=%s\n" % message["Subject"])
            text = body.get_content() if body is not None else ""
            f.write("body=%s\n" % text.replace("\r\n", "\n"))
        for part in message.iter_attachments():
            with open(base + "-" + part.get_filename(), "wb") as f:
                f.write(part.get_payload(decode=True))
        # The .eml comes last: a test that sees it sees the whole message.
        with open(base + ".tmp", "wb") as f:
            f.write(raw)
        os.rename(base + ".tmp", base + ".eml")
        return "250 OK"


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = (isinstance(auth_data, LoginPassword)
          and auth_data.login.decode() == user and auth_data.password.decode() == password)
    return AuthResult(success=ok, handled=False)


def free_port():
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return port


class CortaNoMeio(SMTP):
    """Takes the first lines of the data, then drops the connection without a word."""

    async def smtp_DATA(self, arg):
        if await self.check_helo_needed() or await self.check_auth_needed("DATA"):
            return
        await self.push("354 End data with <CR><LF>.<CR><LF>")
        recebidos = 0
        while recebidos < 4096:
            recebidos += len(await self._reader.readuntil(b"\r\n"))
        self.transport.abort()


class ControladorCorta(Controller):
    def factory(self):
        return CortaNoMeio(self.handler, **self.SMTP_kwargs)


def controller_on(port):
    if mode in ("tls", "corta"):
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(cert, key)
        classe = ControladorCorta if mode == "corta" else Controller
        return classe(Handler(), hostname="127.0.0.1", port=port, tls_context=context,
                          require_starttls=True, authenticator=authenticator,
                          auth_required=True, auth_require_tls=True)
    return Controller(Handler(), hostname="127.0.0.1", port=port)


# Servers start side by side: a port found free may be taken before this one binds it, so
# another is tried.
for attempt in range(5):
    port = free_port()
    controller = controller_on(port)
    try:
        controller.start()
        break
    except OSError:
        if attempt == 4:
            raise
print(port, flush=True)
sys.stdin.read()
controller.stop()
