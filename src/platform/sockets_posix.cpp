// POSIX implementation of the socket seam, over BSD sockets. The Windows
// Sockets numbers of families and options are mapped to the host's.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/sockets.h"

namespace tailrun::platform {

namespace {
// Family numbers are translated because hosts number them differently: 23 becomes AF_INET6
// whatever its value here. Zero stays unspecified, and any other number gives -1, which SocketOpen
// reports as a failure without asking the system.
int NativeFamily(int32_t family) {
  switch (family) {
    case 2: return AF_INET;
    case 23: return AF_INET6;
    case 1: return AF_UNIX;
    default: return family == 0 ? AF_UNSPEC : -1;
  }
}

// The port and the address are stored without htons or htonl, so they must already be in network
// byte order.
sockaddr_in ToNative(const SocketAddress& a) {
  sockaddr_in in{};
  in.sin_family = static_cast<sa_family_t>(NativeFamily(a.family));
  in.sin_port = a.portNet;
  in.sin_addr.s_addr = a.addressNet;
  return in;
}

// Repeats a call that a signal interrupted, so callers see only real results and real errors. The
// call must be one that can be run again from the start.
template <typename Call>
auto Retry(Call call) {
  for (;;) {
    auto r = call();
    if (r < 0 && errno == EINTR) continue;
    return r;
  }
}
}  // namespace

// The sockets the program has open: the clean-up closes them, as Windows
// Sockets' clean-up closes every socket of the process.
std::vector<int>& OpenSockets() {
  static std::vector<int> open;
  return open;
}

int32_t Opened(int s) {
  if (s < 0) return -1;
  OpenSockets().push_back(s);
  return s;
}

void SocketsStartup() {}

void SocketsCleanup() {
  for (int s : OpenSockets()) ::close(s);
  OpenSockets().clear();
}

int32_t SocketOpen(int32_t family, int32_t type, int32_t protocol) {
  int f = NativeFamily(family);
  if (f < 0) return -1;
  return Opened(::socket(f, type, protocol));
}

int32_t SocketBind(int32_t socket, const SocketAddress& address) {
  // Windows binds a stream port whose old connections still wait out their
  // time; so does this one. A port with a live socket bound stays in use
  // (for datagram sockets the option would share the port: not set there).
  int type = 0, on = 1;
  socklen_t size = sizeof type;
  // If the type cannot be read, the option is left alone and the bind below gives the result.
  if (::getsockopt(socket, SOL_SOCKET, SO_TYPE, &type, &size) == 0 && type == SOCK_STREAM)
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in in = ToNative(address);
  return ::bind(socket, reinterpret_cast<sockaddr*>(&in), sizeof in) == 0 ? 0 : -1;
}

int32_t SocketListen(int32_t socket, int32_t backlog) { return ::listen(socket, backlog) == 0 ? 0 : -1; }

int32_t SocketAccept(int32_t socket) {
  return Opened(Retry([&] { return ::accept(socket, nullptr, nullptr); }));
}

int32_t SocketConnect(int32_t socket, const SocketAddress& address) {
  sockaddr_in in = ToNative(address);
  return ::connect(socket, reinterpret_cast<sockaddr*>(&in), sizeof in) == 0 ? 0 : -1;
}

// Returns size once everything is sent, or -1 if any part fails, even when earlier bytes have
// already gone out.
int32_t SocketSend(int32_t socket, const char* data, int32_t size) {
  // A blocking send on Windows sends everything; so does this one.
  int32_t done = 0;
  while (done < size) {
    // If the system takes 6 of 10 bytes, the next round sends 4 from data + 6. MSG_NOSIGNAL turns
    // a closed connection into an error return instead of a SIGPIPE that would end the process.
    ssize_t n = Retry([&] { return ::send(socket, data + done, size - done, MSG_NOSIGNAL); });
    if (n < 0) return -1;
    done += static_cast<int32_t>(n);
  }
  // The loop does not run for size 0, so an empty datagram has to be sent here.
  if (size == 0 && Retry([&] { return ::send(socket, data, 0, MSG_NOSIGNAL); }) < 0) return -1;
  return done;
}

// On a stream socket 0 means that the peer has closed its side. A peek leaves the bytes queued for
// the next receive.
int32_t SocketReceive(int32_t socket, char* data, int32_t size, bool peek) {
  ssize_t n = Retry([&] { return ::recv(socket, data, size, peek ? MSG_PEEK : 0); });
  return n < 0 ? -1 : static_cast<int32_t>(n);
}

int32_t SocketClose(int32_t socket) {
  std::vector<int>& open = OpenSockets();
  open.erase(std::remove(open.begin(), open.end(), socket), open.end());
  return ::close(socket) == 0 ? 0 : -1;
}

// Counts distinct sockets without waiting. Duplicates are merged, so 5, 5, 7 fills two entries and
// can count 2 at most; sockets beyond 64 distinct ones are not looked at.
int32_t SocketsReadable(const int32_t* sockets, int count) {
  pollfd fds[64];
  int n = 0;
  for (int i = 0; i < count && n < 64; ++i) {
    // poll silently skips negative descriptors, so they are refused here.
    if (sockets[i] < 0) return -1;
    bool seen = false;
    for (int k = 0; k < n; ++k) seen = seen || fds[k].fd == sockets[i];
    if (!seen) fds[n++] = pollfd{sockets[i], POLLIN, 0};
  }
  int r = Retry([&] { return ::poll(fds, n, 0); });
  if (r < 0) return -1;
  int readable = 0;
  for (int k = 0; k < n; ++k) {
    if (fds[k].revents & POLLNVAL) return -1;
    // A hang-up or an error counts as readable, since a receive would return at once.
    if (fds[k].revents & (POLLIN | POLLHUP | POLLERR)) ++readable;
  }
  return readable;
}

bool SocketPeerAddress(int32_t socket, uint32_t& addressNet) {
  sockaddr_in in{};
  socklen_t size = sizeof in;
  // The family is tested because the address field has no meaning for other kinds of peer.
  if (::getpeername(socket, reinterpret_cast<sockaddr*>(&in), &size) != 0 || in.sin_family != AF_INET) return false;
  addressNet = in.sin_addr.s_addr;
  return true;
}

bool ParseDottedAddress(const std::string& text, uint32_t& addressNet) {
  in_addr_t a = ::inet_addr(text.c_str());
  if (a == INADDR_NONE) return false;
  addressNet = a;
  return true;
}

bool LookupHost(const std::string& name, uint32_t& addressNet, std::string& officialName) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // One socket type keeps getaddrinfo from listing the same address once for each type; only the
  // first entry is used.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* list = nullptr;
  if (::getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0 || !list) return false;
  addressNet = reinterpret_cast<sockaddr_in*>(list->ai_addr)->sin_addr.s_addr;
  // The text is copied here because it belongs to the list freed next.
  officialName = list->ai_canonname ? list->ai_canonname : name;
  ::freeaddrinfo(list);
  return true;
}

std::string LocalHostName() {
  char name[256] = {};
  if (::gethostname(name, 255) != 0) return {};
  // gethostname may leave a cut-off name without its terminator, so the last byte is set to zero.
  name[255] = 0;
  return name;
}

bool SocketAsyncSelect(int32_t, uintptr_t, uint32_t, int32_t) { return false; }

}  // namespace tailrun::platform
