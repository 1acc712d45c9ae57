/*
 * Test double for Dialogs: each call appends a Shown record of its kind, title and text to shown,
 * and ask_ok_cancel answers from the front of answers.
 */
#include "FakeDialogs.h"

namespace vantrel {

void FakeDialogs::show_warning(const QString& title, const QString& text) {
    shown.append({QStringLiteral("warning"), title, text});
}

void FakeDialogs::show_error(const QString& title, const QString& text) {
    shown.append({QStringLiteral("error"), title, text});
}

bool FakeDialogs::ask_ok_cancel(const QString& title, const QString& text) {
    shown.append({QStringLiteral("ok_cancel"), title, text});
    // Each answer is used once; when answers is empty the question counts as OK.
    return answers.isEmpty() ? true : answers.takeFirst();
}

} // namespace vantrel
