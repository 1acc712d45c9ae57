#pragma once

#include <QString>

namespace vantrel {

// Short human-readable size: "512 B", "1.5 KB", "10.0 MB", "1.25 GB".
QString format_size(qint64 size);

// Fixed-point text of a real number, independent of the process locale (always a '.').
QString fixed_decimal(double value, int decimals);

} // namespace vantrel
