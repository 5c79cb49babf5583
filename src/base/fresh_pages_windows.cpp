#include "base/fresh_pages.h"

namespace quillet {

// Windows has no call that commits zeroed pages ahead of their first write (PrefetchVirtualMemory
// only reads in pages that have a backing file), so the writes fault them in.
void populateForWriting(std::span<char>) {}

}  // namespace quillet
