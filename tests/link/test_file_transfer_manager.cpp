/*
 * Drives FileTransferManager against real files in a fresh temporary folder per test:
 * get_file_info for missing paths, files and folders, MIME types, the order and reach of
 * collect_files, zip_folder's refusals, progress reports and archives, and opening through a
 * DetachedLauncher chosen by host system. Archives are checked member by member with inspect_zip,
 * which reads the central directory itself, and with unzip -t; tests that make an archive remove
 * it with remove_temporary_archive.
 */
#include "ZipMembers.h"
#include "common/DetachedLauncher.h"
#include "common/SystemDetachedLauncher.h"
#include "link/FileTransferManager.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

using namespace vantrel;

namespace {

void write_file(const QString& path, const QByteArray& contents) {
    // Parent folders are made first, so deep paths can be written in one call; a failed QVERIFY
    // returns from this helper only but still marks the test failed.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(contents);
}

void set_modified(const QString& path, const QDateTime& when) {
    QFile file(path);
    // setFileTime needs an open file, hence the ReadWrite open.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

class FakeLauncher final : public DetachedLauncher {
public:
    QString launch(const QString& program, const QStringList& arguments) override {
        // Each call becomes one string, program and arguments joined by spaces, and gets `answer`
        // back, where empty stands for success.
        calls.append(program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')));
        return answer;
    }
    QString shell_open(const QString& path) override {
        calls.append(QStringLiteral("shell ") + path);
        return answer;
    }
    QStringList calls;
    QString answer;
};

// One call of the progress callback: the percentage from 0 to 100 and the status text.
struct Report {
    double percentage;
    QString status;
};

} // namespace

class TestFileTransferManager final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void information_of_a_missing_path();
    void information_of_a_file();
    void information_of_a_folder_counts_every_file_below();
    void mime_types_data();
    void mime_types();
    void walk_lists_a_folders_files_before_its_subfolders();
    void zip_folder_refuses_what_is_no_folder();
    void zip_report_cadence_data();
    void zip_report_cadence();
    void archive_members_are_exact();
    void archive_passes_unzip_test();
    void file_dated_before_1980_fails_the_packing();
    void removing_the_archive_removes_its_folder();
    void opening_uses_the_systems_opener_data();
    void opening_uses_the_systems_opener();
    void opener_that_cannot_start_gives_its_error();

private:
    std::unique_ptr<QTemporaryDir> work_;
};

void TestFileTransferManager::init() {
    // Runs before every test; replacing the pointer destroys the previous QTemporaryDir, which
    // removes its folder.
    work_ = std::make_unique<QTemporaryDir>();
    QVERIFY(work_->isValid());
}

void TestFileTransferManager::information_of_a_missing_path() {
    const auto [info, error] = FileTransferManager().get_file_info(work_->filePath(QStringLiteral("missing")));
    QVERIFY(!info);
    QCOMPARE(error, QStringLiteral("File does not exist"));
}

void TestFileTransferManager::information_of_a_file() {
    const QString path = work_->filePath(QStringLiteral("notes.txt"));
    write_file(path, QByteArray(1536, 'n'));
    // A quarter second past the full second, so the fraction must survive: modified is
    // milliseconds divided by 1000.0 and ends in .25, not a whole number.
    const QDateTime when(QDate(2021, 3, 4), QTime(5, 6, 7, 250));
    set_modified(path, when);
    const auto [info, error] = FileTransferManager().get_file_info(path);
    QVERIFY(info);
    QCOMPARE(error, QString());
    QCOMPARE(info->name, QStringLiteral("notes.txt"));
    QCOMPARE(info->size, qint64(1536));
    QCOMPARE(info->modified, when.toMSecsSinceEpoch() / 1000.0);
    QVERIFY(info->is_file && !info->is_dir);
    QCOMPARE(info->path, path);
    QCOMPARE(info->mime_type, QStringLiteral("text/plain"));
    // File counts and totals belong to folders only and stay empty for a file.
    QVERIFY(!info->file_count && !info->total_size);
}

void TestFileTransferManager::information_of_a_folder_counts_every_file_below() {
    const QString folder = work_->filePath(QStringLiteral("photos"));
    write_file(folder + QStringLiteral("/a.jpg"), QByteArray(100, 'a'));
    write_file(folder + QStringLiteral("/.hidden"), QByteArray(10, 'h'));
    write_file(folder + QStringLiteral("/deep/er/b.jpg"), QByteArray(1000, 'b'));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/empty")));
    const auto [info, error] = FileTransferManager().get_file_info(folder);
    QVERIFY(info);
    QVERIFY(info->is_dir && !info->is_file);
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(folder).constData(), &status), 0);
    QCOMPARE(info->size, qint64(status.st_size)); // the directory entry's own size
    // Three files are counted, the hidden one included, while the empty folder adds nothing: 100 +
    // 10 + 1000 = 1110 bytes.
    QCOMPARE(info->file_count, std::optional<qint64>(3));
    QCOMPARE(info->total_size, std::optional<qint64>(1110));
    QCOMPARE(info->mime_type, QStringLiteral("application/x-directory"));
}

void TestFileTransferManager::mime_types_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("mime_type");
    QTest::newRow("upper-case extension") << "report.PDF" << false << "application/pdf";
    // Where mime_lookup finds nothing, get_file_info falls back to application/octet-stream.
    QTest::newRow("no extension") << "Makefile" << false << "application/octet-stream";
    QTest::newRow("unknown extension") << "data.vantrelunknown" << false << "application/octet-stream";
    QTest::newRow("folder") << "photos" << true << "application/x-directory";
    // A known extension wins even on a folder, so the extension is looked up before the directory
    // type applies.
    QTest::newRow("folder with a known extension") << "backup.zip" << true << "application/zip";
}

void TestFileTransferManager::mime_types() {
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(QString, mime_type);
    const QString path = work_->filePath(name);
    if (folder)
        QVERIFY(QDir().mkpath(path));
    else
        write_file(path, "x");
    // `first` is the optional information, taken as present because the path was just made.
    QCOMPARE(FileTransferManager().get_file_info(path).first->mime_type, mime_type);
}

void TestFileTransferManager::walk_lists_a_folders_files_before_its_subfolders() {
    const QString root = work_->filePath(QStringLiteral("root"));
    // Regular files at three depths, plus a folder that only the links below point into.
    for (const char* name : {"one.txt", ".hidden", "two.txt", "sub/s1.txt", "sub/s2.txt", "sub/inner/i.txt",
                             "zsub/z.txt", "outside/target.txt", "outside/dir/not-entered.txt"})
        write_file(root + QLatin1Char('/') + QLatin1String(name), name);
    // Three symlinks and a FIFO: a link to a file, a link to a folder, a link to nothing and a
    // named pipe.
    QVERIFY(QFile::link(root + QStringLiteral("/outside/target.txt"), root + QStringLiteral("/sub/link-to-file")));
    QVERIFY(QFile::link(root + QStringLiteral("/outside/dir"), root + QStringLiteral("/link-to-dir")));
    QVERIFY(QFile::link(root + QStringLiteral("/nowhere"), root + QStringLiteral("/broken-link")));
    QCOMPARE(::mkfifo(QFile::encodeName(root + QStringLiteral("/fifo")).constData(), 0600), 0);

    QStringList relative;
    for (const QString& path : FileTransferManager::collect_files(root))
        relative.append(QDir(root).relativeFilePath(path));
    QStringList sorted = relative;
    sorted.sort();
    // Sorted, the walk holds exactly the regular files plus sub/link-to-file under the link's own
    // path; outside/dir/not-entered.txt appears once, through its real folder, so link-to-dir is
    // not followed, and the broken link and the FIFO are left out.
    QCOMPARE(sorted,
             (QStringList{".hidden", "one.txt", "outside/dir/not-entered.txt", "outside/target.txt", "sub/inner/i.txt",
                          "sub/link-to-file", "sub/s1.txt", "sub/s2.txt", "two.txt", "zsub/z.txt"}));
    // Depth first, a folder's own files before anything below it.
    const auto position = [&relative](const char* name) { return relative.indexOf(QLatin1String(name)); };
    // Every file directly in root comes before any file in a subfolder.
    for (const char* top : {".hidden", "one.txt", "two.txt"})
        for (const char* below : {"sub/s1.txt", "sub/inner/i.txt", "zsub/z.txt", "outside/target.txt"})
            QVERIFY2(position(top) < position(below), qPrintable(relative.join(QLatin1Char(' '))));
    // Within sub, its own files, the file link included, come before sub/inner.
    for (const char* own : {"sub/s1.txt", "sub/s2.txt", "sub/link-to-file"})
        QVERIFY(position(own) < position("sub/inner/i.txt"));
    // A subfolder is walked whole before the next one starts.
    const int sub_first = std::min({position("sub/s1.txt"), position("sub/s2.txt"), position("sub/link-to-file")});
    const int sub_last = position("sub/inner/i.txt");
    // sub holds four files in all, so first and last three apart leaves no room for a file from
    // another folder inside its block.
    QCOMPARE(sub_last - sub_first, 3);
}

void TestFileTransferManager::zip_folder_refuses_what_is_no_folder() {
    const QString file = work_->filePath(QStringLiteral("file.txt"));
    write_file(file, "x");
    QList<Report> reports;
    const auto record = [&reports](double p, const QString& s) { reports.append({p, s}); };
    // A plain file and a missing path are refused alike, with an empty archive path and no
    // progress report.
    QCOMPARE(FileTransferManager().zip_folder(file, record),
             std::make_pair(QString(), QStringLiteral("Not a valid folder")));
    QCOMPARE(FileTransferManager().zip_folder(work_->filePath(QStringLiteral("none")), record),
             std::make_pair(QString(), QStringLiteral("Not a valid folder")));
    QVERIFY(reports.isEmpty());
}

void TestFileTransferManager::zip_report_cadence_data() {
    QTest::addColumn<int>("files");
    QTest::addColumn<QList<double>>("percentages"); // of the "Compressing" reports
    // A report follows the 1st file, then every 10th, plus the last: of 25 files that is files 1,
    // 11, 21 and 25, at 4, 44, 84 and 100 percent; of 11 files, file 1 gives 100/11 and file 11
    // gives 100.
    QTest::newRow("25 files") << 25 << QList<double>{4, 44, 84, 100};
    QTest::newRow("11 files") << 11 << QList<double>{100.0 / 11, 100};
    QTest::newRow("one file") << 1 << QList<double>{100};
    // With no files only the opening and closing reports remain.
    QTest::newRow("no files") << 0 << QList<double>{};
}

void TestFileTransferManager::zip_report_cadence() {
    QFETCH(int, files);
    QFETCH(QList<double>, percentages);
    const QString folder = work_->filePath(QStringLiteral("Cadence"));
    // The empty subfolder is always present, so even the zero-file case zips a real folder and
    // shows that subfolders add no members.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/empty-subfolder")));
    for (int i = 0; i < files; ++i)
        write_file(folder + QStringLiteral("/f%1.txt").arg(i, 2, 10, QLatin1Char('0')), QByteArray(i * 10, 'c'));
    QList<Report> reports;
    const auto [archive, error] = FileTransferManager().zip_folder(folder, [&reports](double p, const QString& s) {
        reports.append({p, s});
    });
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(QFile::exists(archive));

    QCOMPARE(reports.first().percentage, 0.0);
    QCOMPARE(reports.first().status, QStringLiteral("Preparing %1 files...").arg(files));
    QCOMPARE(reports.last().percentage, 100.0);
    QCOMPARE(reports.last().status, QStringLiteral("Compression complete"));
    const QStringList walk = FileTransferManager::collect_files(folder);
    QList<double> compressing;
    // Everything between the first and the last report must be a Compressing report.
    for (const Report& report : reports.mid(1, reports.size() - 2)) {
        QVERIFY(report.status.startsWith(QLatin1String("Compressing: ")));
        compressing.append(report.percentage);
        // Turns the percentage back into a 1-based file count, minus one for the walk index: 44 ×
        // 25 / 100 = 11, index 10, whose name the status must carry.
        const int index = qRound(report.percentage * files / 100.0) - 1;
        QCOMPARE(report.status, QStringLiteral("Compressing: ") + QFileInfo(walk[index]).fileName());
    }
    QCOMPARE(compressing.size(), percentages.size());
    for (int i = 0; i < percentages.size(); ++i)
        QVERIFY(qAbs(compressing[i] - percentages[i]) < 1e-9);
    QString inspect_error;
    // One member per file; the empty subfolder contributes none.
    QCOMPARE(inspect_zip(archive, &inspect_error).size(), files);
    QVERIFY2(inspect_error.isEmpty(), qPrintable(inspect_error));
    FileTransferManager::remove_temporary_archive(archive);
}

void TestFileTransferManager::archive_members_are_exact() {
    const QString folder = work_->filePath(QStringLiteral("Photos"));
    write_file(folder + QStringLiteral("/a.jpg"), QByteArray(5000, 'a'));
    write_file(folder + QStringLiteral("/trip/b.jpg"), "bbb");
    write_file(folder + QStringLiteral("/trip/Café 名前.txt"), "unicode");
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/empty")));
    const QString executable = folder + QStringLiteral("/run.sh");
    write_file(executable, "#!/bin/sh\n");
    // Owner rwx and group r-x make mode 0750, checked later in the member's external attributes.
    QVERIFY(QFile::setPermissions(executable, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ExeGroup));
    // An even second, since DOS time stores seconds in two-second steps.
    set_modified(folder + QStringLiteral("/a.jpg"), QDateTime(QDate(2021, 3, 4), QTime(5, 6, 8)));

    const auto [archive, error] = FileTransferManager().zip_folder(folder);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(QFileInfo(archive).fileName().startsWith(QLatin1String("Photos_")));
    QVERIFY(QFileInfo(archive).fileName().endsWith(QLatin1String(".zip")));
    // The archive lands under the system temporary folder, named after the source folder.
    QVERIFY(archive.startsWith(QDir::tempPath()));

    QString inspect_error;
    const QList<ZipMember> members = inspect_zip(archive, &inspect_error);
    QVERIFY2(inspect_error.isEmpty(), qPrintable(inspect_error));
    QStringList names;
    for (const ZipMember& member : members) {
        names.append(member.name);
        QVERIFY2(!member.name.endsWith(QLatin1Char('/')), "no directory members");
        QCOMPARE(member.method, quint16(8));
        QCOMPARE(member.made_by_system, quint8(3));
        const bool ascii =
            std::all_of(member.name.begin(), member.name.end(), [](QChar c) { return c.unicode() < 0x80; });
        // The UTF-8 flag is set exactly when the name has a character outside ASCII, as in
        // trip/Café 名前.txt.
        QCOMPARE(bool(member.flags & 0x0800), !ascii);
    }
    names.sort();
    // Names are relative to the folder with / separators, and the empty folder yields no member.
    QCOMPARE(names, (QStringList{QStringLiteral("a.jpg"), QStringLiteral("run.sh"),
                                 QStringLiteral("trip/Café 名前.txt"), QStringLiteral("trip/b.jpg")}));
    for (const ZipMember& member : members) {
        QFile original(folder + QLatin1Char('/') + member.name);
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(member.contents, original.readAll());
        if (member.name == QLatin1String("a.jpg")) {
            // DOS date and time in local time: 2021-03-04 05:06:08.
            QCOMPARE(member.dos_date, quint16(((2021 - 1980) << 9) | (3 << 5) | 4));
            // 5 << 11 | 6 << 5 | 4 = 10436, the seconds halved.
            QCOMPARE(member.dos_time, quint16((5 << 11) | (6 << 5) | (8 / 2)));
        }
        if (member.name == QLatin1String("run.sh"))
            QCOMPARE((member.external_attributes >> 16) & 07777, quint32(0750));
    }
    FileTransferManager::remove_temporary_archive(archive);
}

void TestFileTransferManager::archive_passes_unzip_test() {
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    // Fails instead of skipping when unzip is missing.
    QVERIFY2(!unzip.isEmpty(), "unzip is installed by the test command");
    const QString folder = work_->filePath(QStringLiteral("Mixed"));
    QByteArray noise(300000, '\0');
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 2654435761u) >> 13);
    write_file(folder + QStringLiteral("/noise.bin"), noise);
    // A long run of one byte next to the varied noise, so both kinds of input pass through
    // DEFLATE.
    write_file(folder + QStringLiteral("/text/repeat.txt"), QByteArray(200000, 'r'));
    write_file(folder + QStringLiteral("/text/Ünïcode.txt"), "ü");
    // An empty file still becomes a member, making five in all.
    write_file(folder + QStringLiteral("/empty.txt"), "");
    // Large enough to be streamed through the compressor rather than compressed ahead.
    QByteArray large(5 * 1024 * 1024 + 1, '\0');
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>((i % 7919) ^ (i >> 12));
    write_file(folder + QStringLiteral("/text/large.bin"), large);
    const auto [archive, error] = FileTransferManager().zip_folder(folder);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QString inspect_error;
    const QList<ZipMember> members = inspect_zip(archive, &inspect_error);
    QVERIFY2(inspect_error.isEmpty(), qPrintable(inspect_error));
    QCOMPARE(members.size(), 5);
    for (const ZipMember& member : members) {
        QFile original(folder + QLatin1Char('/') + member.name);
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(member.contents, original.readAll());
    }
    QProcess process;
    // unzip -t tests every member; both exit status 0 and its summary line are required.
    process.start(unzip, {QStringLiteral("-t"), archive});
    QVERIFY(process.waitForFinished(30000));
    const QString output = QString::fromLocal8Bit(process.readAll());
    QVERIFY2(process.exitCode() == 0, qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("No errors detected")), qPrintable(output));
    FileTransferManager::remove_temporary_archive(archive);
}

void TestFileTransferManager::file_dated_before_1980_fails_the_packing() {
    const QString folder = work_->filePath(QStringLiteral("Old"));
    write_file(folder + QStringLiteral("/new.txt"), "new");
    write_file(folder + QStringLiteral("/old.txt"), "old");
    // DOS dates start in 1980, so a file from 1979 cannot be stored.
    set_modified(folder + QStringLiteral("/old.txt"), QDateTime(QDate(1979, 12, 31), QTime(12, 0)));
    // The temporary folder is listed before packing, to show a failed packing leaves nothing
    // behind there.
    const QStringList before = QDir(QDir::tempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const auto [archive, error] = FileTransferManager().zip_folder(folder);
    QCOMPARE(archive, QString());
    QVERIFY2(error.startsWith(QLatin1String("ZIP does not support timestamps before 1980")), qPrintable(error));
    QCOMPARE(QDir(QDir::tempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

void TestFileTransferManager::removing_the_archive_removes_its_folder() {
    const QString folder = work_->filePath(QStringLiteral("Keep"));
    write_file(folder + QStringLiteral("/k.txt"), "k");
    const auto [archive, error] = FileTransferManager().zip_folder(folder);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString holder = QFileInfo(archive).path();
    // The archive sits in its own holder folder inside the temporary folder.
    QVERIFY(QFileInfo(holder).fileName().startsWith(QLatin1String("vantrel-send-")));
    // Removal takes the archive and its holder folder but leaves the source folder alone.
    FileTransferManager::remove_temporary_archive(archive);
    QVERIFY(!QFile::exists(archive));
    QVERIFY(!QFile::exists(holder));
    QVERIFY(QFile::exists(folder + QStringLiteral("/k.txt")));
}

void TestFileTransferManager::opening_uses_the_systems_opener_data() {
    QTest::addColumn<QString>("host_os");
    QTest::addColumn<QString>("call");
    // FreeBSD, standing for other Unix systems, also uses xdg-open; Darwin uses open, and Windows
    // goes through shell_open with no program name.
    QTest::newRow("Linux") << "Linux"
                           << "xdg-open /tmp/a b.txt";
    QTest::newRow("other Unix") << "FreeBSD"
                                << "xdg-open /tmp/a b.txt";
    QTest::newRow("macOS") << "Darwin"
                           << "open /tmp/a b.txt";
    QTest::newRow("Windows") << "Windows"
                             << "shell /tmp/a b.txt";
}

void TestFileTransferManager::opening_uses_the_systems_opener() {
    QFETCH(QString, host_os);
    QFETCH(QString, call);
    FakeLauncher launcher;
    // The host name is passed in, so every system's branch runs on any machine.
    const FileTransferManager manager(host_os, &launcher);
    QCOMPARE(manager.open_file(QStringLiteral("/tmp/a b.txt")), QString());
    QCOMPARE(manager.open_folder(QStringLiteral("/tmp/a b.txt")), QString());
    // Files and folders go through the same opener, one call each.
    QCOMPARE(launcher.calls, (QStringList{call, call}));
    launcher.answer = QStringLiteral("cannot start");
    // A non-empty answer from the launcher is returned as the error.
    QCOMPARE(manager.open_file(QStringLiteral("/x")), QStringLiteral("cannot start"));
}

void TestFileTransferManager::opener_that_cannot_start_gives_its_error() {
    SystemDetachedLauncher launcher;
    // A real launch of a missing program returns an error naming it.
    QCOMPARE(launcher.launch(QStringLiteral("no-such-opener-vantrel"), {QStringLiteral("/tmp")}),
             QStringLiteral("No such file or directory: 'no-such-opener-vantrel'"));
    // true starts and exits at once, which gives the empty string for success.
    QCOMPARE(launcher.launch(QStringLiteral("true"), {QStringLiteral("/tmp")}), QString());
}

QTEST_GUILESS_MAIN(TestFileTransferManager)
#include "test_file_transfer_manager.moc"
