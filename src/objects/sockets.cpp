// Socket objects (type 52): the writer and reader rows of sockets.def over
// the socket layer. Operands are read first and the record looked up after
// them, since an operand may run program code that declares the socket
// again.
#include <string>

#include "expr/evaluator.h"
#include "objects/item_list.h"
#include "objects/object_model.h"
#include "objects/socket_layer.h"

namespace tailrun {

namespace {
// Maps the program's socket selectors to operations of the socket layer, in two groups: write
// handlers drop an operation's result, and read handlers push it on the evaluator. Both forms of
// an operation call the same layer function; listen and connect take a flag that tells the
// function form from the statement form. Settings and the Transferred count live in the object's
// SocketRecord, while received bytes pass through gTransferBuffer, which the sockets share, so a
// read copies them out before another receive can overwrite them.
void DeclareSocketHook(int16_t id) { DeclareSocket(id); }
void ResetSockets() { gSocketLayer.Reset(); }

// A field of the socket's record: written rounded (the operand first), or read.
void WriteField(const SelectorCall& c, int32_t SocketRecord::*field) {
  int32_t v = ArgRounded();
  SocketRecordAt(c.index).*field = v;
}
void ReadField(const SelectorCall& c, Eval& e, int32_t SocketRecord::*field) {
  e.PushNum(SocketRecordAt(c.index).*field);
}

// The received bytes in the TransferBuffer as a text (none for an error).
void PushReceived(Eval& e, int32_t got) {
  // The length comes from the byte count, so zero bytes inside the data are kept. The test matters
  // for -1, which would become a huge size when cast to size_t.
  e.PushStr(reinterpret_cast<const char*>(gTransferBuffer.data()), got > 0 ? static_cast<size_t>(got) : 0);
}
}  // namespace

extern const ObjectFamilyHooks kSocketHooks{.declare = DeclareSocketHook, .reset = ResetSockets};

// ---- statements ----

void SockWriteListen(const SelectorCall& c) {
  int32_t port = ArgRounded();
  ListenOn(SocketRecordAt(c.index), port, false);
}

void SockWriteClose(const SelectorCall& c) {
  SkipSeparator();
  int32_t s = ArgRounded();
  SkipSeparator();
  // Called for its check alone: an undeclared object stops with a runtime error before the socket
  // is touched. The other handlers that ignore the returned record do the same.
  SocketRecordAt(c.index);
  CloseSocket(s);
}

void SockWriteSocketType(const SelectorCall& c) { WriteField(c, &SocketRecord::socketType); }
void SockWriteProtocol(const SelectorCall& c) { WriteField(c, &SocketRecord::protocol); }
void SockWriteFamily(const SelectorCall& c) { WriteField(c, &SocketRecord::family); }
void SockWriteNotifyMessage(const SelectorCall& c) { WriteField(c, &SocketRecord::notifyMessage); }
void SockWriteNotifyEvents(const SelectorCall& c) { WriteField(c, &SocketRecord::notifyEvents); }

void SockWriteAccept(const SelectorCall& c) {
  int32_t s = ArgRounded();
  SocketRecordAt(c.index);
  AcceptOn(s);
}

void SockWriteRead(const SelectorCall& c) {
  int32_t s = ArgRounded();
  int32_t n = ArgRounded();
  // The count goes to Transferred and the bytes stay in the TransferBuffer, where the program can
  // pick them up.
  ReceiveInto(SocketRecordAt(c.index), s, n);
}

void SockWriteWrite(const SelectorCall& c) {
  SkipSeparator();
  int32_t s = ArgRounded();
  SkipSeparator();
  std::string data = ArgText();
  SkipSeparator();
  int32_t n = ArgRounded();
  SkipSeparator();
  // A count above the text's length is cut by SendData, so 10 with a text of 4 bytes sends 4.
  SendData(SocketRecordAt(c.index), s, data, n);
}

void SockWriteConnect(const SelectorCall& c) {
  std::string host = ArgText();
  int32_t port = ArgRounded();
  ConnectTo(SocketRecordAt(c.index), host, port, false);
}

void SockWriteReadLine(const SelectorCall& c) {
  int32_t s = ArgRounded();
  // The text is dropped, but the line is still consumed from the socket and Transferred is
  // updated.
  ReceiveLine(SocketRecordAt(c.index), s);
}

void SockWriteWriteLine(const SelectorCall& c) {
  int32_t s = ArgRounded();
  std::string text = ArgText();
  SendLine(SocketRecordAt(c.index), s, text);
}

void SockWritePeek(const SelectorCall& c) {
  int32_t s = ArgRounded();
  int32_t n = ArgRounded();
  SocketRecordAt(c.index);
  PeekInto(s, n);
}

void SockWriteNotifyForm(const SelectorCall& c) {
  ObjectRef form = ReadObjectOperand();
  // Only the index is stored, as notification looks up the form's window by index.
  SocketRecordAt(c.index).notifyForm = form.index;
}

// ---- reads ----

void SockReadListen(const SelectorCall& c, Eval& e) {
  int32_t port = ArgRounded();
  e.PushNum(ListenOn(SocketRecordAt(c.index), port, true));
}

void SockReadSocketType(const SelectorCall& c, Eval& e) { ReadField(c, e, &SocketRecord::socketType); }
void SockReadProtocol(const SelectorCall& c, Eval& e) { ReadField(c, e, &SocketRecord::protocol); }
void SockReadTransferred(const SelectorCall& c, Eval& e) { ReadField(c, e, &SocketRecord::transferred); }
void SockReadFamily(const SelectorCall& c, Eval& e) { ReadField(c, e, &SocketRecord::family); }
void SockReadHandle(const SelectorCall& c, Eval& e) { ReadField(c, e, &SocketRecord::handle); }
void SockReadNotifyMessage(const SelectorCall& c, Eval& e) { ReadField(c, e, &SocketRecord::notifyMessage); }
void SockReadNotifyEvents(const SelectorCall& c, Eval& e) { ReadField(c, e, &SocketRecord::notifyEvents); }

void SockReadReadyCount(const SelectorCall& c, Eval& e) {
  int32_t a = ArgRounded();
  int32_t b = ArgRounded();
  SocketRecordAt(c.index);
  e.PushNum(ReadyCount(a, b));
}

void SockReadIsReadable(const SelectorCall& c, Eval& e) {
  int32_t s = ArgRounded();
  SocketRecordAt(c.index);
  e.PushNum(IsReadable(s));
}

void SockReadAccept(const SelectorCall& c, Eval& e) {
  int32_t s = ArgRounded();
  SocketRecordAt(c.index);
  e.PushNum(AcceptOn(s));
}

void SockReadRead(const SelectorCall& c, Eval& e) {
  int32_t s = ArgRounded();
  int32_t n = ArgRounded();
  // The receive finishes before PushReceived runs, since an argument is evaluated before the call;
  // the buffer then holds this read's bytes.
  PushReceived(e, ReceiveInto(SocketRecordAt(c.index), s, n));
}

void SockReadConnect(const SelectorCall& c, Eval& e) {
  std::string host = ArgText();
  int32_t port = ArgRounded();
  // After a failed connection the result is -1 but Handle still holds the socket, so the program
  // can close it from there.
  e.PushNum(ConnectTo(SocketRecordAt(c.index), host, port, true));
}

void SockReadReadLine(const SelectorCall& c, Eval& e) {
  int32_t s = ArgRounded();
  e.PushStr(ReceiveLine(SocketRecordAt(c.index), s));
}

void SockReadWriteLine(const SelectorCall& c, Eval& e) {
  int32_t s = ArgRounded();
  std::string text = ArgText();
  e.PushNum(SendLine(SocketRecordAt(c.index), s, text));
}

void SockReadLocalHostName(const SelectorCall& c, Eval& e) {
  SocketRecordAt(c.index);
  e.PushStr(LocalHostNameText());
}

void SockReadPeerAddress(const SelectorCall& c, Eval& e) {
  int32_t s = ArgRounded();
  SocketRecordAt(c.index);
  e.PushStr(PeerAddressText(s));
}

void SockReadLocalAddress(const SelectorCall& c, Eval& e) {
  SocketRecordAt(c.index);
  e.PushStr(LocalAddressText());
}

void SockReadPeek(const SelectorCall& c, Eval& e) {
  int32_t s = ArgRounded();
  int32_t n = ArgRounded();
  SocketRecordAt(c.index);
  // PeekInto gets no record, which is why Transferred keeps the value of the last real transfer.
  int32_t got = PeekInto(s, n);
  // The peeked bytes up to the first zero byte.
  const char* p = reinterpret_cast<const char*>(gTransferBuffer.data());
  // With 6 bytes peeked and a zero as the third, the loop stops at 2 and two characters are
  // pushed; SockReadRead would push all 6. The size is tested first, so old bytes behind the
  // received ones are not looked at.
  size_t size = got > 0 ? static_cast<size_t>(got) : 0, text = 0;
  while (text < size && p[text] != 0) ++text;
  e.PushStr(p, text);
}

}  // namespace tailrun
