#include <sys/uio.h>
#include <unistd.h>

#include "platform/memory_access.h"

namespace tailrun::platform {

// The kernel checks the mapping and its protection and fails the whole copy
// with EFAULT rather than touching a page the process may not access.
bool CopyFromAddress(void* to, uintptr_t from, size_t n) {
  if (n == 0) return true;
  iovec local{to, n}, remote{reinterpret_cast<void*>(from), n};
  return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(n);
}

bool CopyToAddress(uintptr_t to, const void* from, size_t n) {
  if (n == 0) return true;
  iovec local{const_cast<void*>(from), n}, remote{reinterpret_cast<void*>(to), n};
  return process_vm_writev(getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(n);
}

uintptr_t ModuleInstance() { return 0; }

}  // namespace tailrun::platform
