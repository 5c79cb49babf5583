#include "textops/byte_search.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QUILLET_HAVE_AVX2_PATH 1
#endif

namespace quillet::textops {

namespace {

// How common a byte is in ordinary text and code, higher is more common. Only the order
// matters: it picks the needle bytes that filter candidates best.
constexpr int commonness(char byte) {
    constexpr std::string_view kMostCommonFirst = " etaoinsrhldcu\nmpfgywb,.v_k-()=;\"x/:'0q12z";
    const size_t rank = kMostCommonFirst.find(byte);
    if (rank != std::string_view::npos) return 255 - static_cast<int>(rank);
    const auto value = static_cast<unsigned char>(byte);
    if ((value >= 'A' && value <= 'Z') || (value >= '0' && value <= '9')) return 150;
    if (value == '\t' || value == '\r') return 140;
    if (value >= 0x20 && value < 0x80) return 120;  // other ASCII punctuation
    if (value >= 0x80) return 100;                  // UTF-8 sequences
    return 10;                                      // control bytes
}

size_t countPortable(std::string_view text, char byte) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), byte));
}

#ifdef QUILLET_HAVE_AVX2_PATH

struct Probe {
    size_t firstOffset;
    size_t secondOffset;
    __m256i firstByte;
    __m256i secondByte;
};

// Byte i is 0xFF when position at + i holds the needle's byte at that probe.
__attribute__((target("avx2"))) inline __m256i firstProbeMatches(const char* at,
                                                                 const Probe& probe) {
    const __m256i bytes =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + probe.firstOffset));
    return _mm256_cmpeq_epi8(bytes, probe.firstByte);
}

__attribute__((target("avx2"))) inline __m256i secondProbeMatches(const char* at,
                                                                  const Probe& probe) {
    const __m256i bytes =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + probe.secondOffset));
    return _mm256_cmpeq_epi8(bytes, probe.secondByte);
}

// Byte i is 0xFF when position at + i holds both probe bytes where the needle has them.
__attribute__((target("avx2"))) inline __m256i candidates32(const char* at, const Probe& probe) {
    return _mm256_and_si256(firstProbeMatches(at, probe), secondProbeMatches(at, probe));
}

__attribute__((target("avx2"))) inline uint64_t bits64(__m256i low, __m256i high) {
    return (uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(high))} << 32) |
           static_cast<uint32_t>(_mm256_movemask_epi8(low));
}

// Compares the whole needle at each candidate of a 64-position block, leftmost first.
__attribute__((target("bmi"))) inline size_t confirm(const char* text, size_t blockStart,
                                                     uint64_t candidates, std::string_view needle) {
    for (; candidates != 0; candidates = _blsr_u64(candidates)) {
        const size_t offset = blockStart + _tzcnt_u64(candidates);
        if (std::memcmp(text + offset, needle.data(), needle.size()) == 0) return offset;
    }
    return std::string_view::npos;
}

__attribute__((target("avx2"))) inline uint64_t candidates64(const char* at, const Probe& probe) {
    return bits64(candidates32(at, probe), candidates32(at + 32, probe));
}

// Tests 64 to 128 candidate positions at a time on two rare needle bytes and compares the
// whole needle only where both agree, so that a common first byte does not stop the scan
// every few bytes as it stops a memchr-driven search.
__attribute__((target("avx2,bmi"))) size_t findAvx2(std::string_view haystack, size_t from,
                                                    std::string_view needle, size_t firstProbe,
                                                    size_t secondProbe) {
    constexpr size_t npos = std::string_view::npos;
    const size_t n = needle.size();
    if (haystack.size() < n || from > haystack.size() - n) return npos;
    const size_t positions = haystack.size() - n + 1;  // where a match can start
    if (positions - from < 192) return haystack.find(needle, from);

    const Probe probe{firstProbe, secondProbe, _mm256_set1_epi8(needle[firstProbe]),
                      _mm256_set1_epi8(needle[secondProbe])};
    const char* text = haystack.data();

    // Step back to where the first probe's loads are aligned (a load that straddles two
    // cache lines costs twice) and ignore the positions before `from`. Right at the start
    // of the text there is no room to step back: one unaligned block goes first there.
    const size_t misalignment = reinterpret_cast<uintptr_t>(text + from + firstProbe) % 32;
    size_t at = from;
    uint64_t candidates = 0;
    if (misalignment <= from) {
        at = from - misalignment;
        candidates = candidates64(text + at, probe) & (~uint64_t{0} << misalignment);
        if (size_t found = confirm(text, at, candidates, needle); found != npos) return found;
        at += 64;
    } else {
        if (size_t found = confirm(text, at, candidates64(text + at, probe), needle);
            found != npos) {
            return found;
        }
        at += 32 - misalignment;  // positions already checked are checked again, harmlessly
    }

    for (; at + 128 <= positions; at += 128) {
        // The rarer probe alone rules out most blocks, at the cost of one load per 32 bytes.
        const __m256i a0 = firstProbeMatches(text + at, probe);
        const __m256i a1 = firstProbeMatches(text + at + 32, probe);
        const __m256i a2 = firstProbeMatches(text + at + 64, probe);
        const __m256i a3 = firstProbeMatches(text + at + 96, probe);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(a0, a1), _mm256_or_si256(a2, a3));
        if (_mm256_testz_si256(any, any)) continue;
        // Only plain masks stay live across the comparisons, so nothing spills in the loop.
        const uint64_t low =
            bits64(_mm256_and_si256(a0, secondProbeMatches(text + at, probe)),
                   _mm256_and_si256(a1, secondProbeMatches(text + at + 32, probe)));
        const uint64_t high =
            bits64(_mm256_and_si256(a2, secondProbeMatches(text + at + 64, probe)),
                   _mm256_and_si256(a3, secondProbeMatches(text + at + 96, probe)));
        if (size_t found = confirm(text, at, low, needle); found != npos) return found;
        if (size_t found = confirm(text, at + 64, high, needle); found != npos) return found;
    }
    return haystack.find(needle, at);
}

__attribute__((target("avx2,popcnt"))) size_t countAvx2(std::string_view text, char byte) {
    const __m256i wanted = _mm256_set1_epi8(byte);
    const char* data = text.data();
    size_t count = 0;
    size_t at = 0;
    for (; at + 64 <= text.size(); at += 64) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at + 32));
        count += static_cast<size_t>(
            _mm_popcnt_u64(bits64(_mm256_cmpeq_epi8(a, wanted), _mm256_cmpeq_epi8(b, wanted))));
    }
    return count + countPortable(text.substr(at), byte);
}

bool haveAvx2() {
    static const bool supported = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                                  __builtin_cpu_supports("popcnt");
    return supported;
}

#endif

}  // namespace

NeedleSearch::NeedleSearch(std::string_view needle) : needle_(needle) {
    if (needle.size() < 2) return;
    auto rarer = [&](size_t a, size_t b) { return commonness(needle[a]) < commonness(needle[b]); };
    size_t best = 0;
    for (size_t i = 1; i < needle.size(); ++i) {
        if (rarer(i, best)) best = i;
    }
    // The second probe is the next rarest position, preferably holding another byte.
    size_t second = best == 0 ? 1 : 0;
    for (size_t i = 0; i < needle.size(); ++i) {
        if (i == best) continue;
        const bool distinct = needle[i] != needle[best];
        const bool secondDistinct = needle[second] != needle[best];
        if ((distinct && !secondDistinct) || (distinct == secondDistinct && rarer(i, second))) {
            second = i;
        }
    }
    firstProbe_ = best;
    secondProbe_ = second;
}

size_t NeedleSearch::in(std::string_view haystack, size_t from) const {
    if (from >= haystack.size()) return std::string_view::npos;
    if (needle_.size() == 1) {
        const void* hit = std::memchr(haystack.data() + from, needle_[0], haystack.size() - from);
        return hit ? static_cast<size_t>(static_cast<const char*>(hit) - haystack.data())
                   : std::string_view::npos;
    }
#ifdef QUILLET_HAVE_AVX2_PATH
    if (haveAvx2()) return findAvx2(haystack, from, needle_, firstProbe_, secondProbe_);
#endif
    return haystack.find(needle_, from);
}

size_t countByte(std::string_view text, char byte) {
#ifdef QUILLET_HAVE_AVX2_PATH
    if (haveAvx2()) return countAvx2(text, byte);
#endif
    return countPortable(text, byte);
}

}  // namespace quillet::textops
