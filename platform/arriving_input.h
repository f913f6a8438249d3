// Reading a stream whose bytes arrive as another program writes them, as an
// editor writes its messages to a server's standard input: what has come so
// far, without waiting for a whole block, and a look that never waits at
// whether more has come. The stream's descriptor is read directly, never
// through the C library's buffer, so that no byte that has arrived can sit
// where the look does not see it.
#pragma once

#include <cstddef>
#include <cstdio>

namespace quillet::platform {

/// Reads up to `count` bytes of `stream`, as many as have arrived, waiting
/// only while none has; 0 at the end of the input or on a read error. A
/// stream in memory, which has no descriptor, is read through the C library.
std::size_t read_arrived(std::FILE* stream, char* into, std::size_t count);

/// True when read_arrived would return at once: bytes have arrived, the
/// input has ended, or it is a file or in memory, which are never waited
/// for. False when a read would wait, and when the system cannot tell.
bool input_waiting(std::FILE* stream);

}  // namespace quillet::platform
