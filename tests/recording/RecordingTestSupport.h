#pragma once
// Helpers shared by the recording screens' tests: reading stored rows field by field.

#include <QString>
#include <QVariantMap>
#include <QWidget>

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

// The control after `w` in the tab order: the next one in the focus chain that takes the focus
// by Tab (enabled or not).
inline QWidget* nextTabStop(QWidget* w) {
    for (QWidget* next = w->nextInFocusChain(); next && next != w; next = next->nextInFocusChain())
        if (next->focusPolicy() & Qt::TabFocus)
            return next;
    return nullptr;
}
