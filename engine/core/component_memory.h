#pragma once
// Whether components come from the engine's free lists (component_memory.cpp).
// Address sanitizer builds use plain allocation, so a use after free stays visible.

namespace engine {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kComponentsPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kComponentsPooled = false;
#else
inline constexpr bool kComponentsPooled = true;
#endif
#else
inline constexpr bool kComponentsPooled = true;
#endif

}  // namespace engine
