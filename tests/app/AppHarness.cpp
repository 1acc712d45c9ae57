#include "AppHarness.h"

#include "ui/MainWindowPanels.h"
#include "ui/ScrolledTextView.h"

#include <QRegularExpression>

namespace vantrel {

AppHarness::AppHarness() : root(new RootWindow) {
    AppSeams seams;
    seams.dialogs = &dialogs;
    seams.end_process = [this](int status) { ended.append(status); };
    seams.write_clipboard = [this](const QString& text) {
        clipboard_writes.append(text);
        return clipboard_error;
    };
    app = std::make_unique<VantrelClipboardApp>(root.data(), seams);
}

AppHarness::~AppHarness() {
    app.reset();
    delete root.data();
}

QStringList AppHarness::log_lines() const {
    static const QRegularExpression stamp(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\] "));
    QStringList lines = app->panels->log_text->toPlainText().split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines)
        line.remove(stamp);
    return lines;
}

void AppHarness::pump() {
    app->_update_gui_loop();
}

} // namespace vantrel
