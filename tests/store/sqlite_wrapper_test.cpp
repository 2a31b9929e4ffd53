/*
 * Exercises the SQLite wrapper classes directly, first with no connection at all and then on a
 * database file in a temporary folder. The second test is one long sequence on a single connection
 * and a reused statement object, so each step relies on what the earlier ones left behind. It ends
 * with one committed row and one insert undone by a rollback.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "store/sqlite_db.h"
#include "support/temp_dir.h"

namespace pointrix::test {
namespace {

using store::SQLiteAutoTransaction;
using store::SQLiteDB;
using store::SQLiteStatement;

TEST(SqliteWrapper, WithoutConnectionEverythingIsMisuse) {
    SQLiteDB db;
    SQLiteStatement statement;
    EXPECT_FALSE(db.IsOpen());
    // Closing a connection that was never opened counts as success, unlike the calls below that
    // need one.
    EXPECT_TRUE(db.Close());
    EXPECT_FALSE(db.Open(nullptr, SQLITE_OPEN_READWRITE));
    EXPECT_EQ(db.Prepare(statement, "SELECT 1"), SQLITE_MISUSE);
    EXPECT_EQ(db.Exec("SELECT 1"), SQLITE_MISUSE);
    EXPECT_EQ(db.LastInsertRowId(), -1);
    EXPECT_EQ(statement.BindInt(1, 5), SQLITE_MISUSE);
    EXPECT_EQ(statement.BindText(1, "x"), SQLITE_MISUSE);
    EXPECT_EQ(statement.Step(), SQLITE_MISUSE);
    EXPECT_EQ(statement.ColumnInt(0), 0);
    EXPECT_EQ(statement.ColumnText(0), nullptr);
    SQLiteAutoTransaction none(nullptr);
    EXPECT_FALSE(none.active());
    EXPECT_FALSE(none.Begin());
    EXPECT_FALSE(none.Commit());
}

TEST(SqliteWrapper, StatementsAndTransactions) {
    TempDir dir;
    SQLiteDB db;
    ASSERT_TRUE(db.Open((dir / "t.db").c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
    ASSERT_EQ(db.Exec("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, v TEXT)"), SQLITE_OK);
    SQLiteStatement statement;
    EXPECT_NE(db.Prepare(statement, "SELECT * FROM missing"), SQLITE_OK);
    EXPECT_EQ(statement.Step(), SQLITE_MISUSE);  // a failed prepare leaves nothing to step

    {
        SQLiteAutoTransaction outer(&db);
        EXPECT_TRUE(db.InTransaction());
        SQLiteAutoTransaction inner(&db);  // joins; its end is not the outer's
        ASSERT_EQ(db.Prepare(statement, "INSERT INTO t(v) VALUES (?)"), SQLITE_OK);
        // The explicit length of 3 keeps the embedded zero byte; a bind that took a C string would
        // store just "a". The ColumnString check further down compares all three bytes.
        EXPECT_EQ(statement.BindText(1, std::string("a\0b", 3)), SQLITE_OK);
        EXPECT_EQ(statement.Step(), SQLITE_DONE);
        EXPECT_TRUE(inner.Commit());
        // The inner commit reports success, yet the transaction stays open until the outer object
        // commits.
        EXPECT_TRUE(db.InTransaction());
        EXPECT_TRUE(outer.Commit());
        EXPECT_FALSE(db.InTransaction());
    }
    EXPECT_EQ(db.LastInsertRowId(), 1);
    ASSERT_EQ(db.Prepare(statement, "SELECT v FROM t"), SQLITE_OK);
    ASSERT_EQ(statement.Step(), SQLITE_ROW);
    EXPECT_EQ(statement.ColumnString(0), std::string("a\0b", 3));
    // The SELECT stopped on its row without reaching SQLITE_DONE, so it is ended here before the
    // next transaction starts.
    statement.Finalize();

    SQLiteAutoTransaction undone(&db);
    EXPECT_EQ(db.Exec("INSERT INTO t(v) VALUES ('gone')"), SQLITE_OK);
    EXPECT_TRUE(undone.Rollback());
    // A rollback uses the object up: a later commit has nothing to end and reports false.
    EXPECT_FALSE(undone.Commit());
    ASSERT_EQ(db.Prepare(statement, "SELECT count(*) FROM t"), SQLITE_OK);
    ASSERT_EQ(statement.Step(), SQLITE_ROW);
    EXPECT_EQ(statement.ColumnInt(0), 1);
}

}  // namespace
}  // namespace pointrix::test
