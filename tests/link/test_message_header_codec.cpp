/*
 * Pins down the exact bytes MessageHeaderCodec writes and how its reader and the UTF-8 helpers
 * treat good and bad input. The writer tests compare whole headers, so they fix member order, the
 * ", " and ": " separators and the escaping. The reader tests pass JSON to parse with a fallback
 * number and check both the defaults it fills in and the inputs it refuses. Each *_data slot
 * declares columns and rows, and QtTest runs the matching slot once per row.
 */
#include "common/Utf8Text.h"
#include "link/MessageHeaderCodec.h"

#include <QtTest>

using namespace vantrel;

class TestMessageHeaderCodec final : public QObject {
    Q_OBJECT
private slots:
    void text_message_worked_example();
    void file_message_worked_example();
    void folder_header_ends_with_the_folder_name();
    void string_escapes_data();
    void string_escapes();
    void timestamps_data();
    void timestamps();
    void length_prefix_round_trip_data();
    void length_prefix_round_trip();
    void reader_takes_members_in_any_order_with_defaults_data();
    void reader_takes_members_in_any_order_with_defaults();
    void reader_rejects_what_is_no_header_data();
    void reader_rejects_what_is_no_header();
    void strict_utf8_data();
    void strict_utf8();
    void decoding_drops_invalid_sequences_data();
    void decoding_drops_invalid_sequences();
};

void TestMessageHeaderCodec::text_message_worked_example() {
    const QByteArray header = MessageHeaderCodec::text_header(5, 1700000000.25);
    QCOMPARE(header, QByteArray(R"({"type": "text", "size": 5, "timestamp": 1700000000.25})"));
    QCOMPARE(header.size(), 55);
    // A frame is the four-byte length prefix, then the header, then the payload: 4 + 55 + 5 = 64
    // bytes. Since 55 is 0x37, the prefix reads 00 00 00 37, most significant byte first.
    const QByteArray frame = MessageHeaderCodec::length_prefix(header.size()) + header + QByteArray("hello");
    QCOMPARE(frame.size(), 64);
    QCOMPARE(frame.left(4), QByteArray("\x00\x00\x00\x37", 4));
}

void TestMessageHeaderCodec::file_message_worked_example() {
    const QByteArray header = MessageHeaderCodec::file_header(1536, QStringLiteral("Café.txt"),
                                                              QStringLiteral("text/plain"), false, 1700000000.5);
    // The writer adds transfer_type "single" by itself. With no folder name passed, no
    // original_folder_name member is written.
    QCOMPARE(header, QByteArray(R"({"type": "file", "size": 1536, "filename": "Caf\u00e9.txt", "mime_type": )"
                                R"("text/plain", "is_folder": false, "transfer_type": "single", )"
                                R"("timestamp": 1700000000.5})"));
    // The é is escaped, so the header stays ASCII and its byte count equals its character count;
    // 160 is 0xA0, hence the last prefix byte.
    QCOMPARE(header.size(), 160);
    QCOMPARE(MessageHeaderCodec::length_prefix(header.size()), QByteArray("\x00\x00\x00\xA0", 4));
}

void TestMessageHeaderCodec::folder_header_ends_with_the_folder_name() {
    const QByteArray header =
        MessageHeaderCodec::file_header(22, QStringLiteral("Photos_1700000000.zip"), QStringLiteral("application/zip"),
                                        true, 1700000000.0, QStringLiteral("Photos"));
    // A folder name, when given, is written last, after the timestamp; the integral timestamp
    // still carries ".0".
    QCOMPARE(header, QByteArray(R"({"type": "file", "size": 22, "filename": "Photos_1700000000.zip", )"
                                R"("mime_type": "application/zip", "is_folder": true, "transfer_type": "single", )"
                                R"("timestamp": 1700000000.0, "original_folder_name": "Photos"})"));
}

void TestMessageHeaderCodec::string_escapes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("json");
    // Slash and tilde pass through unchanged; among printable ASCII only the quote and the
    // backslash get a backslash.
    QTest::newRow("plain ASCII and slash") << "a/b c~" << QByteArray(R"("a/b c~")");
    QTest::newRow("quote and backslash") << R"(say "hi" \ there)" << QByteArray(R"("say \"hi\" \\ there")");
    QTest::newRow("short escapes") << "\b\f\n\r\t" << QByteArray(R"("\b\f\n\r\t")");
    QTest::newRow("other control characters") << QString::fromLatin1("\x01\x1f", 2) << QByteArray(R"("\u0001\u001f")");
    QTest::newRow("delete character") << QString(QChar(0x7F)) << QByteArray(R"("\u007f")");
    QTest::newRow("latin and lowercase hex") << QStringLiteral("Café Ñ") << QByteArray(R"("Caf\u00e9 \u00d1")");
    QTest::newRow("above U+FFFF as surrogates") << QStringLiteral("📋") << QByteArray(R"("\ud83d\udccb")");
    QTest::newRow("empty") << "" << QByteArray(R"("")");
}

void TestMessageHeaderCodec::string_escapes() {
    QFETCH(QString, text);
    QFETCH(QByteArray, json);
    QCOMPARE(MessageHeaderCodec::json_string(text), json);
}

void TestMessageHeaderCodec::timestamps_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("json");
    // Timestamps print as the shortest decimal that reads back to the same double, and integral
    // values keep ".0" so they still read as fractions.
    QTest::newRow("quarter") << 1700000000.25 << QByteArray("1700000000.25");
    QTest::newRow("integral keeps .0") << 1700000000.0 << QByteArray("1700000000.0");
    QTest::newRow("shortest round trip") << 1700000000.123456 << QByteArray("1700000000.123456");
    // 1234567890123.4567 has no exact double; the nearest one prints in shortest form as ...4568.
    QTest::newRow("more digits than a double holds") << 1234567890123.4567 << QByteArray("1234567890123.4568");
    QTest::newRow("small") << 0.1 << QByteArray("0.1");
}

void TestMessageHeaderCodec::timestamps() {
    QFETCH(double, value);
    QFETCH(QByteArray, json);
    QCOMPARE(MessageHeaderCodec::json_timestamp(value), json);
}

void TestMessageHeaderCodec::length_prefix_round_trip_data() {
    QTest::addColumn<qint64>("length");
    QTest::newRow("zero") << qint64(0);
    QTest::newRow("55") << qint64(55);
    // Four distinct bytes expose the order: 0x01020304 must come out as 01 02 03 04.
    QTest::newRow("byte order") << qint64(0x01020304);
    // 0xFFFFFFFF is the largest length four bytes can carry; the qint64 column holds it without
    // going negative.
    QTest::newRow("largest") << qint64(0xFFFFFFFF);
}

void TestMessageHeaderCodec::length_prefix_round_trip() {
    QFETCH(qint64, length);
    const QByteArray prefix = MessageHeaderCodec::length_prefix(length);
    QCOMPARE(prefix.size(), 4);
    // The decoded length is converted to qint64 so it compares against the column's type.
    QCOMPARE(qint64(MessageHeaderCodec::read_length(prefix)), length);
    if (length == 0x01020304)
        QCOMPARE(prefix, QByteArray("\x01\x02\x03\x04", 4));
}

void TestMessageHeaderCodec::reader_takes_members_in_any_order_with_defaults_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("type");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("filename");
    QTest::addColumn<QString>("mime_type");
    QTest::addColumn<bool>("is_folder");
    QTest::addColumn<QString>("original_folder_name");
    // A header produced by file_header reads back with the writer's values. original_folder_name
    // takes the filename even though is_folder is false.
    QTest::newRow("written by the writer")
        << MessageHeaderCodec::file_header(1536, QStringLiteral("Café.txt"), QStringLiteral("text/plain"), false, 1.5)
        << "file" << qint64(1536) << QStringLiteral("Café.txt") << "text/plain" << false << QStringLiteral("Café.txt");
    // Member order does not matter, and unknown members, nested ones included, are skipped. A
    // missing mime_type falls back to application/octet-stream.
    QTest::newRow("other order, extra members")
        << QByteArray(R"({"extra": [1, 2], "size": 7, "is_folder": true, "filename": "a.zip", "type": "file",
                          "original_folder_name": "A", "future": {"x": null}})")
        << "file" << qint64(7) << "a.zip"
        << "application/octet-stream" << true << "A";
    // A missing type reads as "text". A missing filename becomes "file_" followed by the number
    // passed to parse, here 1234.
    QTest::newRow("only a size: a text") << QByteArray(R"({"size": 3})") << "text" << qint64(3) << "file_1234"
                                         << "application/octet-stream" << false << "file_1234";
    // A missing size reads as 0 rather than as an error.
    QTest::newRow("no size: nothing to read") << QByteArray(R"({"type": "file"})") << "file" << qint64(0) << "file_1234"
                                              << "application/octet-stream" << false << "file_1234";
    QTest::newRow("folder without its name takes the filename")
        << QByteArray(R"({"type": "file", "size": 1, "filename": "P.zip", "is_folder": true})") << "file" << qint64(1)
        << "P.zip"
        << "application/octet-stream" << true << "P.zip";
    // 5.0 is taken as the integer 5: only the value has to be integral, not its spelling.
    QTest::newRow("integral number written with a fraction")
        << QByteArray(R"({"type": "text", "size": 5.0})") << "text" << qint64(5) << "file_1234"
        << "application/octet-stream" << false << "file_1234";
    // Members of the wrong JSON type are ignored rather than refused: 12 is no filename, 1 is no
    // boolean and null is no mime type, so the defaults stay.
    QTest::newRow("wrong member types fall back to the reader's values")
        << QByteArray(R"({"type": "file", "size": 2, "filename": 12, "is_folder": 1, "mime_type": null})") << "file"
        << qint64(2) << "file_1234"
        << "application/octet-stream" << false << "file_1234";
    // A type that is not a string gives the empty string, which matches neither "text" nor "file".
    QTest::newRow("type that is no string names no kind")
        << QByteArray(R"({"type": 1, "size": 2})") << "" << qint64(2) << "file_1234"
        << "application/octet-stream" << false << "file_1234";
}

void TestMessageHeaderCodec::reader_takes_members_in_any_order_with_defaults() {
    QFETCH(QByteArray, json);
    QFETCH(QString, type);
    QFETCH(qint64, size);
    QFETCH(QString, filename);
    QFETCH(QString, mime_type);
    QFETCH(bool, is_folder);
    QFETCH(QString, original_folder_name);
    MessageHeader header;
    // parse returns an optional message: empty on success, otherwise the reason.
    const auto error = MessageHeaderCodec::parse(json, 1234, &header);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    QCOMPARE(header.type, type);
    QCOMPARE(header.size, size);
    QCOMPARE(header.filename, filename);
    QCOMPARE(header.mime_type, mime_type);
    QCOMPARE(header.is_folder, is_folder);
    // transfer_type is "single" in every row, whatever the input says.
    QCOMPARE(header.transfer_type, QStringLiteral("single"));
    QCOMPARE(header.original_folder_name, original_folder_name);
}

void TestMessageHeaderCodec::reader_rejects_what_is_no_header_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error_part");
    // Each refusal's message must name its cause; the rows check for a keyword, not the whole
    // text.
    QTest::newRow("invalid UTF-8") << QByteArray("{\"type\": \"te\xffxt\", \"size\": 1}") << "UTF-8";
    // These three bytes encode a surrogate code point, which strict UTF-8 forbids even inside a
    // string.
    QTest::newRow("UTF-8 of a surrogate") << QByteArray("{\"filename\": \"\xed\xa0\x80\"}") << "UTF-8";
    QTest::newRow("JSON cut short") << QByteArray(R"({"type": "file", "size": 10, "filen)") << "JSON";
    QTest::newRow("not JSON") << QByteArray("hello there") << "JSON";
    QTest::newRow("JSON but not an object") << QByteArray("[1, 2]") << "object";
    QTest::newRow("negative size") << QByteArray(R"({"size": -1})") << "size";
    QTest::newRow("fractional size") << QByteArray(R"({"size": 10.5})") << "size";
    QTest::newRow("size as text") << QByteArray(R"({"size": "10"})") << "size";
    QTest::newRow("size null") << QByteArray(R"({"size": null})") << "size";
    // 1e300 lies far beyond any qint64.
    QTest::newRow("absurd size") << QByteArray(R"({"size": 1e300})") << "size";
    // 9007199254740993 is 2^53 + 1, the first integer a double cannot hold exactly, so it is
    // refused instead of being rounded.
    QTest::newRow("size past exact integers") << QByteArray(R"({"size": 9007199254740993})") << "size";
}

void TestMessageHeaderCodec::reader_rejects_what_is_no_header() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error_part);
    MessageHeader header;
    // Seeding size with 99 lets the last check show that a failed parse writes nothing into
    // header.
    header.size = 99;
    const auto error = MessageHeaderCodec::parse(bytes, 0, &header);
    QVERIFY(error.has_value());
    QVERIFY2(error->contains(error_part), qPrintable(*error));
    QCOMPARE(header.size, qint64(99)); // left untouched
}

void TestMessageHeaderCodec::strict_utf8_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ASCII") << QByteArray("abc") << true;
    // A two-, a three- and a four-byte sequence, one of each length.
    QTest::newRow("two, three and four bytes") << QByteArray("\xc3\xa9\xe2\x82\xac\xf0\x9f\x93\x8b") << true;
    // Overlong encodings, surrogates and code points above U+10FFFF are all refused, although a
    // lenient decoder could map them to characters.
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << false;
    QTest::newRow("overlong three-byte") << QByteArray("\xe0\x80\xaf") << false;
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << false;
    QTest::newRow("above U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
    QTest::newRow("cut short") << QByteArray("\xe2\x82") << false;
    QTest::newRow("lone continuation") << QByteArray("\x80") << false;
}

void TestMessageHeaderCodec::strict_utf8() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(is_strict_utf8(bytes), valid);
}

void TestMessageHeaderCodec::decoding_drops_invalid_sequences_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("valid stays") << QByteArray("caf\xc3\xa9") << QStringLiteral("café");
    // Each bad byte or cut sequence is dropped and decoding resumes at the next valid one. In row
    // three the unfinished E2 82 goes, and C3 A9 still yields é.
    QTest::newRow("invalid byte between valid text") << QByteArray("ab\xffgh") << QStringLiteral("abgh");
    QTest::newRow("cut sequence before valid one") << QByteArray("a\xe2\x82\xc3\xa9") << QStringLiteral("aé");
    // All three bytes of an encoded surrogate are dropped, with no replacement character.
    QTest::newRow("surrogate bytes all dropped") << QByteArray("x\xed\xa0\x80y") << QStringLiteral("xy");
    QTest::newRow("cut at the end") << QByteArray("ok\xf0\x9f\x93") << QStringLiteral("ok");
}

void TestMessageHeaderCodec::decoding_drops_invalid_sequences() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(decode_utf8_dropping_invalid(bytes), text);
}

QTEST_GUILESS_MAIN(TestMessageHeaderCodec)
#include "test_message_header_codec.moc"
