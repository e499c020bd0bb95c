#pragma once
// What the report tests share: a fixed report clock, whole files as bytes and the comparison
// with the expected reports under tests/data/retrieval.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

#include "LanekeepTest.h"
#include "ReportFixture.h"
#include "platform/Conversions.h"
#include "retrieval/modLKPReports.h"
#include "retrieval/modLKPReportsInternal.h"

inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ReportTest : public LanekeepTest {
protected:
    void SetUp() override {
        LanekeepTest::SetUp();
        // Every expected report was started at 14:05:37 on 3/14/2006.
        setReportClock([] { return QDateTime(QDate(2006, 3, 14), QTime(14, 5, 37)); });
    }
    void TearDown() override {
        setReportClock({});
        LanekeepTest::TearDown();
    }

    QString reportPath(const QString& name = QStringLiteral("report.txt")) const {
        return dataFile(name);
    }
    // The statistical report with the given filters, into report.txt; true when written.
    bool statistics(const QString& typeFilter, const QString& name = QString(),
                    const QDate& from = QDate(), const QDate& to = QDate()) {
        return Write_Report(QStringLiteral("Statistics"), typeFilter, name, 0, from, to,
                            reportPath(), false);
    }
    QByteArray written() const { return fileBytes(reportPath()); }
    static QByteArray expected(const QString& name) {
        return fileBytes(testDataFile(QStringLiteral("retrieval/") + name));
    }
};
