// The socket seam: blocking stream and datagram sockets, host lookup and
// readiness polls, over Windows Sockets 1.1 (sockets_win32.cpp) or BSD
// sockets (sockets_posix.cpp). Handles are the system's socket handles as
// 32-bit numbers; -1 is no socket. Family, type and protocol numbers are the
// Windows Sockets ones (2 AF_INET, 1 SOCK_STREAM, 2 SOCK_DGRAM, ...).
#pragma once
#include <cstdint>
#include <string>

namespace tailrun::platform {

// A 16-byte IPv4 socket address as Windows Sockets lays it out: family
// (host order), port and address (network order), eight zero bytes.
struct SocketAddress {
  uint16_t family = 0;
  uint16_t portNet = 0;
  uint32_t addressNet = 0;
  uint8_t zero[8] = {};
};
static_assert(sizeof(SocketAddress) == 16);

// Starts the socket layer (Windows Sockets version 1.1), once, and cleans
// it up. Every other call starts the layer first when it has not started,
// so that a program that uses no socket never loads it.
void SocketsStartup();
void SocketsCleanup();

// Each returns -1 on failure, as the Windows Sockets calls do.
int32_t SocketOpen(int32_t family, int32_t type, int32_t protocol);
int32_t SocketBind(int32_t socket, const SocketAddress& address);
int32_t SocketListen(int32_t socket, int32_t backlog);
int32_t SocketAccept(int32_t socket);
int32_t SocketConnect(int32_t socket, const SocketAddress& address);
int32_t SocketSend(int32_t socket, const char* data, int32_t size);
// Receives up to size bytes (blocking); peek leaves them in the socket.
// Returns the count, 0 when the peer has closed, -1 on error.
int32_t SocketReceive(int32_t socket, char* data, int32_t size, bool peek);
int32_t SocketClose(int32_t socket);

// Polls the sockets for readability without waiting (a time-out of 0 s and
// 1 us): the number readable, -1 on error (a handle that names no socket).
// The same handle given twice counts once.
int32_t SocketsReadable(const int32_t* sockets, int count);

// The IPv4 address of the socket's peer (network order); false on failure.
bool SocketPeerAddress(int32_t socket, uint32_t& addressNet);

// The dotted-decimal (or shorter inet_addr) form of an address; false when
// the text is not one.
bool ParseDottedAddress(const std::string& text, uint32_t& addressNet);
// Looks a host name up: its first IPv4 address and its official name.
bool LookupHost(const std::string& name, uint32_t& addressNet, std::string& officialName);
// The local host name (empty when the system gives none).
std::string LocalHostName();

// Asks for window-message notification of the socket's events (Windows only;
// false elsewhere or on failure).
bool SocketAsyncSelect(int32_t socket, uintptr_t window, uint32_t message, int32_t events);

}  // namespace tailrun::platform
