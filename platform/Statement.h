#pragma once
// One SQL statement of the open database, prepared once per text and kept while the database is
// open: bind values by position (the first "?" is 1), step through the rows, read their columns
// by position (the first is 0). Text crosses as UTF-8; a QString is made only when asked for.
// Failures are raised as AppError with the engine's own words.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <vector>

struct sqlite3_stmt;

class Statement {
public:
    // Borrows the prepared statement of this text, preparing it on first use (a text in use
    // already gets one of its own); throws AppError when it cannot be prepared. It goes back,
    // reset, when this object goes.
    explicit Statement(const QString& sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& operator=(Statement&&) = delete;

    struct NullValue {};
    static constexpr NullValue Null{};

    // Binding a value to a statement part-way through its rows first resets it, as reset()
    // does: the engine would refuse the value, and the rows read after it would no longer be
    // the rows of the values bound. A value refused all the same (a position the statement
    // lacks, a text longer than the engine stores) changes nothing bound before.
    void bind(int position, int value);
    void bind(int position, qint64 value);
    void bind(int position, double value);
    // Texts are copied into a buffer of the position's own, which the engine reads without a
    // copy of its own; it stays until the position is bound again or this object goes.
    // UTF-8 text; a null view binds Null.
    void bind(int position, QByteArrayView utf8);
    void bind(int position, const QByteArray& utf8) { bind(position, QByteArrayView(utf8)); }
    void bind(int position, const char* utf8) { bind(position, QByteArrayView(utf8)); }
    // A null QString binds Null, an empty one empty text.
    void bind(int position, const QString& text) { bind(position, QStringView(text)); }
    // A null view binds Null, an empty one empty text.
    void bind(int position, QStringView text);
    void bind(int position, NullValue);
    // By the value's type: whole numbers and booleans as 64-bit, QDate as its ISO text, a null
    // or invalid value (a null QString too) as Null, QByteArray as bytes, anything else as text.
    void bindValue(int position, const QVariant& value);

    // Runs the statement to its next row: true when a row came, false when it has ended, and
    // it is then ready to run again with new values. An INSERT or UPDATE that would leave a key
    // outside -2,147,483,648..2,147,483,647 stores nothing and raises the overflow error.
    bool step();
    // Leaves the rows not read yet and makes the statement ready to run again; the bound values
    // stay.
    void reset();

    enum class ColumnType { Integer, Real, Text, Blob, Null };
    int columnCount() const;
    QString columnName(int column) const;
    ColumnType columnType(int column) const;
    bool isNull(int column) const { return columnType(column) == ColumnType::Null; }
    int columnInt(int column) const;
    qint64 columnInt64(int column) const;
    double columnDouble(int column) const;
    // The UTF-8 text of the column, valid until the next step() or reset().
    QByteArrayView columnText(int column) const;
    QString columnString(int column) const;
    // By the stored value's type: qint64, double, QString, QByteArray; Null as an invalid value.
    QVariant columnValue(int column) const;
    // Columns as the engine holds them, read in one go: each one's type, and its value in the
    // member for that type (text and bytes as UTF-8, valid until the next step() or reset()).
    struct Column {
        ColumnType type = ColumnType::Null;
        qint64 integer = 0;
        double real = 0;
        QByteArrayView text;
    };
    // `count` columns from `first` on, into `out`.
    void columns(int first, int count, Column* out) const;

    // The key of the row the last INSERT stored, whole.
    qint64 lastInsertKey() const;
    // The rows changed by the last INSERT, UPDATE or DELETE.
    qint64 changes() const;

private:
    // Resets the statement when it is part-way through its rows.
    void readyToBind();
    size_t slot(int position) const;
    // The position's buffer, `size` bytes long.
    char* textBuffer(int position, qsizetype size);
    void bindBuffer(int position, qsizetype size);

    // In this order: taking the statement may open the database, which starts a generation.
    QString sql_;
    sqlite3_stmt* statement_ = nullptr;
    quint64 generation_ = 0;
    int parameters_ = 0;    // the statement's "?"
    bool midRows_ = false;  // step() gave a row, and the statement has not ended or been reset
    // By position, from 1; each keeps its capacity, so a statement run again and again
    // allocates nothing for its texts.
    std::vector<QByteArray> texts_;
};
