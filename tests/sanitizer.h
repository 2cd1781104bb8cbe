#pragma once

// Whether the test runs under AddressSanitizer, which reserves terabytes of address space:
// no limit on the address space can be set there, so the tests that set one skip.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool underAddressSanitizer = true;
#elif defined(__has_feature)
inline constexpr bool underAddressSanitizer = __has_feature(address_sanitizer);
#else
inline constexpr bool underAddressSanitizer = false;
#endif
