#include "platform/TextFile.h"

#include <fcntl.h>
#include <unistd.h>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>
#include <cstring>

#include "platform/AppError.h"
#include "platform/RegularFile.h"

namespace {
// Windows-1252 assigns these characters to 0x80..0x9F; the rest of the range is Latin-1.
const char16_t HighTable[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
}  // namespace

namespace Cp1252 {

QByteArray encode(const QString& text) {
    QByteArray out;
    encodeTo(text, out);
    return out;
}

void encodeTo(QStringView text, QByteArray& out) {
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char* to = out.data() + start;
    const char16_t* from = text.utf16();
    const char16_t* const end = from + text.size();
    // Four characters at a time while all four are ASCII, as nearly every line is whole.
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        for (; end - from >= 4; from += 4, to += 4) {
            quint64 four;
            std::memcpy(&four, from, sizeof four);
            if (four & 0xFF80FF80FF80FF80ULL)
                break;
            const quint32 narrowed =
                quint32((four & 0xFF) | ((four >> 8) & 0xFF00) | ((four >> 16) & 0xFF0000) |
                        ((four >> 24) & 0xFF000000));
            std::memcpy(to, &narrowed, sizeof narrowed);
        }
    }
    for (; from != end; ++from) {
        const char16_t u = *from;
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            *to++ = char(u);
            continue;
        }
        // The five bytes the code page leaves undefined were read as themselves: written back
        // as they were read.
        char b = u < 0xA0 && HighTable[u - 0x80] == 0xFFFD ? char(u) : '?';
        for (int i = 0; i < 32; ++i)
            if (HighTable[i] == u && u != 0xFFFD)
                b = char(0x80 + i);
        *to++ = b;
    }
}

QString decode(const QByteArray& bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* to = out.data();
    for (char ch : bytes) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b < 0xA0)
            *to++ = QChar(HighTable[b - 0x80] == 0xFFFD ? char16_t(b) : HighTable[b - 0x80]);
        else
            *to++ = QChar(char16_t(b));
    }
    return out;
}

}  // namespace Cp1252

namespace {

// Opens `path` for writing without ever blocking on what it leads to, and empties it (Output)
// only once the descriptor, opened non-blocking, proves to be a regular file: a FIFO, a device
// or a folder is refused before a byte of it is touched.
int openForWriting(const QString& path, TextFile::Mode mode) {
    const QByteArray name = QFile::encodeName(path);
    int flags = O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (mode == TextFile::Mode::Append)
        flags |= O_APPEND;
    const int fd = ::open(name.constData(), flags, 0666);
    if (fd < 0) {
        const int error = errno;
        // A FIFO that no one reads: what it is, not the system's "No such device or address".
        RegularFile::requireDescribed(path);
        if (!QFileInfo(path).dir().exists())
            throw AppError::fileError(ErrNum::PathNotFound, QStringLiteral("Path not found"), path);
        throw AppError::pathFileAccess(path, QString::fromLocal8Bit(std::strerror(error)));
    }
    const QString what = RegularFile::whatItIs(fd);
    int error = 0;
    if (what.isEmpty() && mode == TextFile::Mode::Output && ::ftruncate(fd, 0) != 0)
        error = errno;
    const int status = ::fcntl(fd, F_GETFL);
    if (what.isEmpty() && error == 0 &&
        (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0))
        error = errno;
    if (what.isEmpty() && error == 0)
        return fd;
    ::close(fd);
    if (!what.isEmpty())
        RegularFile::refuse(path, what);
    throw AppError::pathFileAccess(path, QString::fromLocal8Bit(std::strerror(error)));
}

}  // namespace

void TextFile::open(const QString& path, Mode mode) {
    close();
    mode_ = mode;
    buffer_.clear();
    bufferPos_ = 0;
    eofSeen_ = false;
    path_ = path;
    out_.resize(0);
    // Only a regular file is read or written: anything else is refused by its name before it is
    // opened, and again by what the descriptor opened proves to be.
    RegularFile::requireDescribed(path);
    if (mode == Mode::Input && !QFileInfo::exists(path))
        throw AppError::fileError(ErrNum::FileNotFound, QStringLiteral("File not found"), path);
    const int fd =
        mode == Mode::Input ? RegularFile::openForReading(path) : openForWriting(path, mode);
    QIODevice::OpenMode m = QIODevice::ReadOnly;
    // What is written is gathered in out_ and goes to the system in one write: no second
    // buffer between them.
    if (mode == Mode::Output)
        m = QIODevice::WriteOnly | QIODevice::Unbuffered;
    else if (mode == Mode::Append)
        m = QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered;
    if (file_.open(fd, m, QFileDevice::AutoCloseHandle))
        return;
    const QString reason = file_.errorString();
    ::close(fd);
    throw AppError::pathFileAccess(path, reason);
}

void TextFile::close() {
    if (!file_.isOpen())
        return;
    // Closing hands over what is gathered as best it can; finish() is the close that tells.
    if (!out_.isEmpty())
        file_.write(out_);
    out_.resize(0);
    file_.close();
}

void TextFile::finish() {
    if (!file_.isOpen())
        return;
    try {
        writeOut();
    } catch (const AppError&) {
        out_.resize(0);
        file_.close();
        throw;
    }
    file_.close();
}

void TextFile::writeOut() {
    if (out_.isEmpty())
        return;
    const bool written = file_.write(out_) == out_.size();
    out_.resize(0);
    if (!written)
        throw AppError::fileError(ErrNum::DiskFull, QStringLiteral("Disk full"), path_,
                                  file_.errorString());
}

namespace {
AppError badFileMode() {
    return AppError(54, QStringLiteral("Bad file mode"));
}
}  // namespace

void TextFile::flush() {
    if (!file_.isOpen() || mode_ == Mode::Input)
        throw badFileMode();
    writeOut();
}

void TextFile::writeLine(QStringView line) {
    if (!file_.isOpen() || mode_ == Mode::Input)
        throw badFileMode();
    Cp1252::encodeTo(line, out_);
    out_.append("\r\n", 2);
    constexpr qsizetype Block = 64 * 1024;
    if (out_.size() >= Block)
        writeOut();
}

void TextFile::fill() {
    if (eofSeen_)
        return;
    QByteArray more = file_.read(64 * 1024);
    if (more.isEmpty()) {
        eofSeen_ = true;
        return;
    }
    buffer_ = buffer_.mid(bufferPos_) + more;
    bufferPos_ = 0;
}

bool TextFile::atEnd() {
    if (bufferPos_ < buffer_.size())
        return false;
    fill();
    return bufferPos_ >= buffer_.size();
}

QString TextFile::readLine(LineEnds ends) {
    if (!file_.isOpen() || mode_ != Mode::Input)
        throw badFileMode();
    if (atEnd())
        throw AppError(62, QStringLiteral("Input past end of file"));
    QByteArray line;
    lastLineEnded_ = false;
    for (;;) {
        if (bufferPos_ >= buffer_.size()) {
            fill();
            if (bufferPos_ >= buffer_.size())
                break;
        }
        // The rest of the line in the buffer, taken in one piece.
        const char* data = buffer_.constData();
        const qsizetype size = buffer_.size();
        qsizetype end = bufferPos_;
        const bool lineFeedEnds = ends == LineEnds::Any;
        while (end < size && data[end] != '\r' && (data[end] != '\n' || !lineFeedEnds))
            ++end;
        line.append(data + bufferPos_, end - bufferPos_);
        bufferPos_ = end;
        if (end >= size)
            continue;
        const char c = data[end];
        ++bufferPos_;
        lastLineEnded_ = true;
        if (c == '\r') {
            if (bufferPos_ >= buffer_.size())
                fill();
            if (bufferPos_ < buffer_.size() && buffer_.at(bufferPos_) == '\n')
                ++bufferPos_;
        }
        break;
    }
    return Cp1252::decode(line);
}

QStringList TextFile::readAllLines(const QString& path) {
    TextFile f(path, Mode::Input);
    QStringList lines;
    while (!f.atEnd())
        lines << f.readLine();
    return lines;
}
