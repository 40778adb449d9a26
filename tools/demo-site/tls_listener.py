"""TLS for the loopback servers of the demo site and the test server: a
mixin for a socketserver server whose `tls` is an ssl context (None: plain),
and the handshake on the request's own thread. Standard library only."""

import ssl
import sys


class TlsListener:
    tls = None  # the ssl context, None for plain http

    def get_request(self):
        sock, address = super().get_request()
        if self.tls is not None:
            # The handshake runs on the request's thread (handshake below).
            sock = self.tls.wrap_socket(sock, server_side=True, do_handshake_on_connect=False)
        return sock, address

    def handle_error(self, request, client_address):
        # A client that refuses the certificate ends the handshake: expected.
        if isinstance(sys.exc_info()[1], (ssl.SSLError, OSError)):
            return
        super().handle_error(request, client_address)


def context(path):
    """A server context with the certificate and key of one PEM file."""
    result = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    result.load_cert_chain(path)
    return result


def handshake(handler):
    """For a handler's setup(): the handshake of a TLS request, if any."""
    if handler.server.tls is not None:
        handler.request.settimeout(handler.timeout)
        handler.request.do_handshake()
