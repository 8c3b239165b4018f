#pragma once
// Instruction counts of a benchmark's parts, repeatable where wall-clock time is not (a machine
// others build on): under callgrind, `marca("obra")` writes the instructions run since the previous
// mark as a dump named "obra"; bench/contagens.sh runs a benchmark so and sums each name's dumps.
// Outside callgrind a mark does nothing.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif

namespace vk::bench {

inline void marca([[maybe_unused]] const char* parte)
{
#ifdef CALLGRIND_DUMP_STATS_AT
    CALLGRIND_DUMP_STATS_AT(parte);
#endif
}

} // namespace vk::bench
