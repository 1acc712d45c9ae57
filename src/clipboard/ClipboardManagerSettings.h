#pragma once

#include "ClipboardMechanism.h"
#include "common/ProcessRunner.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace vantrel {

// Everything a ClipboardManager reaches outside itself; tests replace each part.
struct ClipboardManagerSettings {
    // "Darwin" selects the macOS chains and the start-up self-test.
    QString host_os;
    // The clipboard backend label; "native" starts the macOS chains with the native mechanism.
    QString backend;
    std::shared_ptr<ClipboardMechanism> native;
    std::shared_ptr<ClipboardMechanism> portable;
    // Runs pbcopy, pbpaste and osascript.
    std::shared_ptr<ProcessRunner> runner;
    // The pause between a write and its read-back.
    std::function<void(std::chrono::milliseconds)> wait;
};

// The real clipboard of this process: its host, its backend label, the native and portable
// mechanisms and child processes, shared by every manager that uses it.
ClipboardManagerSettings system_clipboard_settings();

} // namespace vantrel
