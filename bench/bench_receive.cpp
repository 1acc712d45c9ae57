// Receives one file with ClipboardReceiver, moves it into a folder, prints the seconds from the
// first accepted byte to the file being in place and the process's peak resident memory, then exits.
#include "link/ClipboardReceiver.h"

#include <QCoreApplication>
#include <QDir>

#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

using namespace vantrel;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_receive PORT OUTPUT_FOLDER\n");
        return 2;
    }
    const int port = QString::fromLocal8Bit(argv[1]).toInt();
    const QString output = QString::fromLocal8Bit(argv[2]);
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    QString failure;
    auto started = std::chrono::steady_clock::now();
    bool first_byte = false;

    ClipboardReceiver receiver(
        port,
        [&](const ReceivedRecord& record) {
            QString error = QStringLiteral("not a file");
            if (const auto* file = std::get_if<ReceivedFile>(&record))
                error = file->data.move_to(QDir(output).filePath(file->filename));
            std::lock_guard lock(mutex);
            failure = error;
            finished = true;
            done.notify_all();
            return error;
        },
        [](const QString& line) { std::fprintf(stderr, "%s\n", qPrintable(line)); },
        [&](const QString& name, const TransferEvent&) {
            if (name == QLatin1String("start_transfer") && !first_byte) {
                first_byte = true;
                started = std::chrono::steady_clock::now();
            }
        });
    receiver.start();
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return finished; });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("seconds %.3f peak_rss_kib %ld %s\n", seconds, usage.ru_maxrss,
                failure.isEmpty() ? "ok" : qPrintable(failure));
    std::fflush(stdout);
    return failure.isEmpty() ? 0 : 1;
}
