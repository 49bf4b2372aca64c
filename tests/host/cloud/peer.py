"""An independent WebSocket peer for the link's tests, on python3-websockets.

  peer.py FOLDER PORT_FILE MODE

MODE "refuse-<status>" answers every upgrade with that status. MODE "break" takes each
upgrade, logs "<connection> open <monotonic seconds>" and breaks the connection at once,
before a single frame. MODE "break-then-<ending>" does the same to the first four
connections; from the fifth on it greets each hello as "talk" does, a moment later logs
"<connection> broken <monotonic seconds>" and ends the connection: "garble" sends a frame
with a reserved bit set, "close-<code>" closes with that code, "linger" waits 2.5 s more and
breaks the connection, "late-garble" and "late-close-<code>" wait as long and then send that
frame or close. MODE "talk" greets each
connection with the frames in FOLDER/welcome.txt (one per line, the "space" numbers counted
on from the hello's `applied`), logs every text it hears
to FOLDER/heard.txt as "<connection> <text>", and after the first write of the first
connection closes it with the code in FOLDER/close.txt. The port it listens on is written
to PORT_FILE.
"""
import asyncio
import http
import json
import os
import sys
import time

import websockets

FOLDER, PORT_FILE, MODE = sys.argv[1], sys.argv[2], sys.argv[3]
connections = 0


def log(connection, text):
    with open(os.path.join(FOLDER, "heard.txt"), "a") as out:
        out.write(f"{connection} {text}\n")


async def refuse(path, headers):
    if MODE.startswith("refuse-"):
        return http.HTTPStatus(int(MODE[len("refuse-"):])), [], b"no\n"
    if headers.get("Authorization") != "Bearer peer-token":
        return http.HTTPStatus.UNAUTHORIZED, [], b"who?\n"
    log(0, "path " + path)
    return None


async def talk(ws, path):
    global connections
    connections += 1
    me = connections
    breaking = MODE.startswith("break-then-")
    if MODE == "break" or (breaking and me <= 4):
        log(me, f"open {time.monotonic()}")
        ws.transport.abort()
        return
    if breaking:
        log(me, f"open {time.monotonic()}")
    with open(os.path.join(FOLDER, "welcome.txt")) as lines:
        greeting = [line.strip() for line in lines if line.strip()]
    async for text in ws:
        if not breaking:
            log(me, text)
        frame = json.loads(text)
        if frame["stream"] == "space" and "hello" in frame["body"]:
            # The "space" stream counts on from what the device says it applied.
            applied = frame["body"]["hello"].get("applied", 0)
            for line in greeting:
                greeted = json.loads(line)
                greeted["seq"] += applied
                await ws.send(json.dumps(greeted, separators=(",", ":")))
            if breaking:
                # Long enough for the frames to be read before the ending.
                await asyncio.sleep(0.2)
                ending = MODE[len("break-then-"):]
                if ending == "linger" or ending.startswith("late-"):
                    await asyncio.sleep(2.5)
                log(me, f"broken {time.monotonic()}")
                if ending.endswith("garble"):
                    # FIN, RSV2 and a text frame of no bytes: no extension gives RSV2 a meaning.
                    ws.transport.write(bytes([0xA1, 0x00]))
                    await asyncio.sleep(5)
                elif "close-" in ending:
                    await ws.close(int(ending.rsplit("-", 1)[1]), "bye")
                ws.transport.abort()
                return
        if frame["stream"] == "write" and me == 1:
            with open(os.path.join(FOLDER, "close.txt")) as code:
                await ws.close(int(code.read().strip()), "bye")
            return


async def main():
    async with websockets.serve(talk, "127.0.0.1", 0, process_request=refuse) as server:
        port = server.sockets[0].getsockname()[1]
        with open(PORT_FILE + ".part", "w") as out:
            out.write(str(port))
        os.rename(PORT_FILE + ".part", PORT_FILE)
        await asyncio.Future()


asyncio.run(main())
