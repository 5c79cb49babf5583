#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

#include "base/fresh_pages.h"

namespace quillet {

void populateForWriting(std::span<char> bytes) {
#if defined(MADV_POPULATE_WRITE)
    // Linux 5.14 and later fault the pages in as a write would, without writing to them;
    // pages already there are left as they are (madvise(2)). Older kernels fail with EINVAL,
    // and then the writes fault the pages in as before.
    const auto pageSize = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<uintptr_t>(bytes.data());
    const uintptr_t first = (start + pageSize - 1) & ~(pageSize - 1);
    const uintptr_t end = (start + bytes.size()) & ~(pageSize - 1);
    if (first < end) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
    (void)bytes;
#endif
}

}  // namespace quillet
