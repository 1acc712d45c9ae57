#include "ClipboardManagerSettings.h"

#include "ClipboardBackend.h"
#include "NativeClipboard.h"
#include "PortableClipboard.h"
#include "common/HostIdentity.h"
#include "common/SystemProcessRunner.h"

#include <thread>

namespace vantrel {

ClipboardManagerSettings system_clipboard_settings() {
    // Built once: every manager of the process shares the mechanisms, which keep no state of
    // their own between calls and may be used from any thread.
    static const ClipboardManagerSettings settings = [] {
        ClipboardManagerSettings built;
        built.host_os = read_host_os();
        built.backend = clipboard_backend();
        built.runner = std::make_shared<SystemProcessRunner>();
        built.native = std::make_shared<NativeClipboard>();
        built.portable = std::make_shared<PortableClipboard>(built.runner, built.host_os);
        built.wait = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); };
        return built;
    }();
    return settings;
}

} // namespace vantrel
