"""What one careless local program may make the tallowin-devcloud program hold, over raw
sockets: big frames sent faster than the space takes them, a connection that never reads
what it is sent, many slow readers of one big file, and many spaces nobody uses. Each
runs against a program of its own and reads its memory and threads from /proc; the
bounds are generous, far below what holding everything would take.

  bounds.py DEVCLOUD
"""
import hashlib
import json
import os
import socket
import struct
import subprocess
import sys
import tempfile
import time

DEVCLOUD = sys.argv[1]
MIB = 1024 * 1024
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def status_of(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def rss_mib(pid):
    return status_of(pid, "VmRSS") / 1024


def peak_mib(pid):
    return status_of(pid, "VmHWM") / 1024


def threads(pid):
    return status_of(pid, "Threads")


def wait_until(condition, within=60):
    deadline = time.monotonic() + within
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.05)
    return condition()


class Program:
    def __init__(self, folder, *args):
        self.state = os.path.join(folder, "state")
        self.args = args
        self.start()

    def start(self):
        port_file = os.path.join(os.path.dirname(self.state), "port")
        if os.path.exists(port_file):
            os.remove(port_file)
        self.process = subprocess.Popen([DEVCLOUD, "--state", self.state, "--port-file", port_file, *self.args],
                                        stdout=subprocess.PIPE)
        self.process.stdout.readline()
        self.port = int(open(port_file).read())
        self.pid = self.process.pid

    def stop(self):
        check(self.process.poll() is None, f"the program still runs: {self.process.returncode}")
        self.process.terminate()
        self.process.wait(20)


def connected(port, receive_buffer=None):
    s = socket.socket()
    if receive_buffer:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
    s.settimeout(60)
    s.connect(("127.0.0.1", port))
    return s


def head_of(s):
    got = b""
    while b"\r\n\r\n" not in got:
        chunk = s.recv(1)
        if not chunk:
            break
        got += chunk
    return got.decode("latin-1")


def request(port, method, path, token=None, body=b""):
    if isinstance(body, (dict, list)):
        body = json.dumps(body).encode()
    s = connected(port)
    head = f"{method} {path} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nConnection: close\r\nContent-Length: {len(body)}\r\n"
    if token:
        head += f"Authorization: Bearer {token}\r\n"
    s.sendall(head.encode() + b"\r\n" + body)
    got = b""
    while True:
        chunk = s.recv(65536)
        if not chunk:
            break
        got += chunk
    s.close()
    head, _, rest = got.partition(b"\r\n\r\n")
    return int(head[9:12]), rest


def signed_in(port, name):
    return json.loads(request(port, "POST", "/sign-in/dev", body={"name": name, "device": "d"})[1])["token"]


def new_space(port, token, name="S"):
    return json.loads(request(port, "POST", "/spaces", token, {"name": name, "letter": "S", "color": "blue"})[1])["id"]


# ---- a WebSocket peer of its own, to choose what it reads ---------------------------------

def ws_open(port, space, token, receive_buffer=None):
    s = connected(port, receive_buffer)
    s.sendall((f"GET /spaces/{space}/connect HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nUpgrade: websocket\r\n"
               f"Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
               f"Sec-WebSocket-Version: 13\r\nAuthorization: Bearer {token}\r\n\r\n").encode())
    head = head_of(s)
    if not head.startswith("HTTP/1.1 101"):
        raise RuntimeError("no upgrade: " + head)
    return s


def ws_send(s, text):
    payload = text.encode()
    n = len(payload)
    if n < 126:
        length = struct.pack("!B", 0x80 | n)
    elif n < 65536:
        length = struct.pack("!BH", 0x80 | 126, n)
    else:
        length = struct.pack("!BQ", 0x80 | 127, n)
    # A mask of zeros leaves the payload as it is.
    s.sendall(b"\x81" + length + b"\0\0\0\0" + payload)


def exactly(s, n):
    got = bytearray()
    while len(got) < n:
        chunk = s.recv(min(n - len(got), 1 << 20))
        if not chunk:
            raise ConnectionError("closed")
        got += chunk
    return bytes(got)


def ws_receive(s):
    """(opcode, payload) of the next frame."""
    first, second = exactly(s, 2)
    n = second & 0x7F
    if n == 126:
        n = struct.unpack("!H", exactly(s, 2))[0]
    elif n == 127:
        n = struct.unpack("!Q", exactly(s, 8))[0]
    return first & 0x0F, exactly(s, n)


def ws_next(s, stream):
    while True:
        opcode, payload = ws_receive(s)
        if opcode == 8:
            raise ConnectionError("closed by the service")
        if opcode == 1:
            message = json.loads(payload)
            if message["stream"] == stream:
                return message


def frame(seq, stream, body):
    return json.dumps({"seq": seq, "stream": stream, "body": body}, separators=(",", ":"))


def greeted(port, space, token, receive_buffer=None):
    s = ws_open(port, space, token, receive_buffer)
    ws_send(s, frame(1, "space", {"hello": {"protocol": 1, "zorv": "0.1.0", "member": {"id": "x", "name": "x"}}}))
    return s


def event(seq, size):
    return frame(seq, "live", {"event": {"app": "notes", "name": "big", "value": "x" * size}})


def search_answered(s, seq):
    ws_send(s, frame(seq, "search", {"id": seq, "words": "nothing"}))
    return ws_next(s, "search")["body"]["id"] == seq


# ---- the bounds ---------------------------------------------------------------------------

def big_frames_wait_for_their_room(folder):
    # One connection sends 9 MiB events as fast as the socket takes them: what waits for
    # the space is bounded, and every frame is still taken, in order.
    program = Program(folder)
    try:
        ann = signed_in(program.port, "Ann")
        space = new_space(program.port, ann)
        s = greeted(program.port, space, ann)
        check(ws_next(s, "space")["body"].get("welcome") is not None, "the big sender is welcomed")
        before = rss_mib(program.pid)
        count = 40
        for seq in range(1, count + 1):
            ws_send(s, event(seq, 9 * MIB))
        check(search_answered(s, 1), "the frame after the big ones is answered")
        grown = peak_mib(program.pid) - before
        print(f"big frames: {count} x 9 MiB sent, the program's peak grew {grown:.0f} MiB")
        check(grown < 160, f"{count} frames of 9 MiB sent at once: the program's peak grew {grown:.0f} MiB")
        s.close()
    finally:
        program.stop()


def a_connection_that_never_reads_is_let_go(folder):
    # A connection with a tiny receive buffer never reads; another member sends 1 MiB
    # events past it: what waits for the first stays bounded, and it is closed.
    program = Program(folder)
    try:
        ann = signed_in(program.port, "Ann")
        space = new_space(program.port, ann)
        deaf = greeted(program.port, space, ann, receive_buffer=4096)
        sender = greeted(program.port, space, ann)
        ws_next(sender, "space")
        before = rss_mib(program.pid)
        count = 200
        for seq in range(1, count + 1):
            ws_send(sender, event(seq, MIB))
        check(search_answered(sender, 1), "the sender is answered after its events")
        held = rss_mib(program.pid) - before
        print(f"a deaf connection: {count} x 1 MiB sent past it, the program holds {held:.0f} MiB more")
        check(held < 100, f"{count} events of 1 MiB for a connection that never reads: {held:.0f} MiB held")
        # What it may still read is bounded, and then the service has let it go.
        deaf.settimeout(60)
        read = 0
        try:
            while True:
                chunk = deaf.recv(1 << 20)
                if not chunk:
                    break
                read += len(chunk)
                if read > 64 * MIB:
                    break
        except (ConnectionResetError, socket.timeout):
            pass
        check(read <= 64 * MIB, f"the deaf connection could still read {read / MIB:.0f} MiB")
        check(search_answered(sender, 2), "the reading connection stays")
        check(wait_until(lambda: rss_mib(program.pid) - before < 50),
              f"the memory is given back: {rss_mib(program.pid) - before:.0f} MiB still held")
        sender.close()
        deaf.close()
    finally:
        program.stop()


def slow_readers_of_a_big_file(folder):
    # 20 readers of a 20 MiB file with 4 KiB receive buffers that read only its head.
    program = Program(folder)
    try:
        ann = signed_in(program.port, "Ann")
        space = new_space(program.port, ann)
        data = os.urandom(20 * MIB)
        digest = hashlib.sha256(data).hexdigest()
        path = f"/spaces/{space}/files/{digest}"
        check(request(program.port, "PUT", path, ann, data)[0] == 200, "the file is kept")
        del data
        before = rss_mib(program.pid)
        readers = []
        for _ in range(20):
            s = connected(program.port, receive_buffer=4096)
            s.sendall(f"GET {path} HTTP/1.1\r\nHost: 127.0.0.1:{program.port}\r\nConnection: close\r\n"
                      f"Authorization: Bearer {ann}\r\n\r\n".encode())
            check(head_of(s).startswith("HTTP/1.1 200"), "a slow reader is answered")
            readers.append(s)
        held = rss_mib(program.pid) - before
        print(f"slow readers: 20 of a 20 MiB file, the program holds {held:.0f} MiB more")
        check(held < 150, f"20 slow readers of a 20 MiB file: {held:.0f} MiB held")
        # One of them reads on: the whole file, as it was kept.
        s = readers.pop()
        body = b""
        while True:
            chunk = s.recv(1 << 20)
            if not chunk:
                break
            body += chunk
        check(hashlib.sha256(body).hexdigest() == digest, f"the file read in pieces is the file ({len(body)} bytes)")
        for s in readers + [s]:
            s.close()
    finally:
        program.stop()


def idle_spaces_let_their_rooms_go(folder):
    # Spaces nobody uses keep no thread, and listing them after a start opens none.
    program = Program(folder, "--room-idle-ms", "200")
    try:
        ann = signed_in(program.port, "Ann")
        resting = threads(program.pid)
        spaces = [new_space(program.port, ann, f"S{n}") for n in range(30)]
        check(wait_until(lambda: threads(program.pid) <= resting + 5),
              f"30 spaces nobody uses: {threads(program.pid)} threads, {resting} before")
        program.stop()
        program.start()
        resting = threads(program.pid)
        status, body = request(program.port, "GET", "/spaces", ann)
        listed = [entry["id"] for entry in json.loads(body)] if status == 200 else []
        check(sorted(listed) == sorted(spaces), f"the spaces are listed after a start: {status} {len(listed)}")
        check(threads(program.pid) <= resting + 5,
              f"listing 30 spaces opened their rooms: {threads(program.pid)} threads, {resting} before")
        # A room let go opens again for the next connection, with what the space holds.
        s = greeted(program.port, spaces[0], ann)
        welcome = ws_next(s, "space")["body"]
        check("welcome" in welcome, f"a space whose room was let go welcomes again: {welcome}")
        check("snapshot" in ws_next(s, "space")["body"], "and sends its snapshot")
        s.close()
    finally:
        program.stop()


def main():
    for scenario in (big_frames_wait_for_their_room, a_connection_that_never_reads_is_let_go,
                     slow_readers_of_a_big_file, idle_spaces_let_their_rooms_go):
        with tempfile.TemporaryDirectory() as folder:
            scenario(folder)
    if failures:
        sys.exit(1)
    print("every bound held")


main()
