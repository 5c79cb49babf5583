// quillet-release: makes the update signing key and signs and checks update manifests.
#include <iostream>
#include <map>
#include <span>
#include <string_view>

#include "release/commands.h"
#include "update/platform.h"

namespace {

constexpr std::string_view kUsage =
    "usage: quillet-release keygen KEYFILE\n"
    "       quillet-release sign MANIFEST --key KEYFILE\n"
    "       quillet-release verify MANIFEST --public KEYTEXT [--platform OS/ARCH]\n";

int usage() {
    std::cerr << kUsage;
    return 2;
}

// "--name value" pairs; false when an argument is not such a pair or a name repeats.
bool readOptions(std::span<char*> args, std::map<std::string_view, std::string_view>& options) {
    if (args.size() % 2 != 0) return false;
    for (size_t i = 0; i < args.size(); i += 2) {
        const std::string_view name = args[i];
        if (!name.starts_with("--") || !options.emplace(name, args[i + 1]).second) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quillet;
    const std::span<char*> args(argv + 1, static_cast<size_t>(argc > 0 ? argc - 1 : 0));
    std::map<std::string_view, std::string_view> options;
    if (args.size() < 2 || !readOptions(args.subspan(2), options)) return usage();
    const std::string_view command = args[0];
    const std::string_view target = args[1];
    auto has = [&](std::initializer_list<std::string_view> names) {
        for (std::string_view name : names) {
            if (!options.contains(name)) return false;
        }
        return true;
    };

    if (command == "keygen" && options.empty()) {
        return release::keygen(target, std::cout, std::cerr);
    }
    if (command == "sign" && options.size() == 1 && has({"--key"})) {
        return release::signManifest(target, options["--key"], std::cout, std::cerr);
    }
    if (command == "verify" && has({"--public"}) &&
        options.size() == (options.contains("--platform") ? 2u : 1u)) {
        std::string_view os = update::kRunningOs;
        std::string_view arch = update::kRunningArch;
        if (options.contains("--platform")) {
            const std::string_view platform = options["--platform"];
            const size_t slash = platform.find('/');
            if (slash == std::string_view::npos) return usage();
            os = platform.substr(0, slash);
            arch = platform.substr(slash + 1);
        }
        return release::verifyManifest(target, options["--public"], os, arch, std::cout, std::cerr);
    }
    return usage();
}
