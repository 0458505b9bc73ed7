/*
 * Numbers subsystem types from 0 in order of first use.
 */
#include "engine/core/Services.h"

namespace eng {

std::size_t Services::nextSlot() {
    static std::size_t count = 0;
    return count++;
}

}  // namespace eng
