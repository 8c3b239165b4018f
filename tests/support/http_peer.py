"""An HTTP(S) server for tests on 127.0.0.1 at a free port (printed on the first line).

argv: folder, "tls" or "plain", cert, key.
GET <path> serves <folder>/files/<path>. Every request's path and query, as received, is
appended as one line to <folder>/pedidos.log. A path whose file <folder>/files/<path>.respostas
exists answers one line of it per request (the last line repeats; the file written again
starts over). "/lento" sends a byte a
second for a minute; "/devagar" 2,500 bytes in 25 blocks a tenth of a second apart; "/para" its
headers, then nothing for a minute; "/sem-tamanho/<n>" n bytes without announcing their size
(closing the connection at the end). Anything else is a 404.
"""
import http.server
import os
import ssl
import sys
import threading
import time
import urllib.parse

pasta, modo, cert, key = sys.argv[1:5]
lock = threading.Lock()
contagem = {}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send(self, status, body, kind="application/octet-stream"):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        with lock:
            with open(os.path.join(pasta, "pedidos.log"), "ab") as f:
                f.write(self.path.encode("latin-1") + b"\n")
        caminho = urllib.parse.unquote(self.path.split("?", 1)[0]).lstrip("/")
        if caminho == "lento":
            self.send_response(200)
            self.send_header("Content-Length", "60")
            self.end_headers()
            for _ in range(60):
                try:
                    self.wfile.write(b"x")
                    self.wfile.flush()
                except OSError:
                    return
                time.sleep(1)
            return
        if caminho.startswith("gotejando/"):
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            try:
                for _ in range(1000):
                    self.wfile.write(b"g")
                    self.wfile.flush()
                    time.sleep(0.5)
            except OSError:
                pass
            return
        if caminho in ("devagar", "para"):
            blocos, tamanho, pausa = (25, 100, 0.1) if caminho == "devagar" else (1, 0, 60)
            self.send_response(200)
            self.send_header("Content-Length", str(2500 if caminho == "devagar" else 20))
            self.end_headers()
            try:
                for _ in range(blocos):
                    self.wfile.write(b"d" * tamanho)
                    self.wfile.flush()
                    time.sleep(pausa)
            except OSError:
                pass
            return
        if caminho.startswith("sem-tamanho/"):
            restante = int(caminho.split("/", 1)[1])
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            self.close_connection = True
            try:
                while restante > 0:
                    n = min(restante, 65536)
                    self.wfile.write(b"g" * n)
                    restante -= n
            except OSError:
                pass
            return
        local = os.path.normpath(os.path.join(pasta, "files", caminho))
        if not local.startswith(os.path.join(pasta, "files")):
            return self.send(404, b"nao encontrado")
        respostas = local + ".respostas"
        if os.path.isfile(respostas):
            with lock:
                # A file written again starts over.
                conteudo = open(respostas, "rb").read()
                chave = (respostas, os.stat(respostas).st_mtime_ns, conteudo)
                linhas = conteudo.splitlines() or [b""]
                n = contagem.get(chave, 0)
                contagem[chave] = n + 1
            return self.send(200, linhas[min(n, len(linhas) - 1)], "text/plain")
        if os.path.isfile(local):
            return self.send(200, open(local, "rb").read())
        self.send(404, b"nao encontrado")


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


srv = Server(("127.0.0.1", 0), Handler)
if modo == "tls":
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(cert, key)
    srv.socket = ctx.wrap_socket(srv.socket, server_side=True)
print(srv.server_address[1], flush=True)
srv.serve_forever()
