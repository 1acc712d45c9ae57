#pragma once

#include <QString>

namespace vantrel {

// Fixed once when the process starts, before main runs.
// First 8 characters of a random (version 4) UUID.
extern const QString DEVICE_ID;
// "Darwin", "Windows" or the kernel's own name ("Linux" here).
extern const QString HOST_OS;

QString make_device_id();
QString read_host_os();

} // namespace vantrel
