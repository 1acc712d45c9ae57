#pragma once

#include <QString>

namespace vantrel {

// The description of the failure being handled; call it only inside a catch block.
QString current_failure_text();

} // namespace vantrel
