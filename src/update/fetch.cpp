#include "update/fetch.h"

#include "atomicfile/atomic_file.h"
#include "update/digest.h"
#include "update/http_get.h"
#include "update/platform.h"

namespace quillet::update {

namespace {

constexpr mode_t kPackageMode = 0644;

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

Result<Fetched> Fetch(Deadline deadline, std::string_view url,
                      std::span<const std::string> trustedKeys, const Freshness& freshness,
                      const NetworkOptions& options) {
    if (!isHttpsAddress(url)) return fail("update URL must be HTTPS");
    const Result<HttpResponse> response = httpGet(url, deadline, kMaxManifestSize, options);
    if (!response) return std::unexpected(response.error());
    if (response->code != 200) return fail("update server returned " + response->status);

    Result<Manifest> manifest = Decode(response->body);
    if (!manifest) return std::unexpected(manifest.error());
    if (Status verified = VerifyKeySignatures(trustedKeys, *manifest); !verified) {
        return std::unexpected(verified.error());
    }
    if (Status fresh = CheckFresh(*manifest, freshness); !fresh) {
        return std::unexpected(fresh.error());
    }
    Result<update::Artifact> artifact = manifest->Artifact(kRunningOs, kRunningArch);
    if (!artifact) return std::unexpected(artifact.error());
    // Refused before it is offered, not after the user has chosen where to save it.
    if (!isHttpsAddress(artifact->URL)) return fail("artifact URL must be HTTPS");
    return Fetched{std::move(*manifest), std::move(*artifact)};
}

Status DownloadVerified(Deadline deadline, const update::Artifact& artifact,
                        std::string_view destination, const NetworkOptions& options) {
    if (!isHttpsAddress(artifact.URL)) return fail("artifact URL must be HTTPS");
    // One byte over the limit tells a package that is too large from one that fits; the
    // signed size is the limit where the manifest gives one.
    const uint64_t limit = artifact.Size.value_or(kMaxPackageSize);
    if (limit > kMaxPackageSize) return fail("update package is too large");

    // The bytes go to a file beside the destination as they arrive, hashed on the way, so
    // memory stays flat whatever the server sends; the file takes the destination's name
    // only when the hash matches.
    return atomicfile::WriteStreamed(
        destination, kPackageMode, [&](const atomicfile::PieceWriter& write) -> Status {
            Sha256Stream digest;
            uint64_t received = 0;
            Status written;
            const BodySink sink = [&](std::string_view piece) {
                digest.add(piece);
                received += piece.size();
                written = write(piece);
                return written.has_value();
            };
            const Result<HttpResponse> response =
                httpGet(artifact.URL, deadline, static_cast<size_t>(limit) + 1, options, sink);
            if (!written) return written;
            if (!response) return std::unexpected(response.error());
            if (response->code != 200) {
                return fail("download server returned " + response->status);
            }
            if (received > limit) {
                return fail(artifact.Size ? "update package is larger than its signed size"
                                          : "update package is too large");
            }
            if (artifact.Size && received < *artifact.Size) {
                return fail("update package is smaller than its signed size");
            }
            if (!equalIgnoringAsciiCase(digest.hex(), artifact.SHA256)) {
                return fail("downloaded update SHA-256 does not match signed manifest");
            }
            return {};
        });
}

}  // namespace quillet::update
