-- Lanekeep's three tables. Declared types tell the program how each field is written and read:
-- SMALLINT a 16-bit whole number, INTEGER a 32-bit one, DOUBLE a floating-point number,
-- DATE an ISO yyyy-mm-dd text, TEXT a text compared without regard to case.
-- Keys are assigned by the database and never reused.

CREATE TABLE tblEventInfo (
    fldSessionNum INTEGER PRIMARY KEY AUTOINCREMENT,
    fldEventName TEXT COLLATE NOCASE,
    fldDateBowled DATE,
    fldEventType TEXT COLLATE NOCASE,
    fldCenterName TEXT COLLATE NOCASE,
    fldCenterLoc TEXT COLLATE NOCASE,
    fldNumGames SMALLINT,
    fldGmsRecorded INTEGER,
    fldSeriesTot INTEGER,
    fldSeriesAvg DOUBLE,
    fldComment TEXT COLLATE NOCASE,
    fldHHRecordID TEXT COLLATE NOCASE
);

CREATE TABLE tblGameInfo (
    fldGameKey INTEGER PRIMARY KEY AUTOINCREMENT,
    fldSessionNum INTEGER,
    fldGameNum SMALLINT,
    fldStartLane SMALLINT,
    fldLeftLane SMALLINT,
    fldRightLane SMALLINT,
    fldLanePair TEXT COLLATE NOCASE,
    fldGameScore SMALLINT,
    fldScoreType TEXT COLLATE NOCASE,
    fldLaneCond TEXT COLLATE NOCASE,
    fldComment TEXT COLLATE NOCASE,
    fldFrmsRecorded INTEGER,
    fldHHRecordID TEXT COLLATE NOCASE,
    fldBowlHand TEXT COLLATE NOCASE
);

CREATE TABLE tblFrameInfo (
    fldFrameKey INTEGER PRIMARY KEY AUTOINCREMENT,
    fldSessionNum INTEGER,
    fldGameNum SMALLINT,
    fldFrameNum SMALLINT,
    fldLaneBowled SMALLINT,
    fldBallUsed TEXT COLLATE NOCASE,
    fldFootPos TEXT COLLATE NOCASE,
    fldLaneTgt TEXT COLLATE NOCASE,
    fldFirstBallRes TEXT COLLATE NOCASE,
    fldSecondBallRes TEXT COLLATE NOCASE,
    fldFillBallRes TEXT COLLATE NOCASE,
    fldLineScore TEXT COLLATE NOCASE,
    fldComment TEXT COLLATE NOCASE,
    fldHHRecordID TEXT COLLATE NOCASE
);

CREATE INDEX idxGameEvent ON tblGameInfo (fldSessionNum, fldGameNum);
CREATE INDEX idxFrameGame ON tblFrameInfo (fldSessionNum, fldGameNum, fldFrameNum);
CREATE INDEX idxEventHHRecord ON tblEventInfo (fldHHRecordID);
-- Record ids in other letter case, letters beyond ASCII too: the two letters that fold to ASCII
-- ones (the Kelvin sign, the long s) are keyed as those, in functions every SQLite has.
CREATE INDEX idxEventHHRecordFold ON tblEventInfo
    (replace(replace(fldHHRecordID, char(8490), 'k'), char(383), 's') COLLATE NOCASE);
