#include "textops/byte_search.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QUILLET_HAVE_AVX2_PATH 1
#endif

namespace quillet::textops {

namespace {

size_t findPortable(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle);
}

size_t countPortable(std::string_view text, char byte) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), byte));
}

#ifdef QUILLET_HAVE_AVX2_PATH

// Compares 32 candidate positions at once on the needle's first and last byte and checks
// the rest only where both agree. Unlike memchr on the first byte alone, a common first
// byte does not stop the scan every few bytes.
__attribute__((target("avx2,bmi"))) size_t findAvx2(std::string_view haystack,
                                                    std::string_view needle) {
    const size_t n = needle.size();
    if (n == 1) {
        const void* hit = std::memchr(haystack.data(), needle[0], haystack.size());
        return hit ? static_cast<const char*>(hit) - haystack.data() : std::string_view::npos;
    }
    if (haystack.size() < n) return std::string_view::npos;

    const char* text = haystack.data();
    const __m256i first = _mm256_set1_epi8(needle[0]);
    const __m256i last = _mm256_set1_epi8(needle[n - 1]);
    const size_t lastStart = haystack.size() - n;  // last position a match can start at
    size_t at = 0;
    for (; at + 32 <= lastStart + 1; at += 32) {
        const __m256i blockFirst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at));
        const __m256i blockLast =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at + n - 1));
        auto candidates = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(
            _mm256_cmpeq_epi8(blockFirst, first), _mm256_cmpeq_epi8(blockLast, last))));
        while (candidates != 0) {
            const size_t offset = at + _tzcnt_u32(candidates);
            if (std::memcmp(text + offset + 1, needle.data() + 1, n - 2) == 0) return offset;
            candidates = _blsr_u32(candidates);
        }
    }
    const size_t rest = haystack.substr(at).find(needle);
    return rest == std::string_view::npos ? rest : at + rest;
}

__attribute__((target("avx2,popcnt"))) size_t countAvx2(std::string_view text, char byte) {
    const __m256i wanted = _mm256_set1_epi8(byte);
    const char* data = text.data();
    size_t count = 0;
    size_t at = 0;
    for (; at + 64 <= text.size(); at += 64) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at + 32));
        const auto maskA =
            static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, wanted)));
        const auto maskB =
            static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, wanted)));
        count += static_cast<size_t>(_mm_popcnt_u64((uint64_t{maskB} << 32) | maskA));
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

size_t findBytes(std::string_view haystack, std::string_view needle) {
#ifdef QUILLET_HAVE_AVX2_PATH
    if (haveAvx2()) return findAvx2(haystack, needle);
#endif
    return findPortable(haystack, needle);
}

size_t countByte(std::string_view text, char byte) {
#ifdef QUILLET_HAVE_AVX2_PATH
    if (haveAvx2()) return countAvx2(text, byte);
#endif
    return countPortable(text, byte);
}

}  // namespace quillet::textops
