// quillet-release: makes the update signing key and signs and checks update manifests.
#include <algorithm>
#include <charconv>
#include <iostream>
#include <map>
#include <optional>
#include <span>
#include <string_view>

#include "release/commands.h"
#include "update/platform.h"

namespace {

constexpr std::string_view kUsage =
    "usage: quillet-release keygen KEYFILE\n"
    "       quillet-release sign MANIFEST --key KEYFILE [--key KEYFILE...] [--expires-in DAYS]\n"
    "                            [--package OS/ARCH=FILE...]\n"
    "       quillet-release verify MANIFEST --public KEYTEXT[,KEYTEXT...] [--platform OS/ARCH]\n";

// Exit code 2 marks a bad command line, apart from the 0 and 1 that the sub-commands return.
int usage() {
    std::cerr << kUsage;
    return 2;
}

// "--name value" pairs; false when an argument is not such a pair or a name other than
// --key and --package repeats.
bool readOptions(std::span<char*> args,
                 std::multimap<std::string_view, std::string_view>& options) {
    // An odd count means the last name has no value. Rejecting it here keeps `args[i + 1]` in
    // range.
    if (args.size() % 2 != 0) return false;
    for (size_t i = 0; i < args.size(); i += 2) {
        const std::string_view name = args[i];
        if (!name.starts_with("--")) return false;
        // Only names are checked. A value that starts with "--" is still taken as a value, so
        // `--key --package` gives a key file named "--package".
        if (options.contains(name) && name != "--key" && name != "--package") return false;
        options.emplace(name, args[i + 1]);
    }
    return true;
}

// The whole text must be a decimal `int`. "30d" stops at 'd', and empty text or a value outside
// the `int` range also gives `nullopt`.
std::optional<int> readDays(std::string_view text) {
    int days = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), days);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return days;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quillet;
    // The span skips the program name. If `argc` is 0, the span is empty.
    const std::span<char*> args(argv + 1, static_cast<size_t>(argc > 0 ? argc - 1 : 0));
    std::multimap<std::string_view, std::string_view> options;
    // The size check runs first, so `subspan(2)` never starts past the end of a shorter span.
    if (args.size() < 2 || !readOptions(args.subspan(2), options)) return usage();
    const std::string_view command = args[0];
    const std::string_view target = args[1];
    auto has = [&](std::initializer_list<std::string_view> names) {
        for (std::string_view name : names) {
            if (!options.contains(name)) return false;
        }
        return true;
    };
    auto only = [&](std::initializer_list<std::string_view> names) {
        for (const auto& [name, value] : options) {
            if (std::ranges::find(names, name) == names.end()) return false;
        }
        return true;
    };
    // `value` dereferences `find` without a check, so each caller first makes sure the name is
    // present.
    auto value = [&](std::string_view name) { return options.find(name)->second; };

    if (command == "keygen" && options.empty()) {
        return release::keygen(target, std::cout, std::cerr);
    }
    // `has` needs at least one `--key`. `only` refuses any other name, such as `--public`.
    if (command == "sign" && has({"--key"}) && only({"--key", "--expires-in", "--package"})) {
        release::SignOptions sign;
        // `equal_range` in a multimap keeps equal names in the order they were inserted. The first
        // `--key` on the command line therefore becomes `keyFiles[0]`, the key that makes the
        // `signature` line.
        for (auto [at, end] = options.equal_range("--key"); at != end; ++at)
            sign.keyFiles.emplace_back(at->second);
        if (options.contains("--expires-in")) {
            const std::optional<int> days = readDays(value("--expires-in"));
            if (!days) return usage();
            sign.expiresInDays = *days;
        }
        for (auto [at, end] = options.equal_range("--package"); at != end; ++at) {
            const std::string_view package = at->second;
            // Only the first '=' splits the value, so the file path may hold '=' itself. For
            // example, "linux/amd64=out/a=b.tar" gives "linux/amd64" and "out/a=b.tar".
            const size_t equals = package.find('=');
            if (equals == std::string_view::npos ||
                package.substr(0, equals).find('/') == std::string_view::npos) {
                return usage();
            }
            sign.packages.emplace_back(package.substr(0, equals), package.substr(equals + 1));
        }
        return release::signManifest(target, sign, std::cout, std::cerr);
    }
    if (command == "verify" && has({"--public"}) && only({"--public", "--platform"})) {
        // Without `--platform`, the package for the platform this tool was built for is checked.
        std::string_view os = update::kRunningOs;
        std::string_view arch = update::kRunningArch;
        if (options.contains("--platform")) {
            const std::string_view platform = value("--platform");
            // The value is split at the first '/', so "linux/arm/v7" gives os "linux" and arch
            // "arm/v7". Empty parts are not refused.
            const size_t slash = platform.find('/');
            if (slash == std::string_view::npos) return usage();
            os = platform.substr(0, slash);
            arch = platform.substr(slash + 1);
        }
        return release::verifyManifest(target, value("--public"), os, arch, std::cout, std::cerr);
    }
    return usage();
}
