/*
 * Declares the Dialogs implementation that shows Qt message boxes over a parent widget.
 */
#pragma once

#include "Dialogs.h"

#include <QPointer>
#include <QWidget>

namespace vantrel {

// Modal message boxes over a parent window.
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent);

    void show_warning(const QString& title, const QString& text) override;
    void show_error(const QString& title, const QString& text) override;
    bool ask_ok_cancel(const QString& title, const QString& text) override;

private:
    // QPointer becomes null if the parent widget is destroyed.
    QPointer<QWidget> parent_;
};

} // namespace vantrel
