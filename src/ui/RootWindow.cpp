/*
 * Routes window close requests to an optional handler and accepts them directly only when no
 * handler is set.
 */
#include "RootWindow.h"

#include <QCloseEvent>

namespace vantrel {

RootWindow::RootWindow(QWidget* parent) : QWidget(parent) {}

void RootWindow::set_close_handler(std::function<void()> handler) {
    close_handler_ = std::move(handler);
}

void RootWindow::closeEvent(QCloseEvent* event) {
    if (!close_handler_) {
        event->accept();
        return;
    }
    // The request is ignored first, so the window stays open unless the handler acts.
    event->ignore();
    close_handler_();
}

} // namespace vantrel
