/*
 * Flushes the C++ and then the C streams, because _Exit skips destructors and atexit handlers.
 */
#include "ProcessExit.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace vantrel {

void end_process_now(int status) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace vantrel
