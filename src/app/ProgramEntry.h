#pragma once

#include "common/ProcessExit.h"
#include "common/ProcessRunner.h"

#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>
#include <ostream>

namespace vantrel {

void print_console_banner(std::ostream& out);

// The start-up environment check: on Linux, probes for the xclip tool and prints how to install
// it when it is missing. Returns the failure's text when the probe cannot run at all.
std::optional<QString> install_dependencies(const QString& host_os, ProcessRunner& runner, std::ostream& out);

// Prints which port to open in the system's firewall.
void check_firewall(const QString& host_os, std::ostream& out);

// Top-left corner that centres a window of `window` size on a screen of `screen` size; negative
// when the screen is the smaller.
QPoint centred_position(const QSize& screen, const QSize& window);

// Prints "Error: {e}" for a failure that escaped the event loop and ends the process with status 1.
void report_loop_failure(std::ostream& out, const QString& error, const ProcessEnder& end_process);

// The whole program: console output, window, application object, event loop.
int run_program(const char* program_path);

} // namespace vantrel
