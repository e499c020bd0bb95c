// The three record readers of the import run: events, then games matched to the events added,
// then frames matched to the games and events added.
#include <QStringList>
#include <charconv>
#include <optional>

#include "handheld/DuplicateEvents.h"
#include "handheld/SyncPDARun.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Recordset.h"
#include "platform/Regional.h"
#include "platform/Statement.h"

namespace {

// A text as a text column stores it: an empty text is stored empty, never as Null.
QStringView text(QStringView value) {
    return value.isNull() ? QStringView(u"") : value;
}

// A number as a piece of a log line, written in place: a string of its own for each number of
// each line costs an allocation.
class Number {
public:
    explicit Number(qint64 value)
        : size_(std::to_chars(digits_, digits_ + sizeof digits_, value).ptr - digits_) {}
    qsizetype size() const { return size_; }
    QLatin1StringView view() const { return QLatin1StringView(digits_, size_); }

private:
    char digits_[24];
    qsizetype size_;
};

void append(QString& line, QStringView piece) {
    line.append(piece);
}
void append(QString& line, const Number& piece) {
    line.append(piece.view());
}

// A log line of several pieces, made in one piece.
template <class... Pieces>
QString joined(const Pieces&... pieces) {
    QString line;
    line.reserve((qsizetype(pieces.size()) + ...));
    (append(line, pieces), ...);
    return line;
}

// A stored value as the duplicate question shows it: a date in the short-date form, Null empty.
QString shown(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QDate)
        return Regional::shortDate(value.toDate());
    return value.toString();
}

// True when the record may be added: its record id is new, or the user wants it all the same.
bool addDuplicate(const QString& recordId, const CDB::Event& event) {
    const std::vector<qint64> found = DuplicateEvents::find(recordId);
    if (found.empty())
        return true;
    QStringList lines{QStringLiteral("Duplicate Event(s) Found:")};
    for (const qint64 key : found) {
        Recordset row(QStringLiteral("SELECT fldEventName, fldDateBowled FROM tblEventInfo WHERE "
                                     "fldSessionNum = ?"),
                      {key});
        lines << QStringLiteral("Event: ") + shown(row.field(QStringLiteral("fldEventName")));
        lines << QStringLiteral("Date Bowled: ") +
                     shown(row.field(QStringLiteral("fldDateBowled")));
    }
    lines << QStringLiteral("PDA Record") << QStringLiteral("Event: ") + event.name
          << QStringLiteral("Date: ") + event.dateText << QStringLiteral("Add record from PDA?");
    return msgBox(lines.join(QLatin1Char('\n')), MsgButtons::YesNo, MsgIcon::Exclamation,
                  QStringLiteral("Duplicate Record ID"), MsgDefault::First) == MsgAnswer::Yes;
}

// The date the record names; until its text reads as a date the user is asked for one.
QDate readableDate(QString& dateText) {
    for (;;) {
        if (const auto date = Regional::parseDate(dateText))
            return *date;
        dateText = dialogs().inputBox(QStringLiteral("Invalid date.\nEnter the date that this "
                                                     "event was bowled in mm/dd/yyyy format."),
                                      QStringLiteral("Invalid Date"), QString());
    }
}

const QString InsertEvent = QStringLiteral(
    "INSERT INTO tblEventInfo (fldEventName, fldDateBowled, fldEventType, fldCenterName, "
    "fldCenterLoc, fldComment, fldNumGames, fldSeriesTot, fldSeriesAvg, fldHHRecordID, "
    "fldGmsRecorded) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)");
const QString InsertGame = QStringLiteral(
    "INSERT INTO tblGameInfo (fldSessionNum, fldGameNum, fldLanePair, fldLeftLane, "
    "fldRightLane, fldStartLane, fldGameScore, fldLaneCond, fldComment, fldScoreType, "
    "fldHHRecordID, fldBowlHand, fldFrmsRecorded) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N', "
    "0)");
const QString InsertFrame = QStringLiteral(
    "INSERT INTO tblFrameInfo (fldSessionNum, fldGameNum, fldFrameNum, fldLaneBowled, "
    "fldBallUsed, fldFootPos, fldLaneTgt, fldFirstBallRes, fldSecondBallRes, fldFillBallRes, "
    "fldLineScore, fldComment, fldHHRecordID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

qint64 insertEvent(std::optional<Statement>& insert, const QString& recordId, const CDB::Event& e,
                   const QDate& date) {
    if (!insert)
        insert.emplace(InsertEvent);
    insert->bind(1, text(e.name));
    insert->bind(2, date.toString(Qt::ISODate));
    insert->bind(3, text(e.type.toUpper()));
    insert->bind(4, text(e.centerName));
    insert->bind(5, text(e.centerLoc));
    insert->bind(6, text(e.comment));
    insert->bind(7, int(e.numGames));
    insert->bind(8, int(e.total));
    insert->bind(9, e.average);
    insert->bind(10, text(recordId));
    // A row whose key would pass 2,147,483,647 is refused with the overflow error, and nothing
    // of it is stored.
    insert->step();
    return insert->lastInsertKey();
}

qint64 insertGame(std::optional<Statement>& insert, QStringView recordId, qint64 eventKey,
                  const CDB::GameView& g) {
    if (!insert)
        insert.emplace(InsertGame);
    insert->bind(1, eventKey);
    insert->bind(2, int(g.gameNum));
    insert->bind(3, text(g.lanePair));
    insert->bind(4, int(g.leftLane));
    insert->bind(5, int(g.rightLane));
    insert->bind(6, int(g.startLane));
    insert->bind(7, int(g.score));
    insert->bind(8, text(g.laneCond));
    insert->bind(9, text(g.comment));
    insert->bind(10, text(g.scoreType));
    insert->bind(11, text(recordId));
    insert->step();
    return insert->lastInsertKey();
}

void insertFrame(std::optional<Statement>& insert, QStringView recordId, qint64 eventKey,
                 const CDB::FrameView& f) {
    if (!insert)
        insert.emplace(InsertFrame);
    insert->bind(1, eventKey);
    insert->bind(2, int(f.gameNum));
    insert->bind(3, int(f.frameNum));
    insert->bind(4, int(f.lane));
    insert->bind(5, text(f.ballUsed));
    insert->bind(6, text(f.footPos));
    insert->bind(7, text(f.target));
    insert->bind(8, text(f.firstBall));
    insert->bind(9, text(f.secondBall));
    insert->bind(10, text(f.fillBall));
    insert->bind(11, text(f.lineScore));
    insert->bind(12, text(f.comment));
    insert->bind(13, text(recordId));
    insert->step();
}

// A line of an export file ends only at CR or CR LF: a line feed alone is data, which a comment
// may hold.
constexpr TextFile::LineEnds CDBLineEnds = TextFile::LineEnds::CarriageReturn;

QString deletedLine(QStringView recordId) {
    return joined(QStringLiteral("Record ID "), recordId,
                  QStringLiteral(" marked for deletion, not processed."));
}

}  // namespace

// A file cut short (a copy or a transfer that stopped) must not pass for the whole export: the
// run would replace it by a rewrite of the records it did hold, and the rest would be lost.
// Every record line counts, those marked deleted too; more records than declared are read. A
// rewrite of the program's own keeps the count line of its export and lists only what it added:
// it is known by the digest noted when it was written, not by what it holds, since a cut export
// may hold nothing but records marked deleted too.
void SyncPDARun::requireWholeFile(const char* file) const {
    if (counts.processed >= declaredRecords_ || ownRewrites_)
        return;
    throw AppError(62, QStringLiteral("Input past end of file: %1 declares %2 records and holds %3")
                           .arg(QLatin1String(file))
                           .arg(declaredRecords_)
                           .arg(counts.processed));
}

// A count line stands at the top of an export: past the header lines, the file is read on only
// where they hold none.
void SyncPDARun::requireCountLines() const {
    // Rewrites of the program's own are whole as written, whatever the export they came from held.
    if (ownRewrites_)
        return;
    const QString paths[] = {EventTmpPath, GameTmpPath, FrameTmpPath};
    const char* const files[] = {"tblEvent.cdb", "tblGame.cdb", "tblFrame.cdb"};
    for (int i = 0; i < 3; ++i) {
        TextFile in(paths[i], TextFile::Mode::Input);
        CDB::CountLineCheck check;
        for (bool more = true; more && !in.atEnd();) {
            const QString line = in.readLine(CDBLineEnds);
            more = check.take(line, in.lastLineEnded());
        }
        if (const auto fault = check.fault(files[i]))
            throw *fault;
    }
}

namespace {

// A record marked deleted is never read past its head, and the program's own rewrites write such
// records in a layout of their own (an event's without its type): a head that can be read makes
// it whole, but for an event without its line end, which a cut may have left anywhere.
bool isWholeRecord(const QString& line, CDB::Kind kind, bool ended) {
    if (CDB::knownWhole(line, kind, ended))
        return true;
    if (kind == CDB::Kind::Event && !ended)
        return false;
    try {
        return CDB::readRecordHead<QStringView>(line, "", 0).deleted();
    } catch (const AppError&) {
        return false;
    }
}

}  // namespace

// A file cut inside its last record: the line the cut left may still hold enough fields to read,
// with a text cut short or a record dropped that the rewrite would then mark deleted. The last
// record line is tested once the file proves to end after it, with or without a line end, also
// where blank lines follow it.
void SyncPDARun::requireWholeLastLine(TextFile& in, const QString& line, int number, CDB::Kind kind,
                                      const char* file, LastRecord& last) {
    // A header line is whole only with its line end: cut, a count line may read as another count.
    if (CDB::isHeaderLine(line) && !in.lastLineEnded())
        throw AppError(62, QStringLiteral("Input past end of file: %1 ends inside its header line")
                               .arg(CDB::lineName(file, number)));
    const bool record = !line.isEmpty() && !CDB::isHeaderLine(line);
    if (record)
        last = {line, number};
    if (last.number == 0 || !in.atEnd() ||
        isWholeRecord(last.line, kind, !record || in.lastLineEnded()))
        return;
    throw AppError(62, QStringLiteral("Input past end of file: %1 ends inside its record")
                           .arg(CDB::lineName(file, last.number)));
}

void SyncPDARun::ReadCDBEvents(bool& noEvents) {
    declaredRecords_ = -1;
    EventsAdded = 0;
    ImportedEvents.clear();
    counts = Counts{};
    Get_Time_Stamp();
    Write_Log(logStamp() + QStringLiteral(": Reading events"), RunLogFile);
    DuplicateEvents::addIndex();
    std::optional<Statement> insert;
    LastRecord last;
    for (int number = 1; !EventTmpFile.atEnd(); ++number) {
        const QString line = EventTmpFile.readLine(CDBLineEnds);
        requireWholeLastLine(EventTmpFile, line, number, CDB::Kind::Event, "tblEvent.cdb", last);
        if (!eventLine(line, number, noEvents, insert))
            return;
    }
    requireWholeFile("tblEvent.cdb");
    Write_Log(QStringLiteral("Events processed: %1, Events added: %2, Events in error: %3")
                  .arg(counts.processed)
                  .arg(EventsAdded)
                  .arg(counts.inError),
              RunLogFile);
    EventTmpFile.close();
    if (DeletePDAData)
        EventOutFile.finish();
    Get_Time_Stamp();
    Write_Log(QStringLiteral("Completed processing events: ") + logStamp() + QLatin1Char('\n'),
              RunLogFile);
}

bool SyncPDARun::eventLine(const QString& line, int number, bool& noEvents) {
    std::optional<Statement> insert;
    return eventLine(line, number, noEvents, insert);
}

bool SyncPDARun::eventLine(const QString& line, int number, bool& noEvents,
                           std::optional<Statement>& insert) {
    const char* file = "tblEvent.cdb";
    if (CDB::isHeaderLine(line)) {
        if (DeletePDAData)
            Write_Rewrite(line, EventOutFile);
        if (!CDB::declaresCount(line))
            return true;
        const qint32 count = CDB::recordCount(line, file, number);
        declaredRecords_ = qMax<qint64>(declaredRecords_, count);
        noEvents = count == 0;
        if (noEvents) {
            Write_Log(QStringLiteral("No events to process."), RunLogFile);
            return false;
        }
        Write_Log(QStringLiteral("Total of %1 events in file.").arg(count), RunLogFile);
        return true;
    }
    if (line.isEmpty())
        return true;
    const CDB::RecordHead head = CDB::readRecordHead(line, file, number);
    if (head.deleted()) {
        Write_Log(deletedLine(head.recordId), RunLogFile);
        ++counts.inError;
    } else {
        CDB::FieldScanner scan(line, CDB::EventFirstStart, file, number);
        CDB::Event event;
        CDB::readEventHead(scan, event);
        if (!addDuplicate(head.recordId, event)) {
            Write_Log(QStringLiteral("Conflicting record ID ") + head.recordId +
                          QStringLiteral(" not processed."),
                      RunLogFile);
            ++counts.inError;
        } else {
            const QDate date = readableDate(event.dateText);
            CDB::readEventRest(scan, event);
            const qint64 key = insertEvent(insert, head.recordId, event, date);
            if (DeletePDAData)
                Write_Rewrite(CDB::eventRewriteLine(head.recordId, event), EventOutFile);
            ++EventsAdded;
            counts.added = EventsAdded;
            ImportedEvents.append({key, event.eventId, head.recordId});
            Write_Log(QStringLiteral("Event ") + head.recordId +
                          QStringLiteral(" added to database. Key: ") + QString::number(key),
                      RunLogFile);
        }
    }
    ++counts.processed;
    return true;
}

void SyncPDARun::ReadCDBGames(bool& noGames) {
    declaredRecords_ = -1;
    GamesAdded = 0;
    ImportedGames.clear();
    counts = Counts{};
    Get_Time_Stamp();
    Write_Log(logStamp() + QStringLiteral(": Reading games."), RunLogFile);
    std::optional<Statement> insert;
    LastRecord last;
    for (int number = 1; !GameTmpFile.atEnd(); ++number) {
        const QString line = GameTmpFile.readLine(CDBLineEnds);
        requireWholeLastLine(GameTmpFile, line, number, CDB::Kind::Game, "tblGame.cdb", last);
        if (!gameLine(line, number, noGames, insert))
            return;
    }
    requireWholeFile("tblGame.cdb");
    Write_Log(QStringLiteral("Games processed: %1, Games added: %2, Games in error: %3")
                  .arg(counts.processed)
                  .arg(GamesAdded)
                  .arg(counts.inError),
              RunLogFile);
    GameTmpFile.close();
    if (DeletePDAData)
        GameOutFile.finish();
    Get_Time_Stamp();
    Write_Log(QStringLiteral("Completed processing games: ") + logStamp() + QLatin1Char('\n'),
              RunLogFile);
}

bool SyncPDARun::gameLine(const QString& line, int number, bool& noGames) {
    std::optional<Statement> insert;
    return gameLine(line, number, noGames, insert);
}

bool SyncPDARun::gameLine(const QString& line, int number, bool& noGames,
                          std::optional<Statement>& insert) {
    const char* file = "tblGame.cdb";
    if (CDB::isHeaderLine(line)) {
        if (DeletePDAData)
            Write_Rewrite(line, GameOutFile);
        if (!CDB::declaresCount(line))
            return true;
        const qint32 count = CDB::recordCount(line, file, number);
        declaredRecords_ = qMax<qint64>(declaredRecords_, count);
        noGames = count == 0;
        if (noGames) {
            Write_Log(QStringLiteral("No games to process."), RunLogFile);
            return false;
        }
        Write_Log(QStringLiteral("Total of %1 games in file.").arg(count), RunLogFile);
        return true;
    }
    if (line.isEmpty())
        return true;
    const CDB::RecordHeadView head = CDB::readRecordHead<QStringView>(line, file, number);
    CDB::FieldScanner scan(line, CDB::GameFirstStart, file, number);
    CDB::GameView game;
    CDB::readGameHead(scan, game);
    const ImportedEvent* event = nullptr;
    if (head.deleted()) {
        Write_Log(deletedLine(head.recordId), RunLogFile);
        ++counts.inError;
    } else if (!(event = ImportedEvents.find(game.eventId))) {
        Write_Log(joined(QStringLiteral("No event found for record ID "), head.recordId,
                         QStringLiteral(". Event ID: "), game.eventId),
                  RunLogFile);
        ++counts.inError;
    } else {
        CDB::readGameRest(scan, game);
        const qint64 eventKey = event->key;
        const qint64 gameKey = insertGame(insert, head.recordId, eventKey, game);
        if (DeletePDAData)
            Write_Rewrite(CDB::gameRewriteLine(head.recordId, game), GameOutFile);
        ++GamesAdded;
        counts.added = GamesAdded;
        ImportedGames.append({eventKey, gameKey, game.eventId, game.gameId, head.recordId});
        Write_Log(joined(QStringLiteral("Record ID: "), head.recordId,
                         QStringLiteral(" added to database, Event key: "), Number(eventKey),
                         QStringLiteral(", Game number: "), Number(game.gameNum)),
                  RunLogFile);
    }
    ++counts.processed;
    return true;
}

void SyncPDARun::ReadCDBFrames() {
    declaredRecords_ = -1;
    counts = Counts{};
    std::optional<Statement> insert;
    LastRecord last;
    for (int number = 1; !FrameTmpFile.atEnd(); ++number) {
        const QString line = FrameTmpFile.readLine(CDBLineEnds);
        requireWholeLastLine(FrameTmpFile, line, number, CDB::Kind::Frame, "tblFrame.cdb", last);
        frameLine(line, number, insert);
    }
    requireWholeFile("tblFrame.cdb");
    Write_Log(QStringLiteral("Frames processed: %1, Frames added: %2, Frames in error: %3")
                  .arg(counts.processed)
                  .arg(counts.added)
                  .arg(counts.inError),
              RunLogFile);
    FrameTmpFile.close();
    if (DeletePDAData)
        FrameOutFile.finish();
    Get_Time_Stamp();
    Write_Log(QStringLiteral("Completed processing frames: ") + logStamp() + QLatin1Char('\n'),
              RunLogFile);
}

void SyncPDARun::frameLine(const QString& line, int number) {
    std::optional<Statement> insert;
    frameLine(line, number, insert);
}

void SyncPDARun::frameLine(const QString& line, int number, std::optional<Statement>& insert) {
    const char* file = "tblFrame.cdb";
    if (CDB::isHeaderLine(line)) {
        if (DeletePDAData)
            Write_Rewrite(line, FrameOutFile);
        // A frames file that declares no records is read to its end all the same.
        if (CDB::declaresCount(line)) {
            const qint32 count = CDB::recordCount(line, file, number);
            declaredRecords_ = qMax<qint64>(declaredRecords_, count);
            Write_Log(QStringLiteral("Total of %1 frames in file.").arg(count), RunLogFile);
        }
        return;
    }
    if (line.isEmpty())
        return;
    ++counts.processed;
    const CDB::RecordHeadView head = CDB::readRecordHead<QStringView>(line, file, number);
    CDB::FieldScanner scan(line, CDB::FrameFirstStart, file, number);
    CDB::FrameView frame;
    CDB::readFrameHead(scan, frame);
    if (head.deleted()) {
        Write_Log(deletedLine(head.recordId), RunLogFile);
        ++counts.inError;
        return;
    }
    const ImportedGame* game = ImportedGames.find(frame.gameId);
    const ImportedEvent* event = game ? ImportedEvents.find(frame.eventId) : nullptr;
    if (!event) {
        Write_Log(
            joined(QStringLiteral("No event or game found for Record ID "), head.recordId,
                   QStringLiteral(", will not be added. Frame number: "), Number(frame.frameNum),
                   QStringLiteral(", Game number: "), Number(frame.gameNum)),
            RunLogFile);
        ++counts.inError;
        return;
    }
    CDB::readFrameRest(scan, frame);
    insertFrame(insert, head.recordId, event->key, frame);
    ++counts.added;
    if (DeletePDAData)
        Write_Rewrite(CDB::frameRewriteLine(head.recordId, frame), FrameOutFile);
    Write_Log(joined(QStringLiteral("Record ID: "), head.recordId,
                     QStringLiteral(" added to database, Event key: "), Number(event->key),
                     QStringLiteral(", Game number: "), Number(frame.gameNum),
                     QStringLiteral(", Frame number: "), Number(frame.frameNum)),
              RunLogFile);
}
