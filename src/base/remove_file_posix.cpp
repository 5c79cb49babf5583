/*
 * unlink removes the name itself and leaves errno as it set it.
 */
#include <unistd.h>

#include "base/remove_file.h"

namespace quillet {

bool removeFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

}  // namespace quillet
