// Fixed-size integer names used throughout the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

typedef std::uint8_t u8;
typedef std::uint16_t u16;
typedef std::uint32_t u32;
typedef std::uint64_t u64;
typedef std::int8_t s8;
typedef std::int16_t s16;
typedef std::int32_t s32;
typedef std::int64_t s64;

// True for the types whose objects may be moved to another address as raw bytes and used there, the old bytes
// then counting as gone: what CArrayPOD does when it grows, inserts, removes and sorts. Trivially copyable types
// are; an engine type that only owns its resources through plain pointers (CJString, records of them) opts in with
// `template <> inline constexpr bool kIsRelocatable<Type> = true;` beside its definition.
template <class T> inline constexpr bool kIsRelocatable = std::is_trivially_copyable_v<T>;
