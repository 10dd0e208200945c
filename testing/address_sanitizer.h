// Whether the build runs under AddressSanitizer, which reserves far more
// address space than any limit a test could set on the tool.
#pragma once

namespace vk {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace vk
