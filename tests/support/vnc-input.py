#!/usr/bin/python3
"""Pointer and keyboard for a headless sway, through wayvnc on a local socket: wayvnc turns what a
VNC client sends into a virtual pointer and keyboard of the compositor's seat, so the panel and
the windows see real input. (A headless seat has no pointer without it, and then no client gets
a click.) This is the input half of a VNC client, just enough of RFB 3.8 (no security, no
pictures asked for):

    vnc-input.py <socket>

reads one command a line from standard input and answers each with "ok" once it was sent:

    move <x> <y>               the pointer to that point of the screen
    button <1|2|3> <0|1>       left, middle or right button released (0) or pressed (1)
    key <keysym> <0|1>         a key by its X keysym, in hex (ff1b: Escape)
"""

import socket
import struct
import sys
import time


def receive(connection, size):
    data = b""
    while len(data) < size:
        chunk = connection.recv(size - len(data))
        if not chunk:
            raise ConnectionError("the VNC server closed the connection")
        data += chunk
    return data


def connect(path):
    for _ in range(100):
        try:
            connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            connection.connect(path)
            return connection
        except OSError:
            time.sleep(0.1)
    raise ConnectionError(f"no VNC server on {path}")


def main():
    connection = connect(sys.argv[1])
    receive(connection, 12)  # the server's version
    connection.sendall(b"RFB 003.008\n")
    count = receive(connection, 1)[0]
    if 1 not in receive(connection, count):
        raise ConnectionError("the VNC server asks for a password")
    connection.sendall(bytes([1]))  # security: none
    if struct.unpack(">I", receive(connection, 4))[0] != 0:
        raise ConnectionError("the VNC server refused the connection")
    connection.sendall(bytes([1]))  # shared
    name_length = struct.unpack(">I", receive(connection, 24)[20:24])[0]
    receive(connection, name_length)

    x = y = mask = 0
    for line in sys.stdin:
        command, a, b = line.split()
        if command == "move":
            x, y = int(a), int(b)
        elif command == "button":
            bit = 1 << (int(a) - 1)
            mask = mask | bit if b == "1" else mask & ~bit
        elif command == "key":
            connection.sendall(struct.pack(">BBxxI", 4, int(b), int(a, 16)))
            print("ok", flush=True)
            continue
        else:
            print(f"unknown command: {line.strip()}", flush=True)
            continue
        connection.sendall(struct.pack(">BBHH", 5, mask, x, y))
        print("ok", flush=True)


if __name__ == "__main__":
    main()
