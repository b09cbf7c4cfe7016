#!/usr/bin/env python3
"""A TCP proxy on 127.0.0.1 in front of a server port, for tests that cut a client's link
while the server goes on.

    tcp_cutter.py TARGET_PORT

Prints "port N control M" once it listens on both. Commands, one a line, come on connections to
the control port (from any thread of a test), each answered with a line on the same connection:
    cut          closes every link on both sides ("cut K", K links); the server's sessions go
                 on until they next write to their socket
    eat-commit   the next COMMIT a client sends is dropped and that client's side closed, the
                 server's side left open, so its session stays in its transaction ("armed";
                 "ate" when it happens)
    pass-commit  an eat-commit not done yet is dropped ("passing")
    links        "links K", the links open now
    refuse       new links are closed as soon as they come ("refusing")
    accept       new links are served again ("accepting")
A link that comes while the server is down is closed at once. Ends when its input closes.
"""
import selectors
import socket
import sys

target_port = int(sys.argv[1])
selector = selectors.DefaultSelector()
listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", 0))
listener.listen(64)
listener.setblocking(False)
selector.register(listener, selectors.EVENT_READ, ("accept", None))
control = socket.socket()
control.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
control.bind(("127.0.0.1", 0))
control.listen(8)
control.setblocking(False)
selector.register(control, selectors.EVENT_READ, ("control", None))
selector.register(sys.stdin, selectors.EVENT_READ, ("stdin", None))

links = []  # [client, server] pairs
kept = []  # servers' sides of the links whose COMMIT was eaten
eat_commit = False
refusing = False


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()




def run_command(command, conn):
    global eat_commit, refusing
    if command == "cut":
        count = len(links)
        for pair in list(links):
            close_link(pair)
        conn.sendall(b"cut %d\n" % count)
    elif command == "eat-commit":
        eat_commit = True
        conn.sendall(b"armed\n")
    elif command == "pass-commit":
        eat_commit = False
        conn.sendall(b"passing\n")
    elif command == "refuse":
        refusing = True
        conn.sendall(b"refusing\n")
    elif command == "accept":
        refusing = False
        conn.sendall(b"accepting\n")
    elif command == "links":
        conn.sendall(b"links %d\n" % len(links))
    else:
        conn.sendall(b"unknown\n")


def drop(sock):
    try:
        selector.unregister(sock)
    except (KeyError, ValueError):
        pass
    try:
        sock.close()
    except OSError:
        pass


def close_link(link):
    for sock in link:
        if sock is not None:
            drop(sock)
    if link in links:
        links.remove(link)


# A simple query message ('Q', length, text) whose text is COMMIT (psql, QPSQL, psqlODBC).
def holds_commit(data):
    at = data.find(b"Q")
    while at >= 0:
        if data[at + 5:at + 11].upper() == b"COMMIT":
            return True
        at = data.find(b"Q", at + 1)
    return False


say("port %d control %d" % (listener.getsockname()[1], control.getsockname()[1]))
while True:
    for key, _ in selector.select():
        kind, link = key.data
        if kind == "accept":
            client, _ = listener.accept()
            if refusing:
                client.close()
                continue
            try:
                server = socket.create_connection(("127.0.0.1", target_port))
            except OSError:
                # A server that is down: its client sees the link closed.
                client.close()
                continue
            pair = [client, server]
            links.append(pair)
            selector.register(client, selectors.EVENT_READ, ("client", pair))
            selector.register(server, selectors.EVENT_READ, ("server", pair))
        elif kind == "stdin":
            if not sys.stdin.readline():
                sys.exit(0)
        elif kind == "control":
            conn, _ = control.accept()
            selector.register(conn, selectors.EVENT_READ, ("command", [b""]))
        elif kind == "command":
            conn = key.fileobj
            try:
                data = conn.recv(4096)
            except OSError:
                data = b""
            if not data:
                drop(conn)
                continue
            link[0] += data
            while b"\n" in link[0]:
                line, link[0] = link[0].split(b"\n", 1)
                run_command(line.decode().strip(), conn)
        else:
            sock = key.fileobj
            try:
                data = sock.recv(65536)
            except OSError:
                data = b""
            if not data:
                close_link(link)
                continue
            if kind == "client":
                if eat_commit and holds_commit(data):
                    eat_commit = False
                    # The client's side goes; the server's session stays in its transaction.
                    drop(link[0])
                    selector.unregister(link[1])
                    links.remove(link)
                    kept.append(link[1])
                    say("ate")
                    continue
                link[1].sendall(data)
            else:
                link[0].sendall(data)
