/*
 * Rethrows the exception in flight to read its what() text; any other exception gets a fixed
 * phrase.
 */
#include "FailureText.h"

#include <exception>

namespace vantrel {

QString current_failure_text() {
    try {
        throw;
    } catch (const std::exception& failure) {
        return QString::fromLocal8Bit(failure.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

} // namespace vantrel
