#pragma once

#include <QStringList>
#include <functional>
#include <vector>

namespace appserver {

class Database;

// One step of a module's schema. Steps run once each, in order, recorded in schema_steps.
// The DDL may use %ID% (auto-numbered key), %REAL%, %BLOB% and %TS% (timestamp), which are
// replaced by the types of the database in use. A step that changes rows in a way SQL cannot
// (hashing the stored passwords) does it in `run`, after its statements, in the same
// transaction. `tidy` runs after the step's commit, outside any transaction, for upkeep that
// cannot run inside one (PostgreSQL's VACUUM).
struct SchemaStep
{
    const char *module;
    int version;
    QStringList statements;
    std::function<void(Database &)> run = {};
    std::function<void(Database &)> tidy = {};
};

// Creates the tables, or brings an older database up to date: runs the steps not yet run, in
// the order given, each in its own transaction. Safe to run at every start.
void MigrateSchema(Database &db, const std::vector<SchemaStep> &steps);

// The shared tables: salespeople, customer accounts, users, stock items, pictures, settings.
// Step 2 replaces every plaintext password in kullanici.sifre by its hash (see
// passwordhash.h); from then on the column holds hashes only.
std::vector<SchemaStep> CoreSchema();

// Replaces each value of kullanici.sifre that is not a password hash by its hash; returns how
// many were replaced. The core schema's step 2; safe to run again.
int HashStoredPasswords(Database &db);

} // namespace appserver
