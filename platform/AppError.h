#pragma once
// The error object of the platform: a number and a description, as the error boxes show them.

#include <QString>
#include <exception>

namespace ErrNum {
constexpr int Overflow = 6;
constexpr int TypeMismatch = 13;
constexpr int BadFileName = 52;
constexpr int FileNotFound = 53;
constexpr int DiskFull = 61;
constexpr int PathFileAccess = 75;
constexpr int PathNotFound = 76;
constexpr int InvalidUseOfNull = 94;
constexpr int NoCurrentRecord = 3021;
// The file is damaged, or it is not a database at all.
constexpr int DamagedDatabase = 3049;
// The file is a database, but not one of Lanekeep's: its tables are others.
constexpr int ForeignDatabase = 3343;
constexpr int DialogCancelled = 32755;
// The engine's catch-all code for a failed statement.
constexpr int DatabaseFailure = -2147467259;
}  // namespace ErrNum

class AppError : public std::exception {
public:
    AppError(int number, QString description)
        : number_(number), description_(std::move(description)), what_(description_.toUtf8()) {}

    int number() const { return number_; }
    const QString& description() const { return description_; }
    const char* what() const noexcept override { return what_.constData(); }

    static AppError overflow() { return {ErrNum::Overflow, QStringLiteral("Overflow")}; }
    static AppError typeMismatch() {
        return {ErrNum::TypeMismatch, QStringLiteral("Type mismatch")};
    }
    static AppError invalidUseOfNull() {
        return {ErrNum::InvalidUseOfNull, QStringLiteral("Invalid use of Null")};
    }
    // The user chose Cancel in an open or save dialog.
    static AppError dialogCancelled() {
        return {ErrNum::DialogCancelled, QStringLiteral("Cancel was selected.")};
    }
    // A file that cannot be found, reached, created, written or removed: the error's own words,
    // the path, and the system's reason where it gives one.
    static AppError fileError(int number, const QString& words, const QString& path,
                              const QString& reason = QString()) {
        QString text = words + QStringLiteral(": ") + path;
        if (!reason.isEmpty() && reason != QLatin1String("Unknown error"))
            text += QStringLiteral(" (") + reason + QLatin1Char(')');
        return {number, text};
    }
    static AppError pathFileAccess(const QString& path, const QString& reason) {
        return fileError(ErrNum::PathFileAccess, QStringLiteral("Path/File access error"), path,
                         reason);
    }
    static AppError noCurrentRecord() {
        return {ErrNum::NoCurrentRecord,
                QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                               "Requested operation requires a current record.")};
    }

private:
    int number_;
    QString description_;
    QByteArray what_;
};
