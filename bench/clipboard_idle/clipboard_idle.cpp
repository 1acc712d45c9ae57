// CPU time an idle clipboard monitor costs: the monitor of the program, on the real clipboard, with
// the real 1.5-second pause, while nobody copies anything. Counts this process and the clipboard
// tools it starts (xclip on X11), since every check runs one.
// Usage: clipboard_idle [SECONDS]   (default 60)
#include "clipboard/ClipboardMonitor.h"

#include <QCoreApplication>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace vantrel;

namespace {

double cpu_seconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const double idle_seconds = argc > 1 ? std::atof(argv[1]) : 60.0;

    std::atomic<int> reports{0};
    std::atomic<int> log_lines{0};
    ClipboardMonitor monitor([&reports](const ClipboardItem&) { ++reports; },
                             [&log_lines](const QString& line) {
                                 ++log_lines;
                                 std::fprintf(stderr, "%s\n", qPrintable(line));
                             });
    // Start-up (libraries, the manager) is not part of the idle cost.
    const double self_before = cpu_seconds(RUSAGE_SELF);
    const double children_before = cpu_seconds(RUSAGE_CHILDREN);
    const auto wall_before = std::chrono::steady_clock::now();
    monitor.start();
    std::this_thread::sleep_for(std::chrono::duration<double>(idle_seconds));
    monitor.stop();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
    const double self = cpu_seconds(RUSAGE_SELF) - self_before;
    const double children = cpu_seconds(RUSAGE_CHILDREN) - children_before;

    std::printf("idle seconds:            %.1f\n", wall);
    std::printf("reports (first check):   %d\n", reports.load());
    std::printf("log lines:               %d\n", log_lines.load());
    std::printf("CPU, monitor process:    %.3f s\n", self);
    std::printf("CPU, clipboard tools:    %.3f s\n", children);
    std::printf("CPU, total:              %.3f s (%.2f%% of one core)\n", self + children,
                100.0 * (self + children) / wall);
    return 0;
}
