// Text files as reports and logs are written and read: Windows-1252, CR LF.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "LanekeepTest.h"
#include "NotRegularFiles.h"
#include "SmallDisk.h"
#include "Unprivileged.h"
#include "platform/AppError.h"
#include "platform/TextFile.h"

namespace {

class TextFileTest : public LanekeepTest {
protected:
    QByteArray bytesOf(const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    void writeBytes(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(TextFileTest, WritesWindows1252BytesWithCrLfAfterEveryLine) {
    const QString path = dataFile("report.txt");
    {
        TextFile f(path, TextFile::Mode::Output);
        f.writeLine(QStringLiteral("Caf\u00e9 \u20ac5 \u201cquoted\u201d"));
        f.writeLine(QString());
        f.writeLine(QStringLiteral("\u4e2d end"));
    }
    EXPECT_EQ(bytesOf(path), QByteArray("Caf\xe9 \x80"
                                        "5 \x93quoted\x94\r\n\r\n? end\r\n"));
    EXPECT_EQ(TextFile::readAllLines(path),
              QStringList({QStringLiteral("Caf\u00e9 \u20ac5 \u201cquoted\u201d"), QString(),
                           QStringLiteral("? end")}));
}

// ASCII goes over in blocks of characters: a character of the code page's upper half or beyond
// it is met at every place of a block and of the rest after the last block.
TEST_F(TextFileTest, EveryPlaceOfALineTakesItsOwnByte) {
    for (int length = 1; length <= 11; ++length) {
        for (int at = 0; at < length; ++at) {
            for (const auto& [character, byte] :
                 {std::pair{u'\u20ac', '\x80'}, std::pair{u'\u00e9', '\xe9'},
                  std::pair{u'\u4e2d', '?'}}) {
                QString line(length, QLatin1Char('a'));
                line[at] = QChar(character);
                QByteArray expected(length, 'a');
                expected[at] = byte;
                QByteArray out("x");
                Cp1252::encodeTo(line, out);
                EXPECT_EQ(out, "x" + expected) << length << " " << at;
            }
        }
    }
}

TEST_F(TextFileTest, OutputReplacesAppendAddsAndBothCreate) {
    const QString path = dataFile("log.txt");
    {
        TextFile f(path, TextFile::Mode::Append);  // creates
        f.writeLine(QStringLiteral("one"));
    }
    {
        TextFile f(path, TextFile::Mode::Append);
        f.writeLine(QStringLiteral("two"));
    }
    EXPECT_EQ(bytesOf(path), QByteArray("one\r\ntwo\r\n"));
    {
        TextFile f(path, TextFile::Mode::Output);
        f.writeLine(QStringLiteral("three"));
    }
    EXPECT_EQ(bytesOf(path), QByteArray("three\r\n"));
}

TEST_F(TextFileTest, ReadsLinesEndedByCrLfCrOrLf) {
    const QString path = dataFile("in.cdb");
    writeBytes(path, QByteArray("a\r\nb\rc\nd\r\n\r\ne\x80\xe9"));
    EXPECT_EQ(TextFile::readAllLines(path),
              QStringList({"a", "b", "c", "d", "", QStringLiteral("e\u20ac\u00e9")}));

    writeBytes(path, QByteArray());
    TextFile empty(path, TextFile::Mode::Input);
    EXPECT_TRUE(empty.atEnd());
    EXPECT_EQ(errorNumberOf([&] { empty.readLine(); }), 62);
}

TEST_F(TextFileTest, WhereALineFeedIsDataOnlyCrAndCrLfEndALine) {
    const QString path = dataFile("in.cdb");
    writeBytes(path, QByteArray("a\r\nb\nc\rd\n\r\n\ne"));
    TextFile f(path, TextFile::Mode::Input);
    QStringList lines;
    while (!f.atEnd())
        lines << f.readLine(TextFile::LineEnds::CarriageReturn);
    EXPECT_EQ(lines, QStringList({"a", "b\nc", "d\n", "\ne"}));
}

TEST_F(TextFileTest, FlushHandsTheLinesToTheSystemAndFailsOnAFullDisk) {
    const QString path = dataFile("log.txt");
    TextFile log(path, TextFile::Mode::Append);
    log.writeLine(QStringLiteral("one"));
    log.flush();
    // Another reader of the file sees the line while the file is still open.
    EXPECT_EQ(bytesOf(path), QByteArray("one\r\n"));

    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can mount a small disk";
    SmallDisk disk;
    ASSERT_TRUE(disk.mounted());
    disk.leaveRoom(0);
    TextFile full(QDir(disk.path()).filePath("log.txt"), TextFile::Mode::Output);
    full.writeLine(QStringLiteral("lost"));
    EXPECT_EQ(errorNumberOf([&] { full.flush(); }), 61);
}

TEST_F(TextFileTest, ACrLfSplitAcrossReadsIsOneLineEnd) {
    // The reader takes the file in blocks of 64 KiB; a CR at a block's end must still pair
    // with the LF that starts the next block.
    const QString path = dataFile("big.txt");
    QByteArray bytes(64 * 1024 - 1, 'x');
    bytes += "\r\nlast\r\n";
    writeBytes(path, bytes);
    const QStringList lines = TextFile::readAllLines(path);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), 64 * 1024 - 1);
    EXPECT_EQ(lines[1], "last");
}

TEST_F(TextFileTest, MissingFilesAndFoldersRaiseTheirErrors) {
    EXPECT_EQ(errorNumberOf([&] { TextFile f(dataFile("none.txt"), TextFile::Mode::Input); }),
              ErrNum::FileNotFound);
    EXPECT_EQ(errorNumberOf(
                  [&] { TextFile f(dataFile("no/such/folder/x.txt"), TextFile::Mode::Output); }),
              ErrNum::PathNotFound);
    TextFile log(dataFile("log.txt"), TextFile::Mode::Append);
    EXPECT_EQ(errorNumberOf([&] { log.readLine(); }), 54);
    log.close();
    TextFile in(dataFile("log.txt"), TextFile::Mode::Input);
    EXPECT_EQ(errorNumberOf([&] { in.writeLine("x"); }), 54);
}

// A file that cannot be made or finished names itself and the system's reason: a folder in its
// place, a folder the user cannot write, a disk that is full when the file's end is written.
TEST_F(TextFileTest, FilesThatCannotBeWrittenNameThePathAndTheReason) {
    QTemporaryDir shared;
    ASSERT_TRUE(QFile::setPermissions(
        shared.path(), QFile::permissions(shared.path()) | QFile::ExeOther | QFile::ReadOther));
    const QString locked = shared.filePath("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    ASSERT_TRUE(QFile::setPermissions(
        locked, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    const QString folder = dataFile("Reports");
    ASSERT_TRUE(QDir().mkpath(folder));
    auto failure = [](const QString& path, TextFile::Mode mode) {
        try {
            TextFile f(path, mode);
            f.writeLine(QStringLiteral("x"));
            f.finish();
        } catch (const AppError& e) {
            return QStringLiteral("%1 %2").arg(e.number()).arg(e.description());
        }
        return QString();
    };
    EXPECT_EQ(failure(folder, TextFile::Mode::Output),
              "75 Path/File access error: " + folder + " (It is a folder, not a regular file)");
    {
        Unprivileged user;
        EXPECT_EQ(failure(locked + "/report.txt", TextFile::Mode::Append),
                  "75 Path/File access error: " + locked + "/report.txt (Permission denied)");
    }
    if (::geteuid() == 0) {
        SmallDisk disk;
        ASSERT_TRUE(disk.mounted());
        disk.leaveRoom(0);
        const QString full = QDir(disk.path()).filePath("report.txt");
        EXPECT_EQ(failure(full, TextFile::Mode::Output),
                  "61 Disk full: " + full + " (No space left on device)");
    }
    EXPECT_EQ(failure(dataFile("none.txt"), TextFile::Mode::Input),
              "53 File not found: " + dataFile("none.txt"));
    EXPECT_EQ(failure(dataFile("no/such/x.txt"), TextFile::Mode::Output),
              "76 Path not found: " + dataFile("no/such/x.txt"));
    // A plain file where a folder of the path should be.
    writeBytes(dataFile("plain"), "x");
    EXPECT_EQ(failure(dataFile("plain/x.txt"), TextFile::Mode::Input),
              "53 File not found: " + dataFile("plain/x.txt"));
    EXPECT_EQ(failure(dataFile("plain/x.txt"), TextFile::Mode::Append),
              "76 Path not found: " + dataFile("plain/x.txt"));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Only a regular file is read or written. A FIFO, a folder, a socket, or a link to a device (of
// the test's own where it may make one) is refused by every mode, naming the path and what it
// is, before a byte of it is read or written; nothing is made in its place, and a device linked
// to stays that device. A FIFO never blocks the open, whether or not anyone holds its other end.
TEST_F(TextFileTest, WhatIsNotARegularFileIsRefusedBeforeAnythingIsReadOrWritten) {
    QTemporaryDir scratch;
    int n = 0;
    for (const QString& kind : NotRegular::Kinds) {
        for (const TextFile::Mode mode :
             {TextFile::Mode::Input, TextFile::Mode::Output, TextFile::Mode::Append}) {
            SCOPED_TRACE(qPrintable(kind + QStringLiteral(" mode %1").arg(int(mode))));
            const QString path = scratch.filePath(QStringLiteral("file%1.txt").arg(++n));
            const QString what = NotRegular::make(kind, path, scratch.path());
            ASSERT_FALSE(what.isEmpty());
            const QString before = NotRegular::kindOf(path);
            FifoGuard guard({path});
            try {
                TextFile f(path, mode);
                if (mode != TextFile::Mode::Input) {
                    f.writeLine(QStringLiteral("x"));
                    f.finish();
                }
                ADD_FAILURE() << "opened";
            } catch (const AppError& e) {
                EXPECT_EQ(e.number(), ErrNum::PathFileAccess);
                EXPECT_EQ(e.description(), "Path/File access error: " + path + " (It is " + what +
                                               ", not a regular file)");
            }
            EXPECT_FALSE(guard.released());
            EXPECT_EQ(NotRegular::kindOf(path), before);
        }
    }
    EXPECT_TRUE(NotRegular::devicesIntact(scratch.path()));
}

}  // namespace
