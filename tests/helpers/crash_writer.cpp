// Test helper: inserts frame rows one at a time through the recordset, each committed on its
// own, and prints each new key once its row is stored, until it is killed.
//   crash_writer <database file> <rows>
#include <QCoreApplication>
#include <cstdio>

#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Recordset.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: crash_writer <database file> <rows>\n");
        return 2;
    }
    try {
        Database::open(QString::fromLocal8Bit(argv[1]));
        const long rows = std::atol(argv[2]);
        Recordset rs(QStringLiteral("SELECT * FROM tblFrameInfo WHERE fldFrameKey = 0"));
        for (long i = 0; i < rows; ++i) {
            rs.addNew();
            rs.setField(QStringLiteral("fldSessionNum"), qint32(1 + i / 30));
            rs.setField(QStringLiteral("fldGameNum"), int(1 + (i / 10) % 3));
            rs.setField(QStringLiteral("fldFrameNum"), int(1 + i % 10));
            rs.setField(QStringLiteral("fldFirstBallRes"), QStringLiteral("2-4-10"));
            rs.setField(QStringLiteral("fldLineScore"), QStringLiteral("7/"));
            rs.setField(QStringLiteral("fldHHRecordID"), QStringLiteral("NONE"));
            rs.update();
            std::printf("%d\n", rs.field(QStringLiteral("fldFrameKey")).toInt());
            std::fflush(stdout);
        }
    } catch (const AppError& e) {
        std::fprintf(stderr, "%d %s\n", e.number(), qPrintable(e.description()));
        return 1;
    }
    return 0;
}
