#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace quillet {

// A failure as a value: one line of text, shown to the user as it stands.
struct Error {
    std::string message;
    int osCode = 0;  // errno of an operating-system error, 0 for the program's own

    bool operator==(const Error&) const = default;
};

template <typename T>
using Result = std::expected<T, Error>;

// For operations that have no value to return.
using Status = std::expected<void, Error>;

inline std::unexpected<Error> fail(std::string message) {
    return std::unexpected(Error{std::move(message)});
}

// An operating-system error in the platform's wording: "open /a/b: Permission denied".
Error osError(std::string_view operation, std::string_view path, int errorNumber);

// The platform's wording of an errno value alone: "Permission denied".
std::string systemReason(int errorNumber);

// Same, for operations on two paths: "rename /a/x /a/y: Is a directory".
Error osError(std::string_view operation, std::string_view from, std::string_view to,
              int errorNumber);

}  // namespace quillet
