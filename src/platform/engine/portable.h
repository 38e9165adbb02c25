// What the browser build's standard library (libc++ 13) lacks, in one place: coroutines from
// <experimental/coroutine>, bit casts, floating-point text conversion, and whether worker threads
// may be started at all. Everything else in the game uses the standard library as it is.
#pragma once
#include <charconv>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
namespace sw::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace sw::coro
#else
#include <experimental/coroutine>
namespace sw::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace sw::coro
#endif

namespace sw {

/// The bytes of `from` read as a `To` (std::bit_cast where the library has it).
template <class To, class From>
To bitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<From> &&
                std::is_trivially_copyable_v<To>);
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

/// std::to_chars of a double or float with no precision (the shortest text that reads back as the
/// same value), in `fmt` general or fixed. The result is what the standard call gives.
std::to_chars_result toChars(char* first, char* last, double v, std::chars_format fmt);
std::to_chars_result toChars(char* first, char* last, float v, std::chars_format fmt);
/// std::to_chars of a double or float with no format either: the shortest text, fixed or
/// scientific, whichever is shorter.
std::to_chars_result toChars(char* first, char* last, double v);
std::to_chars_result toChars(char* first, char* last, float v);
/// std::from_chars of a double or float in general format: no leading space or '+', no hex.
std::from_chars_result fromChars(const char* first, const char* last, double& v);
std::from_chars_result fromChars(const char* first, const char* last, float& v);

/// The same conversions written without the library's floating-point charconv (what the web
/// build uses); public so the desktop tests can hold them to the library's answers. A `fmt` of
/// std::chars_format{} stands for the call with no format.
namespace fallback {
std::to_chars_result toChars(char* first, char* last, double v, bool asFloat,
                             std::chars_format fmt);
std::from_chars_result fromChars(const char* first, const char* last, double& v);
std::from_chars_result fromChars(const char* first, const char* last, float& v);
}  // namespace fallback

/// False in the browser (one thread, and a page that must never block): the ad network, the
/// analytics writer, the glyph baking and the clip decoding then run their jobs inline, on the
/// frame that asks or on the frame's idle time. Tests switch it to check that path natively.
bool workerThreads();
/// Sets workerThreads() for objects made from now on (the browser build ignores `on`).
void setWorkerThreads(bool on);

}  // namespace sw
