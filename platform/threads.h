// Whether a program may run threads of its own: the web page's build runs
// on the one thread of its worker.
#pragma once

namespace quillet::platform {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool runs_threads = false;
#else
inline constexpr bool runs_threads = true;
#endif

}  // namespace quillet::platform
