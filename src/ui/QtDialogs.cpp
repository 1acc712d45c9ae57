/*
 * Shows each message as a modal Qt message box over the stored parent. ask_ok_cancel offers OK and
 * Cancel with OK as the default.
 */
#include "QtDialogs.h"

#include <QMessageBox>

namespace vantrel {

QtDialogs::QtDialogs(QWidget* parent) : parent_(parent) {}

void QtDialogs::show_warning(const QString& title, const QString& text) {
    QMessageBox::warning(parent_, title, text);
}

void QtDialogs::show_error(const QString& title, const QString& text) {
    QMessageBox::critical(parent_, title, text);
}

bool QtDialogs::ask_ok_cancel(const QString& title, const QString& text) {
    const auto answer =
        QMessageBox::question(parent_, title, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    // Any answer other than OK yields false.
    return answer == QMessageBox::Ok;
}

} // namespace vantrel
