#pragma once
// Only regular files are read, copied or replaced: a path the user or the handheld's software
// gave may lead (through links) to a FIFO that blocks a read for good, a device that never ends
// or that the system needs, or a folder. Such a path is refused, naming what it is, before
// anything is read or stored.

#include <QString>

class QFile;

namespace RegularFile {

// What `path` leads to, links followed, when it is not a regular file: "a folder", "a FIFO",
// "a character device", "a block device", "a socket"; empty for a regular file or for nothing.
QString whatItIs(const QString& path);
// The same of an open descriptor.
QString whatItIs(int fd);
// What `path` leads to, as a refusal names it: whatItIs, and for a link also the file it leads
// to ("a link to /srv/null, a character device"). Empty for a regular file or for nothing.
QString describe(const QString& path);

// The refusal of a file that is not regular: AppError 75 "Path/File access error: <path> (It is
// <what>, not a regular file)".
[[noreturn]] void refuse(const QString& path, const QString& what);

// Throws the refusal when `path` exists (links followed) and is not a regular file.
void require(const QString& path);
// The same, naming where a link leads (describe).
void requireDescribed(const QString& path);

// Throws when `path` is a link: a file the program makes anew for itself is never written through
// one, which would replace the file it leads to. AppError 75 naming where the link leads.
void requireNoLink(const QString& path);

// Opens `path` for reading without ever blocking on what it leads to: the descriptor is opened
// non-blocking, tested to be a regular file, and only then made blocking. The caller closes it.
// Throws AppError: 53 when nothing is there, 75 otherwise (the refusal among them).
int openForReading(const QString& path);
// The same, the descriptor given to `file` (which closes it). Throws as openForReading does.
void open(QFile& file, const QString& path);

}  // namespace RegularFile
