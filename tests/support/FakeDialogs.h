#pragma once

#include "ui/Dialogs.h"

#include <QList>
#include <QString>

namespace vantrel {

// Records every box that was asked for and answers questions from a queue (OK when it is empty).
class FakeDialogs final : public Dialogs {
public:
    struct Shown {
        QString kind; // "warning", "error" or "ok_cancel"
        QString title;
        QString text;
    };

    void show_warning(const QString& title, const QString& text) override;
    void show_error(const QString& title, const QString& text) override;
    bool ask_ok_cancel(const QString& title, const QString& text) override;

    QList<bool> answers;
    QList<Shown> shown;
};

} // namespace vantrel
