// Packs a folder with FileTransferManager::zip_folder and prints the archive's path.
#include "link/FileTransferManager.h"

#include <QCoreApplication>

#include <cstdio>

using namespace vantrel;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_zip_folder FOLDER\n");
        return 2;
    }
    const auto [archive, error] = FileTransferManager().zip_folder(QString::fromLocal8Bit(argv[1]));
    if (archive.isEmpty()) {
        std::fprintf(stderr, "packing failed: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("%s\n", qPrintable(archive));
    return 0;
}
