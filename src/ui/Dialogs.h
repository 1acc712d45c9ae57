#pragma once

#include <QString>

namespace vantrel {

// Every message box the program shows goes through this, so tests can script the answers.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual void show_warning(const QString& title, const QString& text) = 0;
    virtual void show_error(const QString& title, const QString& text) = 0;
    // True for OK; false for Cancel or a box closed without an answer.
    virtual bool ask_ok_cancel(const QString& title, const QString& text) = 0;
};

} // namespace vantrel
