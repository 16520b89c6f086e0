// The socket layer over the host's BSD sockets: the line receive across
// partial sends, the polls that never wait, listening and connecting with
// address resolution (a port in use, a host that does not resolve), and the
// clamping of counts to the TransferBuffer and to the data.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "objects/socket_layer.h"
#include "objects/item_list.h"
#include "runtime/errors.h"

namespace tailrun::test {
namespace {

struct Pair {
  int a = -1, b = -1;
  Pair() {
    int fds[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    a = fds[0];
    b = fds[1];
  }
  ~Pair() {
    if (a >= 0) close(a);
    if (b >= 0) close(b);
  }
  void Send(const std::string& s) { ASSERT_EQ(send(b, s.data(), s.size(), 0), static_cast<ssize_t>(s.size())); }
  void CloseWriter() {
    close(b);
    b = -1;
  }
};

int LocalPort(int socket) {
  sockaddr_in in{};
  socklen_t size = sizeof in;
  getsockname(socket, reinterpret_cast<sockaddr*>(&in), &size);
  return ntohs(in.sin_port);
}

TEST(SocketLayer, ReadLineSplitsAtLineFeedsDropsZeroBytesAndKeepsCarriageReturns) {
  Pair p;
  SocketRecord r;
  p.Send("A");
  p.Send("B\nC");
  p.Send(std::string("\0D\n", 3));
  p.Send("x\r\nEF");
  EXPECT_EQ(ReceiveLine(r, p.a), "AB");
  EXPECT_EQ(r.transferred, 2);
  EXPECT_EQ(ReceiveLine(r, p.a), "CD");
  EXPECT_EQ(r.transferred, 2);
  EXPECT_EQ(ReceiveLine(r, p.a), "x\r");
  EXPECT_EQ(r.transferred, 2);
  p.CloseWriter();
  // A final unterminated line loses its last character; then the close.
  EXPECT_EQ(ReceiveLine(r, p.a), "E");
  EXPECT_EQ(r.transferred, 1);
  EXPECT_EQ(ReceiveLine(r, p.a), "");
  EXPECT_EQ(r.transferred, -1);
}

TEST(SocketLayer, PollsAnswerAtOnce) {
  Pair p, q;
  EXPECT_EQ(IsReadable(p.a), 0);
  EXPECT_EQ(ReadyCount(p.a, q.a), 0);
  p.Send("z");
  EXPECT_EQ(IsReadable(p.a), 1);
  EXPECT_EQ(ReadyCount(p.a, q.a), 1);
  EXPECT_EQ(ReadyCount(p.a, p.a), 1);  // the same socket counts once
  q.CloseWriter();                     // a closed peer reads as readable
  EXPECT_EQ(ReadyCount(p.a, q.a), 2);
  EXPECT_EQ(IsReadable(-7), -1);
}

TEST(SocketLayer, ReceivesAndSendsClampTheirCounts) {
  Pair p;
  SocketRecord r;
  p.Send("hello");
  EXPECT_EQ(PeekInto(p.a, 3), 3);
  EXPECT_EQ(std::memcmp(gTransferBuffer.data(), "hel", 3), 0);
  EXPECT_EQ(r.transferred, 0);                // a peek leaves Transferred
  EXPECT_EQ(ReceiveInto(r, p.a, 1 << 20), 5);  // one receive, clamped to the buffer
  EXPECT_EQ(r.transferred, 5);
  EXPECT_EQ(SendData(r, p.b, "abc", 99), 3);   // no more than the data
  EXPECT_EQ(r.transferred, 3);
  EXPECT_EQ(SendData(r, p.b, "abc", -4), 0);
  EXPECT_EQ(SendLine(r, p.b, "de"), 3);
  EXPECT_EQ(ReceiveInto(r, p.a, 100), 6);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(gTransferBuffer.data()), 6), "abcde\n");
  EXPECT_EQ(SendData(r, -3, "abc", 3), -1);
  EXPECT_EQ(r.transferred, -1);
}

TEST(SocketLayer, ListenConnectAcceptOverLoopback) {
  SocketRecord server, client;
  int32_t listener = ListenOn(server, 0, true);
  ASSERT_GE(listener, 0);
  EXPECT_EQ(server.handle, listener);
  int port = LocalPort(listener);

  // A second listen on the port in use fails; the statement form would not
  // have touched Handle anyway.
  SocketRecord other;
  EXPECT_EQ(ListenOn(other, port, true), -1);
  EXPECT_EQ(other.handle, -1);
  EXPECT_EQ(ListenOn(other, port, false), -1);

  EXPECT_EQ(IsReadable(listener), 0);
  int32_t c = ConnectTo(client, "localhost", port, true);
  ASSERT_GE(c, 0);
  EXPECT_EQ(client.handle, c);
  EXPECT_EQ(IsReadable(listener), 1);  // a connection waits
  int32_t s = AcceptOn(listener);
  ASSERT_GE(s, 0);
  EXPECT_EQ(PeerAddressText(s), "127.0.0.1");
  EXPECT_EQ(SendLine(client, c, "ping"), 5);
  EXPECT_EQ(ReceiveLine(server, s), "ping");

  // The statement form listens on a port of its own but leaves Handle.
  SocketRecord quiet;
  quiet.handle = 1234;
  int32_t q = ListenOn(quiet, 0, false);
  EXPECT_GE(q, 0);
  EXPECT_EQ(quiet.handle, 1234);

  EXPECT_EQ(PeerAddressText(listener), "");
  for (int32_t h : {c, s, listener, q}) EXPECT_EQ(CloseSocket(h), 0);
}

TEST(SocketLayer, ConnectFailures) {
  SocketRecord r;
  r.handle = 77;
  // A name that neither is an address nor resolves connects nowhere.
  EXPECT_EQ(ConnectTo(r, "no-such-host.invalid", 80, false), -1);
  EXPECT_EQ(r.handle, -1);
  // A refused connection keeps the socket in Handle.
  SocketRecord probe;
  int32_t l = ListenOn(probe, 0, true);
  int port = LocalPort(l);
  CloseSocket(l);
  EXPECT_EQ(ConnectTo(r, "127.0.0.1", port, true), -1);
  EXPECT_GE(r.handle, 0);
  CloseSocket(r.handle);
  EXPECT_EQ(gSocketLayer.address.family, 2);
  EXPECT_EQ(ntohs(gSocketLayer.address.portNet), port);
  EXPECT_EQ(gSocketLayer.address.addressNet, htonl(0x7F000001));
}

// The forms' window finder is asked only by the function form of Connect,
// only above message 1024, and for the record's NotifyForm.
int gAskedForm = -2;
uintptr_t FindWindowOfForm(int32_t form) {
  gAskedForm = form;
  return 0;
}

TEST(SocketLayer, NotificationIsAskedForByTheFunctionFormOnly) {
  SocketRecord server;
  int32_t l = ListenOn(server, 0, true);
  int port = LocalPort(l);
  SetFormWindowFinder(FindWindowOfForm);
  struct Case {
    const char* what;
    int32_t message;
    bool functionForm;
    int asked;
  } cases[] = {
      {"function form above 1024", 1025, true, 7},
      {"statement form", 2000, false, -2},
      {"message 1024", 1024, true, -2},
  };
  for (const Case& c : cases) {
    gAskedForm = -2;
    SocketRecord r;
    r.notifyMessage = c.message;
    r.notifyForm = 7;
    int32_t s = ConnectTo(r, "127.0.0.1", port, c.functionForm);
    EXPECT_GE(s, 0) << c.what;  // no window: the socket stays blocking and connects
    EXPECT_EQ(gAskedForm, c.asked) << c.what;
    CloseSocket(AcceptOn(l));
    CloseSocket(s);
  }
  SetFormWindowFinder(nullptr);
  CloseSocket(l);
}

TEST(SocketLayer, AddressTexts) {
  EXPECT_EQ(DottedAddress(htonl(0xC0A80102)), "192.168.1.2");
  EXPECT_FALSE(LocalHostNameText().empty());
  std::string local = LocalAddressText();
  int dots = 0;
  for (char ch : local) dots += ch == '.';
  EXPECT_EQ(dots, 3);
}

TEST(SocketLayer, TableHoldsDeclaredRecordsOnly) {
  gSocketLayer.Reset();
  EXPECT_THROW(SocketRecordAt(3), RuntimeError);
  DeclareSocket(3);
  SocketRecord& r = SocketRecordAt(3);
  EXPECT_EQ(r.family, 2);
  EXPECT_EQ(r.socketType, 1);
  EXPECT_EQ(r.notifyEvents, 16);
  r.family = 9;
  DeclareSocket(3);  // a repeated declaration replaces the record
  EXPECT_EQ(SocketRecordAt(3).family, 2);
  EXPECT_THROW(DeclareSocket(51), RuntimeError);
  EXPECT_THROW(SocketRecordAt(-1), RuntimeError);
  gSocketLayer.Reset();
}

}  // namespace
}  // namespace tailrun::test
