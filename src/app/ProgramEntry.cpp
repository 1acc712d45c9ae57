/*
 * Holds the program's start-up sequence and the helpers it uses. run_program prints the console
 * banner, the xclip check and the firewall advice, and prepares the MIME tables. It then builds,
 * in order, the toolkit application, the root window, the dialogs, the clipboard writer and
 * VantrelClipboardApp, centres the window and enters the event loop. The process ends through
 * end_process_now, either after the loop returns or from the console interrupt handler.
 * report_loop_failure is what VantrelApplication::notify calls for an exception that escapes an
 * event handler.
 */
#include "ProgramEntry.h"

#include "VantrelApplication.h"
#include "VantrelClipboardApp.h"
#include "clipboard/PortableClipboard.h"
#include "common/Constants.h"
#include "common/HostIdentity.h"
#include "common/MimeLookup.h"
#include "common/SystemProcessRunner.h"
#include "ui/QtDialogs.h"
#include "ui/RootWindow.h"

#include <QLayout>
#include <QScreen>

#include <csignal>
#include <iostream>
#include <memory>

#if defined(Q_OS_WIN)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vantrel {

namespace {

// Sixty "=" characters, the same rule width the activity log uses.
const char* const RULE = "============================================================";

void print_lines(std::ostream& out, std::initializer_list<const char*> lines) {
    for (const char* line : lines)
        out << line << '\n';
}

// Ctrl+C in the console ends the program at once with status 0; only async-signal-safe calls here.
extern "C" void on_console_interrupt(int) {
    // sizeof message - 1 leaves out the terminating NUL, so only the visible text is written.
    static const char message[] = "\nShutting down...\n";
#if defined(Q_OS_WIN)
    _write(1, message, sizeof message - 1);
#else
    // The result of write is ignored; [[maybe_unused]] keeps the compiler quiet about the
    // unchecked call.
    [[maybe_unused]] auto written = ::write(1, message, sizeof message - 1);
#endif
    // _Exit skips atexit handlers and destructors, which must not run inside a signal handler.
    std::_Exit(0);
}

void load_application_icon(RootWindow&) {
    // The window icon is loaded here once the program has one.
}

} // namespace

void print_console_banner(std::ostream& out) {
    print_lines(out, {RULE,
                      "Vantrel Clipboard Pro - v1.0",
                      RULE,
                      "Features:",
                      "• DIRECT CONNECTION BETWEEN TWO PCs",
                      "• Enter target IP and port (default: 6000)",
                      "• Auto-sync clipboard text",
                      "• Send ANY file type (videos, images, documents, etc.)",
                      "• Send complete folders with structure",
                      "• Circular progress indicators",
                      "• Cross-platform (Windows, macOS, Linux)",
                      RULE,
                      "",
                      "HOW TO USE:",
                      "1. Enter target IP address",
                      "2. Enter target port (default: 6000)",
                      "3. Click 'Connection' to verify",
                      "4. Use 'Send File/Folder' to transfer files",
                      "5. Enable 'Auto-sync' for automatic clipboard sharing",
                      RULE});
}

std::optional<QString> install_dependencies(const QString& host_os, ProcessRunner& runner, std::ostream& out) {
    // Only Linux is probed; on any other system nothing runs and there is nothing to report.
    if (host_os != QLatin1String("Linux"))
        return std::nullopt;
    ProcessRequest probe;
    probe.program = QStringLiteral("which");
    probe.arguments = {QStringLiteral("xclip")};
    const ProcessOutcome outcome = runner.run(probe);
    // Only a probe that could not start at all returns text, which the caller prints as a warning.
    if (!outcome.started)
        return outcome.error;
    // Success needs both exit code 0 and an empty error. Any other outcome, such as which not
    // finding xclip, prints the command to run and still returns nothing, so no warning follows.
    if (outcome.exit_code == 0 && outcome.error.isEmpty())
        return std::nullopt;
    print_lines(out, {"Installing missing dependencies...", "",
                      "For xclip (system package), install system package:", "  sudo apt-get install xclip"});
    return std::nullopt;
}

void check_firewall(const QString& host_os, std::ostream& out) {
    print_lines(out, {"", RULE, "FIREWALL CONFIGURATION", RULE});
    // HOST_OS is compared with "Windows" and "Darwin"; every other value gets the ufw advice.
    if (host_os == QLatin1String("Windows")) {
        print_lines(out, {"1. Allow vantrel-clipboard.exe through Windows Defender Firewall (private networks)",
                          "2. Allow port 6000 (TCP)", "3. Run as Administrator if needed"});
    } else if (host_os == QLatin1String("Darwin")) {
        print_lines(out,
                    {"1. System Settings > Privacy & Security > Firewall", "2. Click 'Firewall Options'",
                     "3. Allow incoming connections for vantrel-clipboard (or your terminal)", "",
                     "Clipboard Access:", "4. System Settings > Privacy & Security > Privacy",
                     "5. Select 'Automation' or 'Accessibility'", "6. Add Terminal/iTerm and grant clipboard access"});
    } else {
        print_lines(out, {"If using ufw:", "  sudo ufw allow 6000/tcp"});
    }
    print_lines(out, {RULE, ""});
}

QPoint centred_position(const QSize& screen, const QSize& window) {
    // Each half rounds down, as integer division of non-negative sizes does.
    return {screen.width() / 2 - window.width() / 2, screen.height() / 2 - window.height() / 2};
}

void report_loop_failure(std::ostream& out, const QString& error, const ProcessEnder& end_process) {
    out << "Error: " << error.toStdString() << '\n';
    // Flushed before end_process, so the line is out even when the process ends without flushing
    // streams.
    out.flush();
    end_process(1);
}

int run_program(const char* program_path) {
    // 1-4: console output and the MIME tables, before any window exists.
    print_console_banner(std::cout);
    SystemProcessRunner runner;
    // An xclip probe that cannot run gives a warning, but start-up continues.
    if (const auto failure = install_dependencies(HOST_OS, runner, std::cout))
        std::cout << "Warning: Could not install all dependencies: " << failure->toStdString() << '\n';
    check_firewall(HOST_OS, std::cout);
    std::cout.flush();
    prepare_mime_lookup();

    // 5-6: the toolkit and the root window with its icon. The program reads no command line, so
    // the toolkit sees only the program's path.
    int toolkit_argc = 1;
    // The array ends with nullptr, like main's argv. toolkit_argc and toolkit_argv are locals that
    // stay alive as long as toolkit, which is built from them.
    char* toolkit_argv[] = {const_cast<char*>(program_path), nullptr};
    VantrelApplication toolkit(toolkit_argc, toolkit_argv);
    RootWindow root;
    load_application_icon(root);

    // 7: the application object.
    QtDialogs dialogs(&root);
    // Copy Log writes through the portable mechanism directly, not through a clipboard manager.
    PortableClipboard clipboard(std::make_shared<SystemProcessRunner>(), HOST_OS);
    AppSeams seams;
    seams.dialogs = &dialogs;
    seams.end_process = end_process_now;
    seams.write_clipboard = [&clipboard](const QString& text) { return clipboard.write_text(text); };
    // seams.clipboard_settings and the pauses keep their defaults here, so the app uses the system
    // clipboard settings.
    VantrelClipboardApp app(&root, seams);

    // 8: lay out once, then centre on the screen.
    if (root.layout() != nullptr)
        root.layout()->activate();
    const QSize size = root.size();
    const QPoint corner = centred_position(root.screen()->geometry().size(), size);
    // setGeometry keeps the current position and fixes the measured size; move then puts the
    // top-left corner at the centred point.
    root.setGeometry(root.geometry().x(), root.geometry().y(), size.width(), size.height());
    root.move(corner);

    // 9: the event loop; it is left only through the final shutdown or Ctrl+C.
    std::signal(SIGINT, on_console_interrupt);
    root.show();
    const int status = VantrelApplication::exec();
    // The loop's exit status becomes the process status.
    end_process_now(status);
}

} // namespace vantrel
