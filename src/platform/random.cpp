/*
 * Reseeds from the performance counter's low 32 bits, or from milliseconds when the counter reads
 * zero.
 */
#include "platform/random.h"

#include "platform/clock.h"

namespace platform {

void RandomGenerator::Randomize(Clock& clock) {
  const uint64_t counter = clock.PerformanceCounter();
  state_ = counter != 0 ? static_cast<uint32_t>(counter) : clock.Milliseconds();
}

}  // namespace platform
