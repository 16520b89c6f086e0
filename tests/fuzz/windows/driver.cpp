// The Windows fuzz driver: one process under Wine that runs image after
// image on a fresh runtime state. The bridge (fuzz_windows.cpp, a libFuzzer
// target of the host) writes each input to standard input as its length
// (4 bytes, little-endian) and its bytes; the driver answers on standard
// output with the ending, the edges the input reached and a text. The
// program's own standard channels are the null device; the driver's own
// standard error gets the figures of where its time goes (timing.cpp).
//
// Nothing waits for a user (no_user.cpp).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#include "driver.h"
#include "platform/platform.h"
#include "runtime/startup.h"
#include "toolkit/forms.h"

namespace tailrun::winfuzz {

namespace {

HANDLE gAnswers = INVALID_HANDLE_VALUE;

bool WriteAll(const void* data, DWORD size) {
  auto* p = static_cast<const char*>(data);
  while (size > 0) {
    DWORD written = 0;
    if (!WriteFile(gAnswers, p, size, &written, nullptr) || written == 0) return false;
    p += written;
    size -= written;
  }
  return true;
}

bool ReadAll(HANDLE from, void* data, DWORD size) {
  auto* p = static_cast<char*>(data);
  while (size > 0) {
    DWORD got = 0;
    if (!ReadFile(from, p, size, &got, nullptr) || got == 0) return false;
    p += got;
    size -= got;
  }
  return true;
}

// ---- Faults ----------------------------------------------------------------

LONG WINAPI ReportException(EXCEPTION_POINTERS* info) {
  static char text[160];
  std::snprintf(text, sizeof text, "structured exception 0x%08lX at 0x%08lX",
                static_cast<unsigned long>(info->ExceptionRecord->ExceptionCode),
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(info->ExceptionRecord->ExceptionAddress)));
  SendAnswer(Ending::Fault, text);
  ExitProcess(3);
}

void ReportEscapingError() {
  std::string text = "a C++ error escaped";
  try {
    if (std::exception_ptr e = std::current_exception()) std::rethrow_exception(e);
  } catch (const std::exception& e) {
    text += std::string(": ") + e.what();
  } catch (...) {
  }
  SendAnswer(Ending::Fault, text.c_str());
  ExitProcess(3);
}

// ---- One input -------------------------------------------------------------

void RunOne(void* image) {
  try {
    RunImage(std::move(*static_cast<std::vector<uint8_t>*>(image)));
  } catch (...) {
    ReportEscapingError();
  }
}

}  // namespace

void SendAnswer(Ending ending, const char* text) {
  static uint32_t packed[kCounterCount];
  uint32_t n = 0;
  for (uint32_t i = 1; i < kCounterCount; ++i)
    if (gCounters[i]) packed[n++] = i | uint32_t(gCounters[i]) << 16;
  uint32_t head[2] = {static_cast<uint32_t>(ending), n};
  auto length = static_cast<uint32_t>(std::strlen(text));
  WriteAll(head, sizeof head) && WriteAll(packed, n * 4) && WriteAll(&length, 4) && WriteAll(text, length);
}

}  // namespace tailrun::winfuzz

int main() {
  using namespace tailrun::winfuzz;
  HANDLE inputs = GetStdHandle(STD_INPUT_HANDLE);
  gAnswers = GetStdHandle(STD_OUTPUT_HANDLE);
  StartTiming(GetStdHandle(STD_ERROR_HANDLE));
  HANDLE nul = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
  SetStdHandle(STD_INPUT_HANDLE, nul);
  SetStdHandle(STD_OUTPUT_HANDLE, nul);
  SetStdHandle(STD_ERROR_HANDLE, nul);
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  SetUnhandledExceptionFilter(ReportException);
  std::set_terminate(ReportEscapingError);
  KeepUsersOut();
  NumberCallSites();

  std::vector<uint8_t> image;
  for (;;) {
    EnterPhase(Phase::Wait);
    uint32_t size = 0;
    if (!ReadAll(inputs, &size, 4)) return 0;
    image.resize(size);
    if (size && !ReadAll(inputs, image.data(), size)) return 0;
    EnterPhase(Phase::Run);
    std::memset(gCounters, 0, sizeof gCounters);
    tailrun::Application().Terminated = false;
    BeginInput();
    InputStarts();
    tailrun::platform::RunOnLargeStack(RunOne, &image, 0);
    InputEnds();
    EnterPhase(Phase::Answer);
    SendAnswer(Ending::Finished, "");
    InputTimed();
  }
}
