/*
 * Copies between the program's buffers and raw addresses after checking the pages on the raw side.
 * RangeAllows decides for the whole range before the first byte moves, so a refusal leaves the
 * destination unchanged.
 */
#include <windows.h>

#include <cstring>

#include "platform/memory_access.h"

namespace tailrun::platform {

namespace {
// Whether every page of the range is committed with the access asked for.
bool RangeAllows(uintptr_t start, size_t n, bool write) {
  if (n == 0) return true;
  // Refuses a range that wraps around the address space; its end would lie below its start and the
  // loop would check nothing.
  if (start + n < start) return false;
  uintptr_t p = start, end = start + n;
  while (p < end) {
    MEMORY_BASIC_INFORMATION mbi;
    if (VirtualQuery(reinterpret_cast<const void*>(p), &mbi, sizeof mbi) == 0) return false;
    // PAGE_GUARD is a modifier beside the base protection, so the access mask below would not
    // catch it.
    if (mbi.State != MEM_COMMIT || (mbi.Protect & (PAGE_GUARD | PAGE_NOACCESS))) return false;
    DWORD ok = write ? (PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY)
                     : (PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                        PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY);
    if (!(mbi.Protect & ok)) return false;
    // Continues after the run of like pages: from 0x12345, a region at 0x12000 of size 0x3000
    // leads to 0x15000.
    p = reinterpret_cast<uintptr_t>(mbi.BaseAddress) + mbi.RegionSize;
  }
  return true;
}
}  // namespace

bool CopyFromAddress(void* to, uintptr_t from, size_t n) {
  if (!RangeAllows(from, n, false)) return false;
  std::memcpy(to, reinterpret_cast<const void*>(from), n);
  return true;
}

bool CopyToAddress(uintptr_t to, const void* from, size_t n) {
  if (!RangeAllows(to, n, true)) return false;
  std::memmove(reinterpret_cast<void*>(to), from, n);
  return true;
}

uintptr_t ModuleInstance() { return reinterpret_cast<uintptr_t>(GetModuleHandleA(nullptr)); }

}  // namespace tailrun::platform
