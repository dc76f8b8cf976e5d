#!/usr/bin/python3
"""An SMTP receiver for the mail tests: accepts mail for anyone on 127.0.0.1, asks for the
test account's password, offers STARTTLS with the test certificate and delivers every message
into a Maildir (written into tmp/, renamed into new/), where the test's dovecot serves it.
Runs in the foreground until SIGTERM; prints "ready" once it listens."""
import argparse
import os
import signal
import ssl
import threading
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult


class Delivery:
    def __init__(self, maildir):
        self.maildir = maildir
        self.count = 0
        self.lock = threading.Lock()

    async def handle_DATA(self, server, session, envelope):
        with self.lock:
            self.count += 1
            name = "%d.%d_%d.qelvo-test" % (time.time_ns(), os.getpid(), self.count)
        staged = os.path.join(self.maildir, "tmp", name)
        with open(staged, "wb") as f:
            f.write(envelope.original_content)
            f.flush()
            os.fsync(f.fileno())
        os.chmod(staged, 0o644)
        os.rename(staged, os.path.join(self.maildir, "new", name))
        return "250 OK delivered"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--maildir", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    args = parser.parse_args()

    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(args.cert, args.key)

    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = (auth_data.login.decode("utf-8", "replace") == args.user
              and auth_data.password.decode("utf-8", "replace") == args.password)
        return AuthResult(success=ok, handled=False)

    controller = Controller(Delivery(args.maildir), hostname="127.0.0.1", port=args.port,
                            authenticator=authenticate, auth_require_tls=False,
                            tls_context=context, require_starttls=False)
    controller.start()
    print("ready", flush=True)
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    stop.wait()
    controller.stop()


if __name__ == "__main__":
    main()
