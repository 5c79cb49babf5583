/*
 * Builds an Error for a failed system call from the operation, its path or paths and
 * systemReason's wording, keeping the errno as osCode.
 */
#include "base/error.h"

namespace quillet {

Error osError(std::string_view operation, std::string_view path, int errorNumber) {
    std::string message;
    message.append(operation).append(" ").append(path).append(": ").append(
        systemReason(errorNumber));
    return Error{std::move(message), errorNumber};
}

Error osError(std::string_view operation, std::string_view from, std::string_view to,
              int errorNumber) {
    std::string message;
    // The two paths are joined by a single space, unquoted.
    message.append(operation).append(" ").append(from).append(" ").append(to);
    message.append(": ").append(systemReason(errorNumber));
    return Error{std::move(message), errorNumber};
}

}  // namespace quillet
