// A small library for the library-call tests: functions for every argument
// and result kind, in the standard (stdcall) and the C (cdecl) convention,
// one that writes into a record passed by address, one that calls a
// callback with 0 to 6 arguments and checks that the callback removed them,
// and some that fault.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#define EXPORT extern "C" __declspec(dllexport)

namespace {
char gText[512];
int gDelta = -1;
}  // namespace

// a*100 + b*10 + c: the order of the arguments on the stack.
EXPORT int __stdcall Order3(int a, int b, int c) { return a * 100 + b * 10 + c; }
EXPORT int __cdecl COrder3(int a, int b, int c) { return a * 100 + b * 10 + c; }
EXPORT int __stdcall Order2(int a, int b) { return a * 10 + b; }
EXPORT int __stdcall NoArguments() { return 42; }

// The sum of n integers after the count (C convention, variable count).
EXPORT int __cdecl CSum(int n, ...) {
  va_list ap;
  va_start(ap, n);
  int s = 0;
  for (int i = 0; i < n; ++i) s += va_arg(ap, int);
  va_end(ap);
  return s;
}

// Every numeric kind as the function sees it.
EXPORT const char* __stdcall DescribeKinds(unsigned char a, short b, int c, unsigned short d, int e, float f,
                                            double g) {
  std::snprintf(gText, sizeof gText, "u8=%u i16=%d i32=%d u16=%u l32=%d f32=%g f64=%g", a, b, c, d, e,
                static_cast<double>(f), g);
  return gText;
}

// The raw 32-bit stack slots of three arguments.
EXPORT const char* __stdcall RawSlots(unsigned a, unsigned b, unsigned c) {
  std::snprintf(gText, sizeof gText, "%08X %08X %08X", a, b, c);
  return gText;
}
EXPORT const char* __stdcall RawSlot(unsigned a) {
  std::snprintf(gText, sizeof gText, "%08X", a);
  return gText;
}

// Texts: what arrived, a null result, and a text at an address.
EXPORT const char* __stdcall Bracket(const char* s) {
  std::snprintf(gText, sizeof gText, "[%s]", s ? s : "(null)");
  return gText;
}
EXPORT const char* __stdcall Join3(const char* a, const char* b, const char* c) {
  std::snprintf(gText, sizeof gText, "%s|%s|%s", a, b, c);
  return gText;
}
EXPORT const char* __stdcall NullText() { return nullptr; }
EXPORT const char* __stdcall BadText() { return reinterpret_cast<const char*>(16); }
EXPORT const char* __stdcall TextAt(const char* p) { return p; }

// Writes "abc" over the first three characters of the text.
EXPORT void __stdcall WriteAbc(char* p, int) { std::memcpy(p, "abc", 3); }
EXPORT void __stdcall WriteAbc3(char* p, int, int) { std::memcpy(p, "abc", 3); }
// The same after calling back.
EXPORT void __stdcall WriteAbcAfter(char* p, int(__stdcall* f)()) {
  f();
  std::memcpy(p, "abc", 3);
}

// Results of every kind.
EXPORT int __stdcall Identity(int v) { return v; }
EXPORT double __stdcall HalfOf(double x) { return x / 2; }
EXPORT double __cdecl CHalfOf(double x) { return x / 2; }
EXPORT float __stdcall HalfOfSingle(float x) { return x / 2; }

// Fills a packed record: a 32-bit integer, a 16-bit integer, a double.
EXPORT void __stdcall FillRecord(unsigned char* p) {
  int i = 1234567;
  short s = -2;
  double d = 2.5;
  std::memcpy(p, &i, 4);
  std::memcpy(p + 4, &s, 2);
  std::memcpy(p + 6, &d, 8);
}

// Calls f with k arguments base, base + 1, ... in the standard convention
// and returns its result; LastStackDelta tells how many bytes of arguments
// the callback left on the stack (0 when it removed them).
EXPORT int __stdcall InvokeCallback(void* f, int k, int base) {
  int result, delta;
  __asm__ volatile(
      "movl %%esp, %%edi\n\t"
      "movl %%esi, %%ecx\n\t"
      "1:\n\t"
      "testl %%ecx, %%ecx\n\t"
      "jz 2f\n\t"
      "leal -1(%%edx,%%ecx), %%eax\n\t"
      "pushl %%eax\n\t"
      "decl %%ecx\n\t"
      "jmp 1b\n\t"
      "2:\n\t"
      "call *%%ebx\n\t"
      "movl %%edi, %%ecx\n\t"
      "subl %%esp, %%ecx\n\t"
      "movl %%edi, %%esp\n\t"
      : "=a"(result), "=c"(delta), "+d"(base)
      : "b"(f), "S"(k)
      : "edi", "memory", "cc");
  gDelta = delta;
  return result;
}
EXPORT int __stdcall LastStackDelta() { return gDelta; }

// Faults: a read through the pointer, a division, a callback and then a
// write through a null pointer.
EXPORT int __stdcall ReadThrough(volatile int* p) { return *p; }
EXPORT int __stdcall DivideInts(int a, int b) {
  volatile int d = b;
  return a / d;
}
EXPORT int __stdcall CallThenFault(int (__stdcall *f)()) {
  f();
  *static_cast<volatile int*>(nullptr) = 1;
  return 0;
}
