#!/usr/bin/env python3
"""A notification service that takes org.freedesktop.Notifications on the session bus and then
never answers: "silent" reads every call and replies to none (not even introspection), "deaf"
stops reading its socket altogether. Prints "ready" once the name is its own. A second argument
takes another name instead (a StatusNotifierWatcher that never answers: it prints "asked" for
each question about a tray host it leaves unanswered).

Speaks the D-Bus wire protocol itself so that it needs nothing beyond python3."""

import os
import socket
import struct
import sys
import time

NAME = "org.freedesktop.Notifications"


def pad(buf, n):
    buf += b"\0" * ((-len(buf)) % n)


def put_string(buf, text):
    pad(buf, 4)
    data = text.encode()
    buf += struct.pack("<I", len(data)) + data + b"\0"


def put_signature(buf, text):
    data = text.encode()
    buf += bytes([len(data)]) + data + b"\0"


def method_call(serial, member, signature="", body=b""):
    fields = bytearray()
    for code, kind, value in (
        (1, "o", "/org/freedesktop/DBus"),
        (2, "s", "org.freedesktop.DBus"),
        (3, "s", member),
        (6, "s", "org.freedesktop.DBus"),
        (8, "g", signature),
    ):
        if kind == "g" and not value:
            continue
        pad(fields, 8)  # the fields start at offset 16, so alignment is the same
        fields += bytes([code])
        put_signature(fields, kind)
        if kind == "g":
            put_signature(fields, value)
        else:
            put_string(fields, value)
    message = bytearray(struct.pack("<cBBBIII", b"l", 1, 0, 1, len(body), serial, len(fields)))
    message += fields
    pad(message, 8)
    return bytes(message + body)


def address():
    for entry in os.environ["DBUS_SESSION_BUS_ADDRESS"].split(";"):
        kind, _, rest = entry.partition(":")
        if kind != "unix":
            continue
        options = dict(part.split("=", 1) for part in rest.split(",") if "=" in part)
        for key, prefix in (("path", ""), ("abstract", "\0")):
            if key in options:
                raw = options[key]
                out = bytearray()
                i = 0
                while i < len(raw):  # %xx escapes
                    if raw[i] == "%":
                        out.append(int(raw[i + 1 : i + 3], 16))
                        i += 3
                    else:
                        out += raw[i].encode()
                        i += 1
                return prefix.encode() + bytes(out)
    raise SystemExit("no unix session bus address")


def receive_exactly(sock, size):
    data = b""
    while len(data) < size:
        chunk = sock.recv(size - len(data))
        if not chunk:
            raise SystemExit(0)  # the bus went away
        data += chunk
    return data


def receive_message(sock):
    fixed = receive_exactly(sock, 16)
    _, kind, _, _, body_length, _, fields_length = struct.unpack("<cBBBIII", fixed)
    fields = receive_exactly(sock, fields_length + ((-fields_length) % 8))
    body = receive_exactly(sock, body_length)
    return kind, fields, body


def main():
    global NAME
    mode = sys.argv[1] if len(sys.argv) > 1 else "silent"
    if len(sys.argv) > 2:
        NAME = sys.argv[2]
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.connect(address())
    sock.sendall(b"\0AUTH EXTERNAL " + str(os.getuid()).encode().hex().encode() + b"\r\n")
    line = b""
    while not line.endswith(b"\r\n"):
        line += receive_exactly(sock, 1)
    if not line.startswith(b"OK"):
        raise SystemExit("authentication refused")
    sock.sendall(b"BEGIN\r\n")
    body = bytearray()
    put_string(body, NAME)
    pad(body, 4)
    body += struct.pack("<I", 4)  # DBUS_NAME_FLAG_DO_NOT_QUEUE
    sock.sendall(method_call(1, "Hello") + method_call(2, "RequestName", "su", bytes(body)))
    while True:  # NameAcquired for the well-known name
        kind, _, body = receive_message(sock)
        if kind == 4 and NAME.encode() in body:
            break
    print("ready", flush=True)
    if mode == "deaf":
        while True:
            time.sleep(3600)
    while True:
        kind, _, body = receive_message(sock)
        if kind == 1 and b"IsStatusNotifierHostRegistered" in body:
            print("asked", flush=True)  # a tray check reached the silent watcher


if __name__ == "__main__":
    main()
