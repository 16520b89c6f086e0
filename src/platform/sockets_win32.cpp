// Windows implementation of the socket seam, over Windows Sockets 1.1.
#include <winsock2.h>
#include <windows.h>

#include <cstring>

#include "platform/sockets.h"

namespace tailrun::platform {

namespace {
// gTried records that a start was attempted, gStarted that it succeeded. With the two kept apart,
// a failed start is not repeated at every call, and cleanup only answers a start that worked.
bool gStarted = false;
bool gTried = false;

// Windows Sockets starts at the first call that reaches it, once.
void Ready() {
  // A failed start is not reported here: the socket call that follows fails and returns its own
  // failure value.
  if (!gTried) SocketsStartup();
}

// Going through uint32_t keeps a 64-bit SOCKET from being sign-extended: 0x80000004 stays that
// value instead of becoming 0xFFFFFFFF80000004.
SOCKET S(int32_t socket) { return static_cast<SOCKET>(static_cast<uint32_t>(socket)); }
int32_t H(SOCKET s) { return static_cast<int32_t>(static_cast<uint32_t>(s)); }

// Copies the raw bytes, so SocketAddress must match sockaddr_in in layout and have its port and
// address in network byte order already.
sockaddr_in ToNative(const SocketAddress& a) {
  sockaddr_in in;
  std::memcpy(&in, &a, sizeof in);
  return in;
}
}  // namespace

void SocketsStartup() {
  if (gTried) return;
  gTried = true;
  WSADATA data;
  // 257 is 0x0101: major version 1 in the low byte, minor version 1 in the high byte.
  gStarted = WSAStartup(257, &data) == 0;
}

void SocketsCleanup() {
  if (gStarted) WSACleanup();
  // Clearing both flags lets the next socket call start the library again.
  gStarted = gTried = false;
}

int32_t SocketOpen(int32_t family, int32_t type, int32_t protocol) {
  Ready();
  SOCKET s = socket(family, type, protocol);
  return s == INVALID_SOCKET ? -1 : H(s);
}

int32_t SocketBind(int32_t socket, const SocketAddress& address) {
  Ready();
  sockaddr_in in = ToNative(address);
  return bind(S(socket), reinterpret_cast<sockaddr*>(&in), sizeof in) == 0 ? 0 : -1;
}

int32_t SocketListen(int32_t socket, int32_t backlog) {
  Ready();
  return listen(S(socket), backlog) == 0 ? 0 : -1;
}

int32_t SocketAccept(int32_t socket) {
  Ready();
  SOCKET s = accept(S(socket), nullptr, nullptr);
  return s == INVALID_SOCKET ? -1 : H(s);
}

int32_t SocketConnect(int32_t socket, const SocketAddress& address) {
  Ready();
  sockaddr_in in = ToNative(address);
  return connect(S(socket), reinterpret_cast<sockaddr*>(&in), sizeof in) == 0 ? 0 : -1;
}

int32_t SocketSend(int32_t socket, const char* data, int32_t size) {
  Ready();
  // May accept fewer bytes than size; the caller gets the count and has to send the rest.
  int n = send(S(socket), data, size, 0);
  return n == SOCKET_ERROR ? -1 : n;
}

int32_t SocketReceive(int32_t socket, char* data, int32_t size, bool peek) {
  Ready();
  int n = recv(S(socket), data, size, peek ? MSG_PEEK : 0);
  return n == SOCKET_ERROR ? -1 : n;
}

int32_t SocketClose(int32_t socket) {
  Ready();
  return closesocket(S(socket)) == 0 ? 0 : -1;
}

int32_t SocketsReadable(const int32_t* sockets, int count) {
  Ready();
  // The descriptor set of 64 handles and the time-out of 0 s 1 us.
  fd_set set;
  FD_ZERO(&set);
  // Handles from index 64 on are left out. With a count of 0 the set stays empty, which select
  // refuses, so the result is -1.
  for (int i = 0; i < count && i < FD_SETSIZE; ++i) FD_SET(S(sockets[i]), &set);
  timeval timeout{0, 1};
  int n = select(0, &set, nullptr, nullptr, &timeout);
  return n == SOCKET_ERROR ? -1 : n;
}

bool SocketPeerAddress(int32_t socket, uint32_t& addressNet) {
  Ready();
  sockaddr_in in{};
  int size = sizeof in;
  if (getpeername(S(socket), reinterpret_cast<sockaddr*>(&in), &size) != 0) return false;
  addressNet = in.sin_addr.s_addr;
  return true;
}

bool ParseDottedAddress(const std::string& text, uint32_t& addressNet) {
  Ready();
  unsigned long a = inet_addr(text.c_str());
  if (a == INADDR_NONE) return false;
  addressNet = static_cast<uint32_t>(a);
  return true;
}

bool LookupHost(const std::string& name, uint32_t& addressNet, std::string& officialName) {
  Ready();
  hostent* h = gethostbyname(name.c_str());
  if (!h || h->h_addrtype != AF_INET || h->h_length != 4 || !h->h_addr_list || !h->h_addr_list[0]) return false;
  // The hostent belongs to the library and a later lookup may overwrite it, so address and name
  // are copied out at once.
  std::memcpy(&addressNet, h->h_addr_list[0], 4);
  officialName = h->h_name ? h->h_name : "";
  return true;
}

std::string LocalHostName() {
  Ready();
  char name[256] = {};
  if (gethostname(name, 255) != 0) return {};
  name[255] = 0;
  return name;
}

bool SocketAsyncSelect(int32_t socket, uintptr_t window, uint32_t message, int32_t events) {
  Ready();
  // This call also switches the socket to non-blocking mode.
  return WSAAsyncSelect(S(socket), reinterpret_cast<HWND>(window), message, events) == 0;
}

}  // namespace tailrun::platform
