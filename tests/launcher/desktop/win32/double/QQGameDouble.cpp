// A stand-in for the platform's message library, for the bridge's tests:
// its factory makes client objects with the six operations the launcher
// uses, each call is written to a report, and every packet is checked.

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

// The launcher's event handler (implemented there only, so visible here).
class EventHandler {
 public:
  virtual void OnEvent1(unsigned) = 0;
  virtual void OnEvent2(unsigned, unsigned) = 0;
  virtual void OnEvent3(unsigned) = 0;
  virtual void OnEvent4(unsigned, unsigned, unsigned) = 0;
};

namespace {

std::string sReport;
int sReady = 1;
unsigned sSendResult = 0;
int sRefuse = 0;

void Note(const std::string& line) { sReport += line + "\n"; }

bool IsWholeUtf8(const unsigned char* text, unsigned length) {
  unsigned i = 0;
  while (i < length) {
    unsigned char c = text[i];
    unsigned follow = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
    if (follow == 9 || i + follow >= length + (follow == 0 ? 1 : 0)) return false;
    for (unsigned k = 1; k <= follow; ++k) {
      if ((text[i + k] & 0xC0) != 0x80) return false;
    }
    i += follow + 1;
  }
  return true;
}

unsigned Dword(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | unsigned(p[3]) << 24; }
unsigned Word(const unsigned char* p) { return p[0] | p[1] << 8; }

// Checks a packet and writes what it holds, or why it is malformed.
void CheckPacket(unsigned length, const unsigned char* p) {
  const unsigned area = 65540;
  unsigned type = Dword(p);
  unsigned payload = Dword(p + 4);
  unsigned l1 = Word(p + 16);
  if (l1 > 63) return Note("send bad: first text longer than 63 bytes");
  unsigned l2 = Word(p + 18 + l1);
  if (l2 > 2047) return Note("send bad: second text longer than 2047 bytes");
  if (type != 3) return Note("send bad: type " + std::to_string(type));
  if (payload != l1 + l2 + 12) return Note("send bad: payload length " + std::to_string(payload));
  if (length != 2 * payload + 8) return Note("send bad: packet length " + std::to_string(length));
  if (!IsWholeUtf8(p + 18, l1) || !IsWholeUtf8(p + 20 + l1, l2)) return Note("send bad: broken UTF-8");
  for (unsigned i = 20 + l1 + l2; i < 4 + area; ++i) {
    if (p[i] != 0) return Note("send bad: byte " + std::to_string(i) + " not zero");
  }
  Note("send " + std::to_string(Dword(p + 12)) + " " + std::to_string(Dword(p + 8)) + " " + std::to_string(l1) +
       " " + std::to_string(l2) + " [" + std::string(reinterpret_cast<const char*>(p + 18), l1) + "] [" +
       std::string(reinterpret_cast<const char*>(p + 20 + l1), l2) + "]");
}

class Client {
 public:
  virtual int Start() {
    Note("start");
    return 1;
  }
  virtual int Connect(const char* text) {
    Note(std::string("connect [") + text + "]");
    return 0;
  }
  virtual int Reserved() {
    Note("reserved");
    return 0;
  }
  virtual int IsReady() { return sReady; }
  virtual unsigned Send(unsigned length, void* data) {
    CheckPacket(length, static_cast<const unsigned char*>(data));
    return sSendResult;
  }
  virtual int SetHandler(EventHandler* handler) {
    Note("handler");
    // The launcher's operations take their arguments off the stack themselves.
    handler->OnEvent1(1);
    handler->OnEvent2(1, 2);
    handler->OnEvent3(3);
    handler->OnEvent4(1, 2, 3);
    return 0;
  }
};

}  // namespace

extern "C" {

void* CreateClientProcMsgObject() {
  if (sRefuse) return nullptr;
  Note("created");
  return new Client;
}

// For the tests: the report so far (then emptied), and the answers to give.
int OrvexDoubleReport(char* out, int size) {
  int n = std::snprintf(out, size, "%s", sReport.c_str());
  sReport.clear();
  return n;
}
void OrvexDoubleSetReady(int ready) { sReady = ready; }
void OrvexDoubleSetSendResult(unsigned result) { sSendResult = result; }
void OrvexDoubleRefuseCreate(int refuse) { sRefuse = refuse; }

}
