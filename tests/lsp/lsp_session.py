"""A small Language Server Protocol client for the tests: starts
`mirel lsp`, frames messages, and collects answers and notifications."""
import json
import os
import select
import subprocess
import time


class Session:
    def __init__(self, mirel, args=(), cwd=None):
        self.proc = subprocess.Popen([mirel, "lsp", *args], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=cwd)
        self.buffer = b""
        self.next_id = 1
        self.notifications = []
        self.answers = {}

    def send_raw(self, data):
        self.proc.stdin.write(data)
        self.proc.stdin.flush()

    def send(self, message):
        body = json.dumps(message).encode()
        self.send_raw(b"Content-Length: %d\r\n\r\n" % len(body) + body)

    def request(self, method, params=None, wait=True):
        rid = self.next_id
        self.next_id += 1
        self.send({"jsonrpc": "2.0", "id": rid, "method": method, "params": params or {}})
        return self.answer(rid) if wait else rid

    def notify(self, method, params=None):
        self.send({"jsonrpc": "2.0", "method": method, "params": params or {}})

    def _read_message(self, timeout):
        deadline = time.time() + timeout
        while True:
            end = self.buffer.find(b"\r\n\r\n")
            if end >= 0:
                header = self.buffer[:end].decode()
                length = int(header.split("Content-Length:")[1].split("\r\n")[0])
                if len(self.buffer) >= end + 4 + length:
                    body = self.buffer[end + 4:end + 4 + length]
                    self.buffer = self.buffer[end + 4 + length:]
                    return json.loads(body)
            left = deadline - time.time()
            if left <= 0:
                raise TimeoutError("no answer from mirel lsp")
            ready, _, _ = select.select([self.proc.stdout], [], [], left)
            if ready:
                chunk = os.read(self.proc.stdout.fileno(), 65536)
                if not chunk:
                    raise EOFError("mirel lsp ended")
                self.buffer += chunk

    def _take(self, timeout):
        message = self._read_message(timeout)
        if "id" in message and "method" not in message:
            self.answers[message["id"]] = message
        else:
            self.notifications.append(message)

    def answer(self, rid, timeout=10):
        while rid not in self.answers:
            self._take(timeout)
        return self.answers.pop(rid)

    def diagnostics(self, uri, timeout=10):
        """The next diagnostics published for the document."""
        while True:
            for i, n in enumerate(self.notifications):
                if n.get("method") == "textDocument/publishDiagnostics" and n["params"]["uri"] == uri:
                    del self.notifications[i]
                    return n["params"]
            self._take(timeout)

    def start(self, params=None):
        answer = self.request("initialize", params or {"processId": None, "capabilities": {}})
        self.notify("initialized")
        return answer

    def open(self, uri, text, version=1):
        self.notify("textDocument/didOpen", {"textDocument": {
            "uri": uri, "languageId": "mirelbasic", "version": version, "text": text}})

    def close(self):
        try:
            self.request("shutdown")
            self.notify("exit")
        except (EOFError, BrokenPipeError, TimeoutError):
            pass
        try:
            return self.proc.wait(timeout=10)
        finally:
            self.proc.stdout.close()
            self.proc.stderr.close()
            if self.proc.stdin:
                try:
                    self.proc.stdin.close()
                except BrokenPipeError:
                    pass
