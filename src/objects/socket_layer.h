// The socket objects' state and operations: the SocketTable of 51
// SocketRecords, the shared SocketAddress, and the operations the socket
// selectors perform (listen, connect with address resolution, receive into
// the TransferBuffer, the line receive, the readiness polls, the local host
// queries). Everything below reaches the system through platform/sockets.h.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/sockets.h"

namespace tailrun {

inline constexpr int kSocketTableSize = 51;

// The settings of one socket object and the handle most recently made
// through it: 36 bytes of 32-bit fields.
struct SocketRecord {
  int32_t reserved = 0;
  int32_t transferred = 0;   // Transferred
  int32_t handle = -1;       // Handle (no socket yet)
  int32_t family = 2;        // Family: AF_INET
  int32_t socketType = 1;    // SocketType: SOCK_STREAM
  int32_t protocol = 0;      // Protocol
  int32_t notifyMessage = 0; // NotifyMessage, used when above 1024
  int32_t notifyEvents = 16; // NotifyEvents: FD_CONNECT
  int32_t notifyForm = -1;   // NotifyForm (no form yet)
};
static_assert(sizeof(SocketRecord) == 36);

struct SocketLayer {
  std::unique_ptr<SocketRecord> table[kSocketTableSize];  // SocketTable
  platform::SocketAddress address;                        // SocketAddress
  int32_t lastHandle = -1;                                // the last socket created
  uint32_t lastLookup = 0;                                // the last host-lookup result
  void Reset();
};
extern SocketLayer gSocketLayer;

// Start-up (Windows Sockets 1.1: at the first operation that reaches the
// system, or before the program's first library is loaded). The clean-up is
// the socket layer's reset, which ShutdownRuntime runs with the objects'.
void StartSocketLayer();

// A declaration of socket object i: a fresh record with the defaults.
void DeclareSocket(int32_t index);
// The record of socket object i; a runtime error when there is none.
SocketRecord& SocketRecordAt(int32_t index);

// The window of form i for socket notification, supplied by the forms (0
// when there is no such window; notification is then not registered).
using FormWindowFinder = uintptr_t (*)(int32_t formIndex);
void SetFormWindowFinder(FormWindowFinder finder);

// Listen: the function form uses the record's Family and sets Handle and
// yields the handle or -1; the statement form uses AF_INET and leaves
// Handle alone.
int32_t ListenOn(SocketRecord& r, int32_t port, bool functionForm);
// Connect: resolves the host into SocketAddress, makes a socket, registers
// notification (function form only) and connects. Yields the handle, or -1
// when the host does not resolve (Handle becomes -1, no socket is made) or
// the connection fails (the socket stays in Handle).
int32_t ConnectTo(SocketRecord& r, const std::string& host, int32_t port, bool functionForm);
int32_t AcceptOn(int32_t socket);
int32_t CloseSocket(int32_t socket);
// Receives up to count bytes (clamped to the TransferBuffer) into the
// TransferBuffer; Read sets Transferred, Peek does not.
int32_t ReceiveInto(SocketRecord& r, int32_t socket, int32_t count);
int32_t PeekInto(int32_t socket, int32_t count);
// Sends the first count bytes of data (clamped to its length).
int32_t SendData(SocketRecord& r, int32_t socket, const std::string& data, int32_t count);
int32_t SendLine(SocketRecord& r, int32_t socket, const std::string& text);
// Receives a line byte by byte up to a line feed, the peer's close or an
// error; zero bytes are dropped. Sets Transferred to the length less one and
// yields the text without its last character.
std::string ReceiveLine(SocketRecord& r, int32_t socket);
int32_t ReadyCount(int32_t a, int32_t b);
int32_t IsReadable(int32_t socket);

std::string DottedAddress(uint32_t addressNet);
std::string LocalHostNameText();
std::string LocalAddressText();
// The peer's dotted address; empty when the socket has no peer.
std::string PeerAddressText(int32_t socket);

}  // namespace tailrun
