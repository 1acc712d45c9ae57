/*
 * Runs real programs through SystemProcessRunner::run, which takes a ProcessRequest of program,
 * arguments, optional input, timeout and environment and returns an outcome with started,
 * exit_code, standard_output, timed_out, error and succeeded(). Each test covers one path: a
 * non-zero exit, piped input, a program that cannot start, a timeout and a replaced environment.
 */
#include "common/SystemProcessRunner.h"

#include <QtTest>

using namespace vantrel;

class TestSystemProcessRunner final : public QObject {
    Q_OBJECT
private slots:
    void exit_status_and_output();
    void input_reaches_the_child();
    void missing_program_is_not_started();
    void child_past_its_timeout_is_killed();
    void environment_replaces_the_inherited_one();
};

void TestSystemProcessRunner::exit_status_and_output() {
    SystemProcessRunner runner;
    const auto outcome = runner.run(
        {.program = QStringLiteral("sh"), .arguments = {QStringLiteral("-c"), QStringLiteral("printf out; exit 3")}});
    QVERIFY(outcome.started);
    QCOMPARE(outcome.exit_code, 3);
    QCOMPARE(outcome.standard_output, QByteArray("out"));
    // Started and finished, yet exit status 3 counts as not succeeded.
    QVERIFY(!outcome.succeeded());
}

void TestSystemProcessRunner::input_reaches_the_child() {
    SystemProcessRunner runner;
    ProcessRequest request{.program = QStringLiteral("cat")};
    request.input = QByteArray("caf\xc3\xa9\n");
    const auto outcome = runner.run(request);
    QVERIFY(outcome.succeeded());
    // cat echoes the input bytes unchanged, the two UTF-8 bytes of é included.
    QCOMPARE(outcome.standard_output, QByteArray("caf\xc3\xa9\n"));
}

void TestSystemProcessRunner::missing_program_is_not_started() {
    SystemProcessRunner runner;
    const auto outcome = runner.run({.program = QStringLiteral("no-such-tool-vantrel")});
    QVERIFY(!outcome.started);
    QVERIFY(!outcome.error.isEmpty());
}

void TestSystemProcessRunner::child_past_its_timeout_is_killed() {
    SystemProcessRunner runner;
    ProcessRequest request{.program = QStringLiteral("sleep"), .arguments = {QStringLiteral("30")}};
    request.timeout_ms = 200;
    QElapsedTimer clock;
    clock.start();
    const auto outcome = runner.run(request);
    QVERIFY(outcome.timed_out);
    QVERIFY(!outcome.error.isEmpty());
    // Well under the 30 seconds sleep would take, so the child was killed instead of waited for.
    QVERIFY(clock.elapsed() < 20000);
}

void TestSystemProcessRunner::environment_replaces_the_inherited_one() {
    SystemProcessRunner runner;
    ProcessRequest request{.program = QStringLiteral("/usr/bin/env")};
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    request.environment = environment;
    const auto outcome = runner.run(request);
    QVERIFY(outcome.succeeded());
    // env prints one line per variable, so a single LANG line shows nothing was inherited.
    QCOMPARE(outcome.standard_output, QByteArray("LANG=en_US.UTF-8\n"));
}

QTEST_GUILESS_MAIN(TestSystemProcessRunner)
#include "test_system_process_runner.moc"
