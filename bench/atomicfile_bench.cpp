// The atomic writer against the plain sequence it is built from, on 100 MiB.
#include <cstdio>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "atomicfile/atomic_file.h"
#include "support/ratio_reporter.h"
#include "support/sample_text.h"

namespace quillet::bench {
namespace {

// Builds the 100 MiB sample once, on the first call, and returns the same string afterwards, so
// both benchmarks write identical bytes.
const std::string& data() {
    static const std::string sample = sampleText(100 * kMiB);
    return sample;
}

// A scratch folder beside the build, on the same disk as real documents would be.
const std::string& folder() {
    static const std::string path = [] {
        std::string pattern = (std::filesystem::current_path() / "quillet-bench-XXXXXX").string();
        // mkdtemp fills in the six X characters in place, which is why it gets pattern.data();
        // without a folder there is nothing to write into, so the run stops.
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        return pattern;
    }();
    return path;
}

void atomicWrite(benchmark::State& state) {
    const std::string path = folder() + "/document.txt";
    for (auto _ : state) {
        // A failed write marks the run as errored instead of reporting a time for it.
        if (!atomicfile::Write(path, data(), 0644)) state.SkipWithError("write failed");
    }
}
// Each sample is one whole 100 MiB write in wall-clock time, so the waits in fsync count; five
// repetitions give five samples.
BENCHMARK(atomicWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->Iterations(1);

// The same steps without the library: write, fsync, close, rename, folder fsync.
void plainSequence(benchmark::State& state) {
    const std::string temporary = folder() + "/plain.tmp";
    const std::string path = folder() + "/plain.txt";
    for (auto _ : state) {
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        size_t done = 0;
        while (done < data().size()) {
            const ssize_t written = ::write(fd, data().data() + done, data().size() - done);
            // Stops on an error or a write of zero bytes, so the loop cannot spin forever.
            if (written <= 0) break;
            done += static_cast<size_t>(written);
        }
        ::fsync(fd);
        ::close(fd);
        ::rename(temporary.c_str(), path.c_str());
        // The rename changes the folder's entries, so the folder itself is flushed to make the new
        // name durable.
        const int dir = ::open(folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::fsync(dir);
        ::close(dir);
    }
}
BENCHMARK(plainSequence)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->Iterations(1);

}  // namespace
}  // namespace quillet::bench

int main(int argc, char** argv) {
    // Generates the sample before any benchmark starts, so building it is never timed.
    quillet::bench::data();
    quillet::bench::RatioReporter reporter;
    const int status = quillet::bench::runWithRatios(argc, argv, reporter);
    std::error_code ignored;
    // Removes the scratch folder even when the run failed; the error_code overload keeps a failed
    // removal from throwing.
    std::filesystem::remove_all(quillet::bench::folder(), ignored);
    if (status != 0) return status;
    // plainSequence's measured seconds serve as the anchor for atomicWrite, with 1.15 passed as
    // the bound.
    reporter.printRatio("Write of 100 MiB", "atomicWrite", "write+fsync+rename+folder fsync",
                        reporter.seconds("plainSequence"), 1.15);
    return 0;
}
