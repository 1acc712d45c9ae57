// Sends one file with ClipboardSender to a receiver on loopback.
#include "link/ClipboardSender.h"

#include <QCoreApplication>

#include <cstdio>

using namespace vantrel;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_send ADDRESS PORT FILE\n");
        return 2;
    }
    const ClipboardSender sender([](const QString& line) { std::fprintf(stderr, "%s\n", qPrintable(line)); }, {});
    const auto [ok, error] = sender.send_file(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]).toInt(),
                                              QString::fromLocal8Bit(argv[3]));
    if (!ok)
        std::fprintf(stderr, "send failed: %s\n", qPrintable(error));
    return ok ? 0 : 1;
}
