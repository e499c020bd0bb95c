#pragma once
// Helpers shared by the recording screens' tests: reading stored rows field by field.

#include <QString>
#include <QVariantMap>

#include "platform/Recordset.h"

// The fields of the first row a query returns, by name; empty when there is none.
inline QVariantMap firstRow(const QString& query, const QVariantList& values = {}) {
    Recordset rs(query, values);
    QVariantMap row;
    if (rs.recordCount() == 0)
        return row;
    for (const QString& name : rs.fieldNames())
        row.insert(name, rs.field(name));
    return row;
}

inline QVariantMap gameRow(qint32 session, int gameNum) {
    return firstRow(
        QStringLiteral("SELECT * FROM tblGameInfo WHERE fldSessionNum = ? AND fldGameNum = ?"),
        {session, gameNum});
}

inline QVariantMap eventRow(qint32 session) {
    return firstRow(QStringLiteral("SELECT * FROM tblEventInfo WHERE fldSessionNum = ?"),
                    {session});
}
