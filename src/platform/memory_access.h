// Copies to and from raw addresses that a program hands over (memory-stream
// transfers to and from library memory). A range that is not mapped
// readable (or writable) is refused and nothing is copied.
#pragma once
#include <cstddef>
#include <cstdint>

namespace tailrun::platform {

bool CopyFromAddress(void* to, uintptr_t from, size_t n);
bool CopyToAddress(uintptr_t to, const void* from, size_t n);
// The module instance handle of the running executable (0 on hosts
// without one).
uintptr_t ModuleInstance();

}  // namespace tailrun::platform
