#pragma once

#include <QWidget>

#include <functional>

namespace vantrel {

// The main window. A close request from the window manager goes to the close handler, which
// decides whether the program ends; the window itself never closes on its own.
class RootWindow final : public QWidget {
    Q_OBJECT
public:
    explicit RootWindow(QWidget* parent = nullptr);

    void set_close_handler(std::function<void()> handler);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> close_handler_;
};

} // namespace vantrel
