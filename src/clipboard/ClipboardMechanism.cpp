#include "ClipboardMechanism.h"

namespace vantrel {

ClipboardRead ClipboardRead::success(const QString& text) {
    return {Status::ok, text, QString()};
}

ClipboardRead ClipboardRead::undecodable(const QString& error) {
    return {Status::cannot_decode, QString(), error};
}

ClipboardRead ClipboardRead::failure(const QString& error) {
    return {Status::failed, QString(), error};
}

} // namespace vantrel
