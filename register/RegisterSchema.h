// The register's tables, versioned: the database's user_version says which
// of the steps below it has taken, and opening it takes the rest, each in
// its own transaction. A step, once released, is never changed: a new need
// is a new step.
#pragma once

#include "platform/Expected.h"

namespace reg {

class Database;

/// The version this program writes.
int currentSchemaVersion();

/// The schema version the database holds (0: none, no register).
plat::Expected<int> schemaVersion(Database& db);

/// Brings the database up to currentSchemaVersion(). A database of a newer
/// version (a newer program wrote it) is refused, never rewritten.
plat::Status migrate(Database& db);

}  // namespace reg
