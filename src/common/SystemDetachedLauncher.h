/*
 * The launcher that starts real programs and on Windows uses the shell's open action.
 */
#pragma once

#include "DetachedLauncher.h"

namespace vantrel {

class SystemDetachedLauncher final : public DetachedLauncher {
public:
    QString launch(const QString& program, const QStringList& arguments) override;
    QString shell_open(const QString& path) override;
};

} // namespace vantrel
