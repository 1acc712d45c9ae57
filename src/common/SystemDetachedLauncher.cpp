/*
 * Starts programs detached and, on Windows, opens paths through ShellExecuteW; each method returns
 * an empty string on success or a description of why it failed.
 */
#include "SystemDetachedLauncher.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#if defined(Q_OS_WIN)
#include <windows.h>

#include <shellapi.h>
#endif

namespace vantrel {

QString SystemDetachedLauncher::launch(const QString& program, const QStringList& arguments) {
    // Looked up first so a missing program gives the same clear text on every system.
    if (QStandardPaths::findExecutable(program).isEmpty() && !QFile::exists(program))
        return QStringLiteral("No such file or directory: '%1'").arg(program);
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // All three streams go to the null device, so the detached child holds no pipe of this process
    // and does not write into its terminal.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached())
        return process.errorString();
    return QString();
}

QString SystemDetachedLauncher::shell_open(const QString& path) {
#if defined(Q_OS_WIN)
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", reinterpret_cast<LPCWSTR>(path.utf16()), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecuteW reports success with a value above 32; 32 or less is an error code, which is
    // put into the text.
    if (result > 32)
        return QString();
    return QStringLiteral("the shell could not open %1 (error %2)").arg(path).arg(static_cast<qint64>(result));
#else
    // Other systems have no shell open here, so the caller always gets this refusal.
    return QStringLiteral("the desktop shell cannot open %1 on this system").arg(path);
#endif
}

} // namespace vantrel
