#pragma once

#include <QApplication>

namespace vantrel {

// The toolkit's application object; a failure that escapes an event handler ends the program
// with "Error: {e}" and status 1 instead of unwinding through the toolkit.
class VantrelApplication final : public QApplication {
    Q_OBJECT
public:
    VantrelApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace vantrel
