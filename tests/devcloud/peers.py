"""Independent peers against the tallowin-devcloud program: curl signs in by name and lists
spaces, python3-websockets speaks the space protocol (hello, welcome, snapshot, a turn, a
write and its landing, a resent write, live relay between two members, refusals), and the
web sign-in finishes with the proof-key pair of RFC 7636 Appendix B. Started with a test
key and certificate, the program answers curl over https and python3-websockets over wss
when they trust the test authority, and neither when they don't.

  peers.py DEVCLOUD FIXTURES
"""
import asyncio
import json
import os
import re
import ssl
import subprocess
import sys
import tempfile
import time

import websockets

DEVCLOUD, FIXTURES = sys.argv[1], sys.argv[2]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def curl(port, method, path, body=None, token=None, raw=None):
    """Status and body text of one request made by curl; `raw` is a body text sent as it is."""
    args = ["curl", "-s", "-o", "-", "-w", "\n%{http_code}", "-X", method, f"http://127.0.0.1:{port}{path}"]
    if token:
        args += ["-H", "Authorization: Bearer " + token]
    if body is not None or raw is not None:
        args += ["-H", "Content-Type: application/json; charset=utf-8", "--data-binary", raw or json.dumps(body)]
    out = subprocess.run(args, capture_output=True, text=True, check=True).stdout
    text, _, status = out.rpartition("\n")
    return int(status), text


def sign_in(port, name):
    status, text = curl(port, "POST", "/sign-in/dev", {"name": name, "device": name + "'s computer"})
    check(status == 200, f"sign-in of {name} answers 200, not {status}")
    started = json.loads(text)
    check(started["account"]["name"] == name and started["device"] == name + "'s computer", "the sign-in names the account")
    check(len(started["token"]) == 43, "a token is 32 bytes in base64url")
    return started


def frame(seq, stream, body):
    return json.dumps({"seq": seq, "stream": stream, "body": body}, separators=(",", ":"))


def hello(seq=1, protocol=1, version="0.1.0"):
    return frame(seq, "space", {"hello": {"protocol": protocol, "zorv": version, "member": {"id": "x", "name": "x"}}})


async def next_on(ws, stream, kind=None):
    """The next frame of a stream (and body kind), skipping the others; fails after 10 s."""
    while True:
        message = json.loads(await asyncio.wait_for(ws.recv(), 10))
        if message["stream"] == stream and (kind is None or kind in message["body"]):
            return message


def connect(port, space, token):
    return websockets.connect(f"ws://127.0.0.1:{port}/spaces/{space}/connect",
                              extra_headers={"Authorization": "Bearer " + token})


async def refused_status(port, space, token):
    try:
        async with connect(port, space, token):
            return 101
    except websockets.exceptions.InvalidStatusCode as error:
        return error.status_code


def app_folder():
    folder = os.path.join(FIXTURES, "devcloud", "notes")
    files = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            files[name] = f.read()
    return files


async def conversation(port, ann, ben, space):
    async with connect(port, space, ann["token"]) as ws:
        await ws.send(hello())
        first = json.loads(await asyncio.wait_for(ws.recv(), 10))
        second = json.loads(await asyncio.wait_for(ws.recv(), 10))
        check(first["stream"] == "space" and "welcome" in first["body"], "the first frame is the welcome")
        check(first["body"]["welcome"]["member"]["id"] == ann["account"]["id"], "the welcome names the member")
        check(second["stream"] == "space" and "snapshot" in second["body"], "the second frame is the snapshot")
        check(second["seq"] == first["seq"] + 1, "the space stream counts on")
        snapshot = second["body"]["snapshot"]
        check(snapshot["look"]["name"] == "Shared", "the snapshot carries the look")
        check([m["member"]["id"] for m in snapshot["members"]] == [ann["account"]["id"]], "the owner is the one member")

        # A turn makes the app through the space's checks.
        turn = {"apply": {"id": "turn-1", "author": "person:x", "intent": "Make notes",
                          "apps": [{"id": "notes", "made_from": None, "sources": app_folder()}]}}
        await ws.send(frame(1, "turn", turn))
        answer = await next_on(ws, "turn")
        check(answer["body"]["id"] == "turn-1", "the turn's answer keeps its id")
        check("landed" in answer["body"]["answer"], f"the turn lands: {answer['body']['answer']}")

        write = {"id": "write-1", "sent_at_ms": 1, "write": {"app": "notes", "intent": "Add a note", "edits": [
            {"kind": "insert", "table": "notes", "values": {"title": "milk"}}]}}
        await ws.send(frame(1, "write", write))
        landed = await next_on(ws, "write")
        check("landed" in landed["body"], f"the write lands: {landed['body']}")
        commit = landed["body"].get("landed", {}).get("commit", {}).get("id")
        check(isinstance(commit, int), "the write names its commit")
        # The same id again answers the commit it made, and makes none.
        await ws.send(frame(2, "write", write))
        again = await next_on(ws, "write")
        check(again["body"].get("landed", {}).get("commit", {}).get("id") == commit, "a resent write answers its commit")

        search = await ws.send(frame(1, "search", {"id": 7, "words": "milk"}))
        found = await next_on(ws, "search")
        check(found["body"]["id"] == 7 and len(found["body"]["found"]) == 1, f"search finds the note: {found['body']}")

        # A key given twice in a write's values fails the whole frame: nothing of it lands.
        await ws.send('{"seq":3,"stream":"write","body":{"id":"write-twice","sent_at_ms":1,"write":{"app":"notes",'
                      '"intent":"Add","edits":[{"kind":"insert","table":"notes","values":{"title":"once","title":"twice"}}]}}}')
        await ws.send(frame(4, "write", {"id": "write-after", "sent_at_ms": 1, "write": {"app": "notes", "intent": "Add",
                                          "edits": [{"kind": "insert", "table": "notes", "values": {"title": "after"}}]}}))
        after = await next_on(ws, "write")
        check(after["body"].get("landed", {}).get("id") == "write-after", f"only the next write is answered: {after['body']}")
        for seq, words in ((2, "once"), (3, "twice")):
            await ws.send(frame(seq, "search", {"id": 8, "words": words}))
            found = await next_on(ws, "search")
            check(found["body"]["found"] == [], f"the write with a key given twice landed {words!r}: {found['body']}")
        # So do the import's rows and the service's own bodies, with the key and its place.
        import_twice = ('{"id":"import-twice","intent":"Import","tables":[{"app":"notes","table":"notes",'
                        '"rows":[{"title":"first-of-two","title":"second-of-two"}]}]}')
        status, text = curl(port, "POST", f"/spaces/{space}/imports", token=ann["token"], raw=import_twice)
        check(status == 400 and text.strip() == "duplicate field `title` at line 1 column 119",
              f"an import row with a key given twice is refused: {status} {text}")
        status, text = curl(port, "POST", "/spaces", token=ann["token"],
                            raw='{"name":"One","name":"Two","letter":"S","color":"blue"}')
        check(status == 400 and text.strip() == "duplicate field `name` at line 1 column 20",
              f"a new space named twice is refused: {status} {text}")

        # Ben joins by an invitation and hears Ann's live messages, Ann none of her own.
        status, text = curl(port, "POST", f"/spaces/{space}/invitations",
                            {"whom": "one", "days": 7, "role": "member", "domain": None}, ann["token"])
        check(status == 200, f"the owner invites: {status} {text}")
        code = json.loads(text)["code"]
        check(await refused_status(port, space, ben["token"]) == 403, "a non-member's connection is refused with 403")
        status, text = curl(port, "POST", "/invitations/accept", {"code": code}, ben["token"])
        check(status == 200 and json.loads(text)["id"] == space, f"Ben accepts: {status} {text}")
        async with connect(port, space, ben["token"]) as other:
            await other.send(hello())
            await next_on(other, "space", "snapshot")
            people = await next_on(ws, "space", "people")
            check(len(people["body"]["people"]["members"]) == 2, "Ann hears that Ben came")
            await ws.send(frame(1, "live", {"event": {"app": "notes", "name": "wave", "value": 1}}))
            heard = await next_on(other, "live")
            check(heard["body"]["event"]["from"]["id"] == ann["account"]["id"], "Ben hears Ann's event with its sender")
            # A key given twice anywhere in a free-form value fails the whole frame: Ben hears
            # only the event after it, and a value kept so is not sent back on the next hello.
            await ws.send('{"seq":2,"stream":"live","body":{"event":{"app":"notes","name":"n",'
                          '"value":{"p":{"who":"first","who":"second"}}}}}')
            await ws.send('{"seq":1,"stream":"stored","body":{"app":"notes","key":"twice","value":{"v":"a","v":"b"}}}')
            await ws.send(frame(3, "live", {"event": {"app": "notes", "name": "after", "value": 1}}))
            heard = await next_on(other, "live")
            check(heard["body"]["event"]["name"] == "after", f"an event with a key given twice is heard: {heard['body']}")
            await ws.send(frame(4, "live", "away"))
            gone = await next_on(other, "live")
            check("gone" in gone["body"], "away is heard as gone")
        async with connect(port, space, ann["token"]) as again:
            await again.send(hello())
            stored = await next_on(again, "stored")
            kept = [value["key"] for value in stored["body"]["values"]]
            check("twice" not in kept, f"a value with a key given twice is kept: {stored['body']}")
        status, text = curl(port, "PUT", f"/spaces/{space}/conversations/c2", token=ann["token"],
                            raw='{"id":"c2","entries":[{"meta":{"id":"c2","id":"c3"}}]}')
        check(status == 400 and text.strip() == "duplicate field `id` at line 1 column 45",
              f"a conversation with a key given twice is refused: {status} {text}")
        status, _ = curl(port, "GET", f"/spaces/{space}/conversations/c2", token=ann["token"])
        check(status == 404, f"a refused conversation is kept: {status}")

    # Refusals of the handshake and of the greeting.
    check(await refused_status(port, space, "not-a-token") == 401, "an unknown token is refused with 401")
    async with connect(port, space, ann["token"]) as ws:
        await ws.send(hello(protocol=2))
        try:
            await asyncio.wait_for(ws.recv(), 10)
            check(False, "a hello of another protocol is closed")
        except websockets.exceptions.ConnectionClosed as closed:
            check(closed.code == 4426, f"a hello of another protocol closes with 4426, not {closed.code}")


def web_sign_in(port):
    verifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"
    challenge = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"

    def code_of_page():
        status, page = curl(port, "GET", f"/sign-in/google?challenge={challenge}&name=Cy")
        check(status == 200, "the sign-in page answers")
        found = re.search(r'href="tallowin://signed-in\?code=([A-Za-z0-9_-]+)"', page)
        check(found is not None, "the page's button leads to the program with a code")
        return found.group(1) if found else ""

    code = code_of_page()
    status, _ = curl(port, "POST", "/sign-in/finish", {"code": code, "verifier": verifier[:-1] + "Y", "device": "d"})
    check(status == 400, "a wrong verifier is 400")
    status, _ = curl(port, "POST", "/sign-in/finish", {"code": code, "verifier": verifier, "device": "d"})
    check(status == 400, "a code is used once, even by a wrong verifier")
    code = code_of_page()
    status, text = curl(port, "POST", "/sign-in/finish", {"code": code, "verifier": verifier, "device": "d"})
    check(status == 200 and json.loads(text)["account"]["name"] == "Cy", f"the Appendix B pair finishes: {status}")


def openssl(folder, *args):
    subprocess.run(["openssl", *args], cwd=folder, check=True, capture_output=True)


async def wss_welcome(port, space, token, context):
    async with websockets.connect(f"wss://localhost:{port}/spaces/{space}/connect", ssl=context,
                                  extra_headers={"Authorization": "Bearer " + token}) as ws:
        await ws.send(hello())
        first = json.loads(await asyncio.wait_for(ws.recv(), 10))
        return "welcome" in first["body"]


def over_tls(folder):
    """The program with a test certificate for localhost from a test authority."""
    key = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    openssl(folder, "req", "-x509", *key, "-keyout", "ca.key", "-out", "ca.pem", "-days", "1", "-subj", "/CN=test-ca")
    openssl(folder, "req", "-x509", *key, "-keyout", "other.key", "-out", "other.pem", "-days", "1", "-subj", "/CN=other")
    openssl(folder, "req", *key, "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=localhost")
    with open(os.path.join(folder, "san.ext"), "w") as ext:
        ext.write("subjectAltName=DNS:localhost\n")
    openssl(folder, "x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
            "-out", "server.pem", "-days", "1", "-extfile", "san.ext")
    port_file = os.path.join(folder, "tls-port")
    server = subprocess.Popen([DEVCLOUD, "--state", os.path.join(folder, "tls-state"), "--port-file", port_file,
                               "--certificate", os.path.join(folder, "server.pem"), "--key", os.path.join(folder, "server.key")],
                              stdout=subprocess.PIPE)
    try:
        line = server.stdout.readline().decode()
        check(line.startswith("listening on https://localhost:"), f"with TLS the program listens on https: {line!r}")
        port = int(open(port_file).read())

        def curl_tls(authority, method, path, body=None, token=None):
            args = ["curl", "-s", "-o", "-", "-w", "\n%{http_code}", "--cacert", os.path.join(folder, authority),
                    "-X", method, f"https://localhost:{port}{path}"]
            if token:
                args += ["-H", "Authorization: Bearer " + token]
            if body is not None:
                args += ["-H", "Content-Type: application/json; charset=utf-8", "--data-binary", json.dumps(body)]
            done = subprocess.run(args, capture_output=True, text=True)
            text, _, status = done.stdout.rpartition("\n")
            return done.returncode, int(status or 0), text

        code, status, text = curl_tls("ca.pem", "POST", "/sign-in/dev", {"name": "Ann", "device": "d"})
        check(code == 0 and status == 200, f"curl signs in over https: {code} {status}")
        token = json.loads(text)["token"] if status == 200 else ""
        code, status, text = curl_tls("ca.pem", "POST", "/spaces", {"name": "Safe", "letter": "S", "color": "blue"}, token)
        check(status == 200, f"a space is made over https: {status} {text}")
        space = json.loads(text)["id"] if status == 200 else "none"
        code, status, _ = curl_tls("other.pem", "GET", "/spaces", token=token)
        check(code != 0 and status == 0, f"curl trusting another authority gets no answer: {code} {status}")

        trusted = ssl.create_default_context(cafile=os.path.join(folder, "ca.pem"))
        check(asyncio.run(wss_welcome(port, space, token, trusted)), "python3-websockets is welcomed over wss")
        other = ssl.create_default_context(cafile=os.path.join(folder, "other.pem"))
        try:
            asyncio.run(wss_welcome(port, space, token, other))
            check(False, "wss trusting another authority is refused")
        except ssl.SSLCertVerificationError:
            pass
    finally:
        server.terminate()
        server.wait(10)


def main():
    with tempfile.TemporaryDirectory() as folder:
        over_tls(folder)
        port_file = os.path.join(folder, "port")
        server = subprocess.Popen([DEVCLOUD, "--state", os.path.join(folder, "state"), "--port-file", port_file],
                                  stdout=subprocess.PIPE)
        try:
            # The program prints its address once it answers.
            line = server.stdout.readline().decode()
            check(line.startswith("listening on http://127.0.0.1:"), f"the program says where it listens: {line!r}")
            port = int(open(port_file).read())
            ann = sign_in(port, "Ann")
            ben = sign_in(port, "Ben")
            status, text = curl(port, "POST", "/spaces", {"name": "Shared", "letter": "S", "color": "blue"}, ann["token"])
            check(status == 200, f"a space is made: {status} {text}")
            space = json.loads(text)["id"]
            status, text = curl(port, "GET", "/spaces", token=ann["token"])
            check(status == 200 and [s["id"] for s in json.loads(text)] == [space], f"the list holds the space: {text}")
            status, text = curl(port, "GET", "/spaces", token=ben["token"])
            check(status == 200 and json.loads(text) == [], "another account's list is empty")
            asyncio.run(conversation(port, ann, ben, space))
            web_sign_in(port)
            # Every space's file passes SQLite's own check.
            spaces = os.path.join(folder, "state", "spaces")
            for name in os.listdir(spaces):
                result = subprocess.run(["sqlite3", os.path.join(spaces, name, "space.sqlite"), "PRAGMA integrity_check"],
                                        capture_output=True, text=True).stdout.strip()
                check(result == "ok", f"integrity of {name}: {result}")
        finally:
            server.terminate()
            server.wait(10)
    if failures:
        sys.exit(1)
    print("all peers agree")


main()
