#include "objects/socket_layer.h"

#include <cstring>

#include "objects/item_list.h"
#include "runtime/errors.h"
#include "runtime/storage.h"

namespace tailrun {

SocketLayer gSocketLayer;

namespace {
// Stays null until SetFormWindowFinder is called; ConnectTo then goes on without window
// notification.
FormWindowFinder gFormWindowFinder = nullptr;

char* Buffer() { return reinterpret_cast<char*>(gTransferBuffer.data()); }
// A requested byte count clamped to the TransferBuffer.
int32_t Clamped(int32_t n) {
  // A negative request becomes 0 and one beyond the buffer becomes its size, so a receive cannot
  // write past the end.
  constexpr int32_t kSize = static_cast<int32_t>(kTransferBufferSize);
  return n < 0 ? 0 : n > kSize ? kSize : n;
}

constexpr int32_t kAfInet = 2;
constexpr uint32_t kLoopbackNet = 0x0100007F;  // 127.0.0.1 in network order
constexpr int32_t kBacklog = 5;
// ConnectTo asks for window notification only when the record's message is at least this number.
constexpr int32_t kFirstNotifyMessage = 1025;

// Lays the bytes out high one first, whatever the processor's own order: port 80 (0x0050) is
// stored as 00 50.
uint16_t ToNetwork16(uint16_t v) {
  uint8_t b[2] = {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  uint16_t r;
  std::memcpy(&r, b, 2);
  return r;
}

// Clears the shared address first so nothing of an earlier call remains. The port keeps 16 bits,
// so 65616 becomes 80.
void FillAddress(int32_t family, int32_t port, uint32_t addressNet) {
  platform::SocketAddress& a = gSocketLayer.address;
  a = platform::SocketAddress{};
  a.family = static_cast<uint16_t>(family);
  a.portNet = ToNetwork16(static_cast<uint16_t>(port));
  a.addressNet = addressNet;
}

// lastHandle takes the result even when opening failed, and is then -1.
int32_t NewSocket(int32_t family, const SocketRecord& r) {
  int32_t s = platform::SocketOpen(family, r.socketType, r.protocol);
  gSocketLayer.lastHandle = s;
  return s;
}
}  // namespace

// A new run starts without the sockets of the run before: the socket layer
// is cleaned up (every socket closed) and starts again at its next use.
void SocketLayer::Reset() {
  platform::SocketsCleanup();
  for (auto& entry : table) entry.reset();
  address = platform::SocketAddress{};
  lastHandle = -1;
  lastLookup = 0;
}

void StartSocketLayer() { platform::SocketsStartup(); }

// Declaring an index again destroys its old record, so a reference taken earlier from
// SocketRecordAt must not be used afterwards.
void DeclareSocket(int32_t index) {
  if (index < 0 || index >= kSocketTableSize)
    RaiseDamaged("socket (type 52) index " + std::to_string(index) + " outside its table (0..50)");
  gSocketLayer.table[index] = std::make_unique<SocketRecord>();
}

SocketRecord& SocketRecordAt(int32_t index) {
  if (index < 0 || index >= kSocketTableSize || !gSocketLayer.table[index])
    RaiseDamaged("socket (type 52) object " + std::to_string(index) + " is not declared");
  return *gSocketLayer.table[index];
}

void SetFormWindowFinder(FormWindowFinder finder) { gFormWindowFinder = finder; }

// The function form takes the family from the record and stores the handle there after a
// successful bind. The other form uses kAfInet and leaves r.handle alone, so the caller has to
// keep the returned handle.
int32_t ListenOn(SocketRecord& r, int32_t port, bool functionForm) {
  int32_t family = functionForm ? r.family : kAfInet;
  int32_t s = NewSocket(family, r);
  if (s == -1) return -1;
  FillAddress(family, port, 0);  // any local address
  if (platform::SocketBind(s, gSocketLayer.address) != 0) {
    // Nothing names the socket afterwards: give it back.
    platform::SocketClose(s);
    return -1;
  }
  if (functionForm) r.handle = s;
  platform::SocketListen(s, kBacklog);
  return s;
}

// The host is tried as a dotted address first; only a name costs a lookup and changes lastLookup.
// Unlike ListenOn, both forms store the handle in the record.
int32_t ConnectTo(SocketRecord& r, const std::string& host, int32_t port, bool functionForm) {
  int32_t family = functionForm ? r.family : kAfInet;
  uint32_t addressNet = 0;
  if (!platform::ParseDottedAddress(host, addressNet)) {
    std::string official;
    if (!platform::LookupHost(host, addressNet, official)) {
      // A host that is neither an address nor a known name is not connected
      // to at all.
      r.handle = -1;
      return -1;
    }
    gSocketLayer.lastLookup = addressNet;
  }
  FillAddress(family, port, addressNet);
  int32_t s = NewSocket(family, r);
  r.handle = s;
  if (s == -1) return -1;
  // Notification is requested before connecting, so that news of the connection itself can reach
  // the form's window.
  if (functionForm && r.notifyMessage >= kFirstNotifyMessage && gFormWindowFinder) {
    uintptr_t window = gFormWindowFinder(r.notifyForm);
    if (window) platform::SocketAsyncSelect(s, window, static_cast<uint32_t>(r.notifyMessage), r.notifyEvents);
  }
  // A result of -1 here does not clear r.handle, so the socket can still be reached through the
  // record.
  if (platform::SocketConnect(s, gSocketLayer.address) != 0) return -1;
  return s;
}

int32_t AcceptOn(int32_t socket) { return platform::SocketAccept(socket); }

int32_t CloseSocket(int32_t socket) { return platform::SocketClose(socket); }

int32_t ReceiveInto(SocketRecord& r, int32_t socket, int32_t count) {
  int32_t n = platform::SocketReceive(socket, Buffer(), Clamped(count), false);
  r.transferred = n;
  return n;
}

// Leaves the bytes queued for the next receive and, having no record, changes no transferred
// count.
int32_t PeekInto(int32_t socket, int32_t count) {
  return platform::SocketReceive(socket, Buffer(), Clamped(count), true);
}

// The count is brought between 0 and the data's length: asking for 9 bytes of a 5-byte string
// sends at most 5.
int32_t SendData(SocketRecord& r, int32_t socket, const std::string& data, int32_t count) {
  int32_t size = data.size() > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(data.size());
  if (count < 0) count = 0;
  if (count > size) count = size;
  int32_t n = platform::SocketSend(socket, data.data(), count);
  r.transferred = n;
  return n;
}

int32_t SendLine(SocketRecord& r, int32_t socket, const std::string& text) {
  std::string line = text;
  line.push_back('\n');
  return SendData(r, socket, line, static_cast<int32_t>(line.size()));
}

// Reads one byte per call so that nothing after the newline is taken from the socket. Zero bytes
// are dropped and do not count.
std::string ReceiveLine(SocketRecord& r, int32_t socket) {
  std::string line;
  for (;;) {
    char c = 0;
    int32_t n = platform::SocketReceive(socket, &c, 1, false);
    if (n != 1) break;
    if (c != 0) {
      if (line.size() >= kMaxTextBytes) RaiseTextTooLong("a received line");
      line.push_back(c);
    }
    if (c == '\n') break;
  }
  // For "abc" and a newline this gives 3 and returns "abc"; if nothing arrived it gives -1 and an
  // empty string.
  r.transferred = static_cast<int32_t>(line.size()) - 1;
  if (!line.empty()) line.pop_back();
  return line;
}

int32_t ReadyCount(int32_t a, int32_t b) {
  int32_t sockets[2] = {a, b};
  return platform::SocketsReadable(sockets, 2);
}

int32_t IsReadable(int32_t socket) { return platform::SocketsReadable(&socket, 1); }

// The value is in network order, so its bytes in memory are already the four parts from left to
// right.
std::string DottedAddress(uint32_t addressNet) {
  uint8_t b[4];
  std::memcpy(b, &addressNet, 4);
  return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
         std::to_string(b[3]);
}

// Falls back in steps: the loopback address if there is no host name, the plain name if the lookup
// yields no official one. lastLookup changes only on success.
std::string LocalHostNameText() {
  std::string name = platform::LocalHostName();
  if (name.empty()) return "127.0.0.1";
  uint32_t addressNet = 0;
  std::string official;
  if (!platform::LookupHost(name, addressNet, official) || official.empty()) return name;
  gSocketLayer.lastLookup = addressNet;
  return official;
}

std::string LocalAddressText() {
  uint32_t addressNet = kLoopbackNet;
  std::string official;
  // Set again on failure, since the lookup was given the variable to write to; lastLookup then
  // records the loopback address.
  if (!platform::LookupHost(platform::LocalHostName(), addressNet, official)) addressNet = kLoopbackNet;
  gSocketLayer.lastLookup = addressNet;
  return DottedAddress(addressNet);
}

std::string PeerAddressText(int32_t socket) {
  uint32_t addressNet = 0;
  if (!platform::SocketPeerAddress(socket, addressNet)) return {};
  return DottedAddress(addressNet);
}

}  // namespace tailrun
