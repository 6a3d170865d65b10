#!/usr/bin/python3
"""A local SMTP sink for the mail tests, on a free loopback port.

Modes: "starttls" (STARTTLS required before anything else), "implicit" (TLS from the first byte)
and "plain" (no TLS offered at all). With --user/--password a login is required. Every accepted
message is written to --dir as <n>.eml with its envelope in <n>.json; every AUTH attempt is noted in
auth.log. Addresses given with --refuse are refused at RCPT. Prints "READY <port>" once it listens
and runs until it is terminated.
"""
import argparse
import base64
import email
import email.policy
import json
import logging
import os
import signal
import socket
import sys
import ssl
import threading
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def main():
    # The sink's own chatter (deprecations, refused handshakes) is no test output.
    warnings.simplefilter("ignore")
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    ap = argparse.ArgumentParser()
    ap.add_argument("--mode", choices=["starttls", "implicit", "plain"], required=True)
    ap.add_argument("--dir", required=True)
    ap.add_argument("--cert")
    ap.add_argument("--key")
    ap.add_argument("--user")
    ap.add_argument("--password")
    ap.add_argument("--refuse", action="append", default=[])
    args = ap.parse_args()
    os.makedirs(args.dir, exist_ok=True)
    counter = [0]

    def note_auth(text):
        with open(os.path.join(args.dir, "auth.log"), "a", encoding="utf-8") as f:
            f.write(text + "\n")

    class Handler:
        async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
            if address in args.refuse:
                return "550 5.1.1 Mailbox unavailable"
            envelope.rcpt_tos.append(address)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            counter[0] += 1
            base = os.path.join(args.dir, str(counter[0]))
            with open(base + ".eml", "wb") as f:
                f.write(envelope.original_content)
            login = session.auth_data.decode() if isinstance(session.auth_data, bytes) else None
            # The message as a mail reader sees it, decoded by Python's own e-mail package.
            msg = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
            body = msg.get_body(preferencelist=("plain",))
            parsed = {
                "subject": str(msg["subject"]),
                "from": str(msg["from"]),
                "to": str(msg["to"]),
                "date": msg["date"] is not None and msg["date"].datetime is not None,
                "message_id": str(msg["message-id"] or ""),
                "body": body.get_content() if body is not None else None,
                "attachments": [{"name": part.get_filename(),
                                 "data": base64.b64encode(part.get_payload(decode=True)).decode()}
                                for part in msg.iter_attachments()],
                "defects": len(msg.defects),
            }
            with open(base + ".json", "w", encoding="utf-8") as f:
                json.dump({"from": envelope.mail_from, "to": envelope.rcpt_tos, "login": login,
                           "message": parsed}, f, ensure_ascii=False)
            return "250 Message accepted"

    def authenticator(server, session, envelope, mechanism, auth_data):
        note_auth(mechanism)
        if not isinstance(auth_data, LoginPassword):
            return AuthResult(success=False, handled=False)
        ok = auth_data.login.decode() == args.user and auth_data.password.decode() == args.password
        return AuthResult(success=ok, auth_data=auth_data.login if ok else None, handled=False)

    ctx = None
    if args.mode != "plain":
        ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        ctx.load_cert_chain(args.cert, args.key)

    login = args.user is not None
    # aiosmtpd counts only STARTTLS as TLS for AUTH; implicit TLS is TLS from the first byte. The
    # plain sink takes a login without TLS, so that only the client's refusal keeps the password back.
    kwargs = dict(authenticator=authenticator if login else None, auth_required=login,
                  auth_require_tls=args.mode == "starttls", require_starttls=args.mode == "starttls")
    if args.mode == "starttls":
        kwargs["tls_context"] = ctx

    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    controller = Controller(Handler(), hostname="127.0.0.1", port=port, server_hostname="localhost",
                            ssl_context=ctx if args.mode == "implicit" else None, **kwargs)
    controller.start()
    print("READY %d" % port, flush=True)

    done = threading.Event()
    signal.signal(signal.SIGTERM, lambda *a: done.set())
    signal.signal(signal.SIGINT, lambda *a: done.set())
    # The test holds our stdin open; when it ends, even by a crash, the sink ends with it.
    threading.Thread(target=lambda: (sys.stdin.read(), done.set()), daemon=True).start()
    done.wait()
    controller.stop()


if __name__ == "__main__":
    main()
