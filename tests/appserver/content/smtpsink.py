"""A test SMTP server on the loopback address: each message it receives is parsed with Python's
own mail package and written as <n>.json (envelope, decoded subject, headers, body and the login
it came with) to the folder given. Prints "PORT <n>" once it listens; runs until killed.

    smtpsink.py FOLDER [CERT KEY USER PASSWORD]

With a certificate and a login it offers STARTTLS and takes mail only over TLS from that login."""

import email
import email.policy
import json
import os
import socket
import ssl
import sys
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult


class Sink:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        message = email.message_from_bytes(envelope.content, policy=email.policy.default)
        record = {
            "from": envelope.mail_from,
            "to": envelope.rcpt_tos,
            "subject": str(message["subject"]),
            "replyTo": str(message.get("reply-to") or ""),
            "headers": [name.lower() for name in message.keys()],
            "body": message.get_content().replace("\r\n", "\n"),
            "login": session.auth_data.decode() if isinstance(session.auth_data, bytes) else "",
        }
        path = os.path.join(self.folder, "%d.json" % self.count)
        self.count += 1
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            json.dump(record, f, ensure_ascii=False)
        os.rename(path + ".tmp", path)  # whole files only
        return "250 OK"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def login_check(user, password):
    def check(server, session, envelope, mechanism, auth_data):
        ok = auth_data.login == user.encode() and auth_data.password == password.encode()
        return AuthResult(success=ok, auth_data=auth_data.login if ok else None)
    return check


def main():
    port = free_port()
    options = {}
    if len(sys.argv) == 6:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(sys.argv[2], sys.argv[3])
        options = dict(tls_context=context, require_starttls=True, auth_required=True,
                       auth_require_tls=True, authenticator=login_check(sys.argv[4], sys.argv[5]))
    controller = Controller(Sink(sys.argv[1]), hostname="127.0.0.1", port=port, **options)
    controller.start()
    print("PORT %d" % port, flush=True)
    while True:
        time.sleep(3600)


main()
