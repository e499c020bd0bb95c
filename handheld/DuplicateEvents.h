#pragma once
// The stored events whose record id is a record's own in other letter case, Unicode's simple case
// folding included, found through an index on the id whatever letters it holds.

#include <QString>
#include <vector>

namespace DuplicateEvents {

// Adds the index that the look-up reads to a file of an earlier version, which lacks it: the
// look-up finds the same rows there, only by reading every event.
void addIndex();

// The keys (fldSessionNum) of the events whose fldHHRecordID folds as `recordId` does, in the
// order they were stored.
std::vector<qint64> find(const QString& recordId);

}  // namespace DuplicateEvents
