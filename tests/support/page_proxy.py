#!/usr/bin/env python3
"""A web proxy for end-to-end tests that serves the pages itself.

The program under test is started with Chromium's own switches
  --proxy-server=127.0.0.1:PORT --ignore-certificate-errors
so that whatever address it loads, http:// or https://, arrives here: a CONNECT is answered
with TLS (a throw-away self-signed certificate made with openssl at start) and the request
inside it is served like a plain proxied one. Nothing reaches the network.

Usage: page_proxy.py DIR
  DIR/pages/NAME          the body served for the path /NAME (a path's slashes become '_',
                          its query is dropped); DIR/pages/NAME.headers adds header lines
  DIR/offline             while this file exists, every request fails as on a dead network
                          (a CONNECT is refused with 502, a plain request with 502)
  DIR/requests.log        one line per request: the path with its query
  DIR/port                the port, written once the proxy accepts connections
"""
import os
import socket
import ssl
import subprocess
import sys
import threading

root = sys.argv[1]
pages = os.path.join(root, "pages")
log_lock = threading.Lock()


def make_certificate():
    cert, key = os.path.join(root, "cert.pem"), os.path.join(root, "key.pem")
    if not os.path.exists(cert):
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                        "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=localhost"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return context


def read_head(stream):
    """Reads a request head (request line and headers); returns (line, headers) or None."""
    line = stream.readline()
    if not line:
        return None
    headers = {}
    while True:
        header = stream.readline()
        if not header or header in (b"\r\n", b"\n"):
            break
        name, _, value = header.decode("latin-1").partition(":")
        headers[name.strip().lower()] = value.strip()
    return line.decode("latin-1").strip(), headers


def offline():
    return os.path.exists(os.path.join(root, "offline"))


def serve(stream, target, headers):
    """Answers one request for `target` (a path, or an absolute http:// URL)."""
    if target.startswith("http://"):
        target = "/" + target.split("/", 3)[3] if target.count("/") >= 3 else "/"
    length = int(headers.get("content-length", "0") or "0")
    if length:
        stream.read(length)
    with log_lock, open(os.path.join(root, "requests.log"), "a") as log:
        log.write(target + "\n")
    name = target.split("?", 1)[0].strip("/").replace("/", "_") or "index"
    path = os.path.join(pages, name)
    if offline():
        stream.write(b"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
        stream.flush()
        return False
    if os.path.isfile(path):
        body = open(path, "rb").read()
        extra = b""
        if os.path.isfile(path + ".headers"):
            extra = b"".join(l.rstrip(b"\r\n") + b"\r\n" for l in open(path + ".headers", "rb"))
        kind = b"text/html; charset=utf-8" if b"Content-Type" not in extra else b""
        head = b"HTTP/1.1 200 OK\r\n"
        if kind:
            head += b"Content-Type: " + kind + b"\r\n"
        head += extra + b"Content-Length: %d\r\nCache-Control: no-store\r\n\r\n" % len(body)
        stream.write(head + body)
    else:
        stream.write(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")
    stream.flush()
    return True


def handle(connection, tls):
    try:
        stream = connection.makefile("rwb")
        head = read_head(stream)
        if head is None:
            return
        method, target = head[0].split(" ")[:2]
        if method == "CONNECT":
            if offline():
                stream.write(b"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n")
                stream.flush()
                return
            stream.write(b"HTTP/1.1 200 Connection established\r\n\r\n")
            stream.flush()
            connection = tls.wrap_socket(connection, server_side=True)
            stream = connection.makefile("rwb")
            head = read_head(stream)
        while head is not None:
            target = head[0].split(" ")[1]
            if not serve(stream, target, head[1]):
                return
            head = read_head(stream)
    except (OSError, ValueError, IndexError, ssl.SSLError):
        pass
    finally:
        try:
            connection.close()
        except OSError:
            pass


def main():
    os.makedirs(pages, exist_ok=True)
    tls = make_certificate()
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(64)
    with open(os.path.join(root, "port.new"), "w") as port:
        port.write("%d\n" % listener.getsockname()[1])
    os.rename(os.path.join(root, "port.new"), os.path.join(root, "port"))
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=handle, args=(connection, tls), daemon=True).start()


main()
