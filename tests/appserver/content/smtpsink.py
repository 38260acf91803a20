"""A test SMTP server on the loopback address: each message it receives is parsed with Python's
own mail package and written as <n>.json (envelope, decoded subject, headers and body) to the
folder given. Prints "PORT <n>" once it listens; runs until killed."""

import email
import email.policy
import json
import os
import socket
import sys
import time

from aiosmtpd.controller import Controller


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


def main():
    port = free_port()
    controller = Controller(Sink(sys.argv[1]), hostname="127.0.0.1", port=port)
    controller.start()
    print("PORT %d" % port, flush=True)
    while True:
        time.sleep(3600)


main()
