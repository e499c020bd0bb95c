#pragma once
// Text files as the program writes and reads them: 8-bit Windows-1252 text, every written line
// ended by CR LF; lines read may end in CR LF, CR or LF, or only in CR LF or CR where a bare LF
// is data.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>

namespace Cp1252 {
QByteArray encode(const QString& text);  // characters outside the code page become "?"
// The same, added to the end of `out`.
void encodeTo(QStringView text, QByteArray& out);
QString decode(const QByteArray& bytes);
}  // namespace Cp1252

class TextFile {
public:
    enum class Mode { Input, Output, Append };
    // Where a line read ends: at CR LF, CR or LF (the program's own files), or at CR LF or CR
    // only, for files whose fields may hold a bare LF.
    enum class LineEnds { Any, CarriageReturn };

    TextFile() = default;
    TextFile(const QString& path, Mode mode) { open(path, mode); }
    ~TextFile() { close(); }
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Output replaces the file, Append adds to it (both create it when missing).
    // Throws AppError (53 file not found, 76 path not found, 75 access error) on failure.
    void open(const QString& path, Mode mode);
    void close();
    // Writes out what is still buffered and closes the file; throws AppError 61 (disk full)
    // when the file's end could not be written, so that a cut file is never taken for whole.
    void finish();
    bool isOpen() const { return file_.isOpen(); }

    // Lines are gathered here and handed to the system in blocks, or by flush().
    void writeLine(QStringView line);
    void writeLine(const QString& line) { writeLine(QStringView(line)); }
    // Hands what is gathered to the system in one write, so that a crash of the program loses
    // none of it; throws AppError 61 (disk full) when it cannot be written.
    void flush();
    bool atEnd();
    QString readLine(LineEnds ends = LineEnds::Any);
    // Whether the line read last ended in a line end; only the last line of a file may not.
    bool lastLineEnded() const { return lastLineEnded_; }

    // The whole file's lines (for tests and small files).
    static QStringList readAllLines(const QString& path);

private:
    QFile file_;
    // The path opened, which a file opened by its descriptor does not keep.
    QString path_;
    Mode mode_ = Mode::Input;
    QByteArray buffer_;
    qsizetype bufferPos_ = 0;
    bool eofSeen_ = false;
    bool lastLineEnded_ = false;
    // The encoded lines written and not yet handed to the system.
    QByteArray out_;
    void fill();
    void writeOut();
};
