"""Hostile and careless peers against the tallowin-devcloud program, over raw sockets:
connections that send nothing or half a head, heads ending in bare LFs, heads too long
however they arrive, Content-Length and Host fields that can't be trusted, bodies sent
before their token is checked, WebSocket keys of the wrong size, and more connections
and WebSockets than the program has descriptors. The program runs with a small descriptor limit. Then
what it keeps at rest: invitation codes only as digests, and no temporary of a write that
a kill cut short left in its state folder once it starts again.

  connections.py DEVCLOUD
"""
import asyncio
import json
import os
import resource
import socket
import subprocess
import sys
import tempfile
import threading
import time

import websockets

DEVCLOUD = sys.argv[1]
failures = []
LIMIT = 256  # the program's descriptors
HELLO = json.dumps({"seq": 1, "stream": "space",
                    "body": {"hello": {"protocol": 1, "zorv": "0.1.0", "member": {"id": "x", "name": "x"}}}})


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def connected(port):
    s = socket.create_connection(("127.0.0.1", port), timeout=20)
    return s


def answer_of(s):
    """Everything the server sends until it closes (or 20 s pass): (status, text)."""
    got = b""
    try:
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            got += chunk
    except (socket.timeout, ConnectionResetError):
        pass
    text = got.decode("latin-1")
    status = int(text[9:12]) if text.startswith("HTTP/1.") else 0
    return status, text


def exchange(port, raw):
    s = connected(port)
    try:
        s.sendall(raw)
    except (BrokenPipeError, ConnectionResetError):
        pass
    try:
        return answer_of(s)
    finally:
        s.close()


def closed_by_server(s, within):
    """Whether the server ends the connection (reading nothing more) within `within` s."""
    s.settimeout(within)
    try:
        while s.recv(65536):
            pass
        return True
    except ConnectionResetError:
        return True
    except socket.timeout:
        return False


def request(port, method, path, token=None, body=None, extra=""):
    data = b"" if body is None else json.dumps(body).encode()
    head = f"{method} {path} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nConnection: close\r\n"
    if token:
        head += f"Authorization: Bearer {token}\r\n"
    head += f"Content-Length: {len(data)}\r\n{extra}\r\n"
    status, text = exchange(port, head.encode() + data)
    return status, text.partition("\r\n\r\n")[2]


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rpartition(")")[2].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def heads_and_lengths(port, token):
    host = f"Host: 127.0.0.1:{port}\r\n"
    smuggled = f"GET /session HTTP/1.1\r\n{host}Authorization: Bearer {token}\r\n\r\n"
    rows = [
        # Two lengths: the second would hide a request in the body.
        ("two differing lengths", f"POST /spaces HTTP/1.1\r\n{host}Authorization: Bearer {token}\r\n"
                                  f"Content-Length: 2\r\nContent-Length: {2 + len(smuggled)}\r\n\r\n{{}}{smuggled}", 400),
        ("a signed length", f"POST /sign-in/dev HTTP/1.1\r\n{host}Content-Length: +2\r\n\r\n{{}}", 400),
        ("a length list", f"POST /sign-in/dev HTTP/1.1\r\n{host}Content-Length: 2, 2\r\n\r\n{{}}", 400),
        ("an empty length", f"POST /sign-in/dev HTTP/1.1\r\n{host}Content-Length:\r\n\r\n", 400),
        ("a hex length", f"POST /sign-in/dev HTTP/1.1\r\n{host}Content-Length: 0x2\r\n\r\n{{}}", 400),
        ("no Host", "GET /session HTTP/1.1\r\n\r\n", 400),
        ("two Hosts", f"GET /session HTTP/1.1\r\n{host}{host}\r\n", 400),
        ("bare line ends", f"GET /session HTTP/1.1\n{host.strip()}\n\n", 401),
    ]
    for what, raw, expected in rows:
        status, text = exchange(port, raw.encode())
        check(status == expected, f"{what}: {expected}, not {status}")
        check(text.count("HTTP/1.1 ") <= 1, f"{what}: one answer only")

    # A head over 32 KiB is refused in one write or in many; one under it is served.
    big = f"GET /session HTTP/1.1\r\n{host}X-Pad: {'a' * 40000}\r\n\r\n".encode()
    check(exchange(port, big)[0] == 431, "a 40 KiB head in one write is 431")
    s = connected(port)
    for at in range(0, len(big) - 4, 4096):
        s.sendall(big[at:at + 4096])
    check(answer_of(s)[0] == 431, "a 40 KiB head in pieces is 431")
    s.close()
    fits = f"GET /session HTTP/1.1\r\n{host}X-Pad: {'a' * 30000}\r\n\r\n".encode()
    check(exchange(port, fits)[0] == 401, "a 30 KiB head is served")


def bodies_wait_for_their_token(port, ann, ben, space):
    # Only the head goes out: the refusal must come without the body.
    for what, path, token, expected in [
        ("no token", "/spaces", None, 401),
        ("not a member", f"/spaces/{space}/files/{'0' * 64}", ben, 403),
        ("too large for the route", f"/spaces/{space}/conversations/c1", ann, 413),
    ]:
        s = connected(port)
        head = f"PUT {path} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nContent-Length: {20 * 1024 * 1024}\r\n"
        if token:
            head += f"Authorization: Bearer {token}\r\n"
        s.sendall((head + "\r\n").encode())
        s.settimeout(10)
        try:
            first = s.recv(4096).decode("latin-1")
        except socket.timeout:
            first = ""
        check(first[9:12] == str(expected), f"{what}: {expected} before the body, not {first[:12]!r}")
        s.close()


def websocket_keys(port, token, space):
    def upgrade(key):
        return (f"GET /spaces/{space}/connect HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nUpgrade: websocket\r\n"
                f"Connection: Upgrade\r\nSec-WebSocket-Version: 13\r\nAuthorization: Bearer {token}\r\n"
                f"Sec-WebSocket-Key: {key}\r\n\r\n").encode()
    for what, key, expected in [("15 bytes", "AAAAAAAAAAAAAAAAAAAA", 400), ("17 bytes", "AAAAAAAAAAAAAAAAAAAAAAA=", 400),
                                ("not base64", "!" * 24, 400), ("16 bytes", "dGhlIHNhbXBsZSBub25jZQ==", 101)]:
        status = first_status(port, upgrade(key))
        check(status == expected, f"a WebSocket key of {what}: {expected}, not {status}")


def first_status(port, raw):
    s = connected(port)
    s.sendall(raw)
    text = s.recv(4096).decode("latin-1")
    s.close()
    return int(text[9:12]) if text.startswith("HTTP/1.") else 0


def slow_and_idle(port, token):
    # Nothing, half a head, a kept connection after its answer: each is let go.
    silent = connected(port)
    half = connected(port)
    half.sendall(f"GET /session HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n".encode())
    kept = connected(port)
    kept.sendall(f"GET /session HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nAuthorization: Bearer {token}\r\n\r\n".encode())
    check(kept.recv(65536).startswith(b"HTTP/1.1 200"), "the kept connection is answered")
    check(closed_by_server(silent, 30), "a connection that sends nothing is closed")
    check(closed_by_server(half, 30), "a connection that sends half a head is closed")
    check(closed_by_server(kept, 60), "a kept connection that idles is closed")
    for s in (silent, half, kept):
        s.close()


def more_connections_than_descriptors(port, pid, token):
    # Twice as many idle connections as the program has descriptors: a request still gets
    # its answer, and the program does not spin. The request waits behind the idle ones in
    # the backlog, so once it is answered every one of them was taken in: the rest measured
    # after it is not the work of taking them (many threads begun, slow in a sanitizer's build).
    idle = [connected(port) for _ in range(2 * LIMIT)]
    status, _ = request(port, "GET", "/session", token)
    check(status == 200, f"with {len(idle)} idle connections a request is answered: {status}")
    before = cpu_seconds(pid)
    time.sleep(2)  # a time on purpose: the CPU the program spends in it is what is measured
    spent = cpu_seconds(pid) - before
    check(spent < 0.5, f"with {len(idle)} idle connections the program rests: {spent:.2f} s of CPU in 2 s")
    for s in idle:
        s.close()


async def descriptors_kept_for_others(port, pid, accounts, cy):
    # Two accounts open as many WebSockets as the program has descriptors each: the
    # longest silent ones are let go as newcomers come, so that the descriptors left serve
    # the requests and the greetings of a third person, and nothing spins meanwhile.
    sockets = []
    refused = []
    try:
        for token, space in accounts:
            for _ in range(LIMIT):
                try:
                    ws = await asyncio.wait_for(websockets.connect(
                        f"ws://127.0.0.1:{port}/spaces/{space}/connect",
                        extra_headers={"Authorization": "Bearer " + token}), 10)
                    # Greeted, so that no wait for a hello lets it go.
                    await ws.send(HELLO)
                except Exception as error:
                    refused.append(error)
                    break
                sockets.append(ws)
        check(not refused, f"every WebSocket is taken, the longest silent let go: {len(refused)} were not, "
                           f"{refused[:1]}")
        waiting = socket.create_connection(("127.0.0.1", port))
        before = cpu_seconds(pid)
        await asyncio.sleep(2)
        spent = cpu_seconds(pid) - before
        check(spent < 0.5, f"with every WebSocket held the program rests: {spent:.2f} s of CPU in 2 s")
        waiting.close()
        token, space = cy
        status, _ = request(port, "GET", "/spaces", token)
        check(status == 200, f"with {len(sockets)} WebSockets opened a third person's request is answered: {status}")
        try:
            async with websockets.connect(f"ws://127.0.0.1:{port}/spaces/{space}/connect",
                                          extra_headers={"Authorization": "Bearer " + token}) as ws:
                await ws.send(HELLO)
                welcome = json.loads(await asyncio.wait_for(ws.recv(), 20))
                check("welcome" in welcome["body"], f"a third person is greeted: {welcome}")
        except Exception as error:
            check(False, f"a third person's WebSocket is greeted: {error!r}")
    finally:
        for ws in sockets:
            await ws.close()
    await asyncio.sleep(0.5)
    status, _ = request(port, "GET", "/session", accounts[0][0])
    check(status == 200, f"after the WebSockets close a request is answered: {status}")


def signing_in_until_cut(port, answered):
    """Signs in new devices one after another, each written to state.json, until the
    program is gone; answered[0] counts those answered."""
    while True:
        try:
            status, _ = request(port, "POST", "/sign-in/dev", body={"name": "Cy", "device": f"d{answered[0]}"})
        except OSError:
            return
        if status != 200:
            return
        answered[0] += 1


def kept_at_rest(server, start, state, port, ann, ben, space):
    """Answers the program running at the end, which the caller stops."""
    status, body = request(port, "POST", f"/spaces/{space}/invitations", ann,
                           {"whom": "anyone", "days": 1, "role": "member", "domain": None})
    check(status == 200, f"an invitation is made: {status} {body}")
    code = json.loads(body)["code"]
    with open(os.path.join(state, "state.json")) as f:
        check(code not in f.read(), "the invitation's code is not in state.json")

    # Killed while it writes state.json again and again; beside what the kill may leave,
    # a temporary of each kind of write the program makes atomically is planted.
    answered = [0]
    writer = threading.Thread(target=signing_in_until_cut, args=(port, answered))
    writer.start()
    # The kill comes once a few sign-ins were written, however long they take.
    deadline = time.monotonic() + 30
    while answered[0] < 3 and writer.is_alive() and time.monotonic() < deadline:
        time.sleep(0.01)
    check(answered[0] >= 3, f"sign-ins were answered before the kill: {answered[0]}")
    server.kill()
    server.wait(10)
    writer.join(30)
    space_folder = os.path.join(state, "spaces", space)
    random = ".0123456789abcdef.partial"
    planted = [os.path.join(state, ".state.json" + random),
               os.path.join(space_folder, ".space-seq" + random),
               os.path.join(space_folder, ".stored.json" + random),
               os.path.join(space_folder, "conversations", "account", ".c1.json" + random),
               os.path.join(space_folder, "files", "ab", "." + "ab" * 32 + random),
               os.path.join(state, "support", ".report.snapshot" + random)]
    not_ours = os.path.join(space_folder, ".notes.partial")
    for path in planted + [not_ours]:
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write("{")

    server = start(port)
    left = [os.path.relpath(os.path.join(folder, name), state)
            for folder, _, names in os.walk(state) for name in names
            if name.endswith(".partial") and os.path.join(folder, name) != not_ours]
    check(not left, f"a start removes the temporaries of writes cut short: {left} are left")
    check(os.path.exists(not_ours), "a start leaves a file that is no temporary of its own")
    check(request(port, "GET", "/session", ann)[0] == 200, "the state kept before the kill is read")
    status, body = request(port, "POST", "/invitations/accept", ben, {"code": code})
    check(status == 200, f"the invitation's code still joins after the start: {status} {body}")
    return server


def keep_low(limit):
    resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit))


def main():
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, min(hard, 8192)), hard))
    with tempfile.TemporaryDirectory() as folder:
        state = os.path.join(folder, "state")
        port_file = os.path.join(folder, "port")

        def start(port=0):
            if os.path.exists(port_file):
                os.remove(port_file)
            started = subprocess.Popen([DEVCLOUD, "--state", state, "--port", str(port), "--port-file", port_file],
                                       stdout=subprocess.PIPE, preexec_fn=lambda: keep_low(LIMIT))
            started.stdout.readline()
            return started

        server = start()
        try:
            port = int(open(port_file).read())
            ann = json.loads(request(port, "POST", "/sign-in/dev", body={"name": "Ann", "device": "d"})[1])["token"]
            ben = json.loads(request(port, "POST", "/sign-in/dev", body={"name": "Ben", "device": "d"})[1])["token"]
            space = json.loads(request(port, "POST", "/spaces", ann, {"name": "S", "letter": "S", "color": "blue"})[1])["id"]
            heads_and_lengths(port, ann)
            bodies_wait_for_their_token(port, ann, ben, space)
            websocket_keys(port, ann, space)
            more_connections_than_descriptors(port, server.pid, ann)
            ben_space = json.loads(request(port, "POST", "/spaces", ben,
                                           {"name": "B", "letter": "B", "color": "red"})[1])["id"]
            cy = json.loads(request(port, "POST", "/sign-in/dev", body={"name": "Cy", "device": "d"})[1])["token"]
            cy_space = json.loads(request(port, "POST", "/spaces", cy, {"name": "C", "letter": "C", "color": "red"})[1])["id"]
            asyncio.run(descriptors_kept_for_others(port, server.pid, [(ann, space), (ben, ben_space)], (cy, cy_space)))
            slow_and_idle(port, ann)
            # The state is the user's alone.
            for path, mode in [(state, 0o700), (os.path.join(state, "state.json"), 0o600),
                               (os.path.join(state, "spaces", space, "space.sqlite"), 0o600)]:
                got = os.stat(path).st_mode & 0o777
                check(got == mode, f"{os.path.relpath(path, folder)} is {oct(mode)}, not {oct(got)}")
            server = kept_at_rest(server, start, state, port, ann, ben, space)
        finally:
            server.terminate()
            server.wait(10)
    if failures:
        sys.exit(1)
    print("every hostile peer was handled")


main()
