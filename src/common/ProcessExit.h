#pragma once

#include <functional>

namespace vantrel {

// Ends the process at once: standard output is flushed, then no clean-up runs and no thread is
// waited for.
[[noreturn]] void end_process_now(int status);

using ProcessEnder = std::function<void(int status)>;

} // namespace vantrel
