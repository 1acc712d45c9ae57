#pragma once

#include "clipboard/ClipboardMechanism.h"

#include <QList>
#include <QString>

#include <chrono>
#include <mutex>

namespace vantrel {

// A clipboard held in memory. Reads answer from a script first, then with the stored text; writes
// fail from a script first, then store the text. Counts its calls and how many overlapped.
class FakeClipboardMechanism final : public ClipboardMechanism {
public:
    ClipboardRead read_text() override;
    QString write_text(const QString& text) override;

    void set_text(const QString& text);
    QString text() const;
    int reads() const;
    int writes() const;
    // The most calls that were inside this mechanism at one moment.
    int most_at_once() const;
    // Starts counting reads and writes afresh.
    void forget_calls();

    // Answers for the next reads, in order.
    QList<ClipboardRead> scripted_reads;
    // Outcomes of the next writes, in order: an error text fails the write, an empty one stores it.
    QList<QString> scripted_write_errors;
    // Keeps each call inside the mechanism this long, so that overlapping calls would show.
    std::chrono::milliseconds call_duration{0};

private:
    void _enter();

    mutable std::mutex mutex_;
    QString text_;
    int reads_ = 0;
    int writes_ = 0;
    int inside_ = 0;
    int most_at_once_ = 0;
};

} // namespace vantrel
