// The clipboard backend choice at process start.
#include "clipboard/ClipboardBackend.h"

#include <QtTest>

#include <sstream>
#include <stdexcept>

using namespace vantrel;

class TestClipboardBackend final : public QObject {
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
    void this_process_uses_the_portable_backend();
};

// Native availability and the pbcopy setting matter only on Darwin; every other host gets portable
// and no console line, even Windows with native available.
void TestClipboardBackend::choice_data() {
    QTest::addColumn<QString>("host_os");
    QTest::addColumn<bool>("native_available");
    // "yes", "no" or "throws": what the portable mechanism's pbcopy setting does.
    QTest::addColumn<QString>("portable_setting");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("expected_console");

    // On Darwin an available native pasteboard gives native whatever the setting says.
    QTest::newRow("macOS with the native pasteboard") << "Darwin" << true << "yes"
                                                      << "native"
                                                      << "Using native for macOS clipboard\n";
    QTest::newRow("macOS through pbcopy") << "Darwin" << false << "yes"
                                          << "portable"
                                          << "Using portable with pbcopy for macOS clipboard\n";
    QTest::newRow("macOS setting refused") << "Darwin" << false << "no"
                                           << "commands"
                                           << "Using commands for macOS clipboard\n";
    QTest::newRow("macOS setting fails") << "Darwin" << false << "throws"
                                         << "commands"
                                         << "Using commands for macOS clipboard\n";
    QTest::newRow("Windows") << "Windows" << true << "yes"
                             << "portable"
                             << "";
    QTest::newRow("Linux") << "Linux" << false << "no"
                           << "portable"
                           << "";
}

void TestClipboardBackend::choice() {
    QFETCH(QString, host_os);
    QFETCH(bool, native_available);
    QFETCH(QString, portable_setting);
    QFETCH(QString, expected);
    QFETCH(QString, expected_console);

    std::ostringstream console;
    // Plays the portable mechanism's pbcopy setting; the "throws" row expects "commands", so
    // choose_clipboard_backend must catch the exception and treat it like a refusal.
    const auto setting = [&portable_setting] {
        if (portable_setting == QLatin1String("throws"))
            throw std::runtime_error("pbcopy not found");
        return portable_setting == QLatin1String("yes");
    };
    // The chooser writes its announcement to the given stream, so an empty expected_console shows
    // that nothing is printed off Darwin.
    QCOMPARE(choose_clipboard_backend(host_os, native_available, setting, console), expected);
    QCOMPARE(QString::fromStdString(console.str()), expected_console);
}

void TestClipboardBackend::this_process_uses_the_portable_backend() {
    // These tests run away from macOS, where the portable mechanism is the only one.
    QCOMPARE(clipboard_backend(), QStringLiteral("portable"));
    // The CLIPBOARD_BACKEND constant must agree with what clipboard_backend() reports for this
    // process.
    QCOMPARE(CLIPBOARD_BACKEND, clipboard_backend());
}

QTEST_GUILESS_MAIN(TestClipboardBackend)
#include "test_clipboard_backend.moc"
