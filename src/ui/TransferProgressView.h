#pragma once

#include <QtGlobal>

namespace vantrel {

// What the event pump needs of an open progress dialog.
class TransferProgressView {
public:
    virtual ~TransferProgressView() = default;
    // True once the dialog's window no longer exists.
    virtual bool is_cancelled() const = 0;
    virtual void update_progress(double percentage, qint64 current_size, qint64 total_size) = 0;
};

} // namespace vantrel
