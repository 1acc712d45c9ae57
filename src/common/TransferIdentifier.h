#pragma once

#include <QString>

namespace vantrel {

// Names one transfer: "{kind}_{ip}_{t}" with t in whole seconds since the Unix epoch, so two
// transfers to or from one peer within the same second share an identifier.
QString send_transfer_id(const QString& ip);
QString send_folder_transfer_id(const QString& ip);
QString receive_transfer_id(const QString& ip);

// Seconds since the Unix epoch with fraction.
double current_timestamp();
// Whole seconds since the Unix epoch.
qint64 current_epoch_seconds();

} // namespace vantrel
