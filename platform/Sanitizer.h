#pragma once

// Whether this build runs under the address sanitizer, whose allocator keeps
// a heap of its own and whose leak check at the exit does not bear some of
// the start's side work: QUARVIN_ADDRESS_SANITIZER for the preprocessor,
// pf::kAddressSanitizer for code.
#if defined(__SANITIZE_ADDRESS__)
#define QUARVIN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUARVIN_ADDRESS_SANITIZER 1
#endif
#endif

namespace pf {
#if defined(QUARVIN_ADDRESS_SANITIZER)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
}  // namespace pf
