/*
 * Wraps every event delivery in a try block, so an exception thrown by a handler is printed as
 * "Error: ..." and ends the process with status 1 instead of propagating into the toolkit.
 */
#include "VantrelApplication.h"

#include "ProgramEntry.h"

#include <exception>
#include <iostream>

namespace vantrel {

VantrelApplication::VantrelApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VantrelApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        // The exception text is decoded as UTF-8 before it is printed.
        report_loop_failure(std::cout, QString::fromUtf8(error.what()), end_process_now);
    } catch (...) {
        report_loop_failure(std::cout, QStringLiteral("unknown failure"), end_process_now);
    }
    return false;
}

} // namespace vantrel
