#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace quillet::test {

// Sets or unsets an environment variable for the lifetime of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        set(name, value);
    }
    ~ScopedEnv() { set(name_, previous_ ? previous_->c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    static void set(const char* name, const char* value) {
#ifdef _WIN32
        // An empty value removes the variable on Windows.
        ::_putenv_s(name, value != nullptr ? value : "");
#else
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
#endif
    }

    const char* name_;
    std::optional<std::string> previous_;
};

}  // namespace quillet::test
