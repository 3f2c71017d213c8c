#pragma once

#include <QList>
#include <QStringList>

namespace history {

// The statements that take the history file from one schema version to the next.
using SchemaStep = QStringList;

// The history's steps from an empty file (version 0) to the version this program writes:
// step i takes a file from version i to i + 1, and the file's version is the number of steps
// it has had. A change to the tables is a new step at the end; a step that has been released
// never changes. A new step is also due when an older program would misread what this one
// writes (a stored name it does not know, say): that program then leaves the file alone rather
// than misreading it.
const QList<SchemaStep>& historySchemaSteps();

} // namespace history
