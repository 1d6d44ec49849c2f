// What the service keeps on disk: no password or sign-in token in clear, everything back after a restart,
// nothing left of a removed device.
#include "LiveService.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A distinctive password, so finding its bytes on disk cannot be chance.
const std::string kPassword = "Unguessable-Pa55phrase";

// Every file of the database: the main file and whatever journal SQLite left beside it.
QByteArray allStoredBytes(const QString& folder)
{
    // Concatenates every regular file in the folder; a file that cannot be opened is skipped.
    QByteArray bytes;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
        QFile f(file.filePath());
        if (f.open(QIODevice::ReadOnly))
            bytes += f.readAll();
    }
    return bytes;
}

// Counts the rows of `table` for one device, or -1 when the database cannot be opened or the query
// not prepared; the table name is spliced into the SQL because bound parameters cannot stand for
// identifiers.
int rowsOf(const QString& database, const std::string& table, const std::string& deviceId)
{
    sqlite3* db = nullptr;
    // Read-only, so a missing file is an error rather than a new empty database.
    if (sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return -1;
    sqlite3_stmt* statement = nullptr;
    const std::string sql = "SELECT count(*) FROM " + table + " WHERE device_id = ?";
    int rows = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        // SQLITE_TRANSIENT makes SQLite copy the id before binding it.
        sqlite3_bind_text(statement, 1, deviceId.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW)
            rows = sqlite3_column_int(statement, 0);
    }
    // Finalizing a null statement is a no-op, so this also runs when preparing failed.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// Runs SQL on a database the service is not using; false with a warning when it fails.
bool runSql(const QString& database, const char* sql)
{
    sqlite3* db = nullptr;
    char* error = nullptr;
    // Execution is attempted only if the open succeeded.
    bool ok = sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
        && sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK;
    if (!ok)
        qWarning("%s: %s", sql, error ? error : sqlite3_errmsg(db));
    sqlite3_free(error);
    sqlite3_close(db);
    return ok;
}

// Masks the group and other bits; an empty result means only the owner has rights.
QFile::Permissions othersRights(const QString& file)
{
    return QFile::permissions(file)
        & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
           | QFile::ExeOther);
}

} // namespace

// The slots run in order on one temporary folder: the first makes the account, device and policy
// that the restart slot then expects to find.
class StorageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        database = folder.filePath("service.db");
    }

    void passwordsAndTokensAreNotStoredInClear()
    {
        // Each slot starts its own service process on the same file.
        LiveService service({ "--db", database });
        QVERIFY2(service.start(), qPrintable(service.error()));
        token = service.signUp("disk@example.com", kPassword);
        device = service.createDevice(token);
        QCOMPARE(service.put(devicePath(device, "/policy"), token, { { "screen_time_limit_minutes", 45 } }).status, 200);
        // Stopping first means the files are complete when read below.
        QCOMPARE(service.stop(), 0);

        const QByteArray stored = allStoredBytes(folder.path());
        // Finding the e-mail shows the scan sees stored data, so the two absences below mean
        // something.
        QVERIFY(stored.contains("disk@example.com"));
        QVERIFY2(!stored.contains(QByteArray::fromStdString(kPassword)), "the password is stored in clear");
        QVERIFY2(!stored.contains(QByteArray::fromStdString(token)), "the sign-in token is stored in clear");
        // Only the read bits are checked here; the later slot checks every group and other bit.
        QCOMPARE(QFile::permissions(database) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }

    void everythingIsBackAfterARestart()
    {
        LiveService service({ "--db", database });
        QVERIFY2(service.start(), qPrintable(service.error()));
        // The token from the earlier slot still works, so sessions survive a restart.
        QCOMPARE(service.get("/api/v1/auth/me", token).status, 200);
        QCOMPARE(service.post("/api/v1/auth/login", {}, { { "email", "disk@example.com" }, { "password", kPassword } })
                     .status,
                 200);
        // The list must equal exactly the one device made before, with all its fields.
        QCOMPARE(service.get("/api/v1/devices", token).value, json::array({ device }));
        QCOMPARE(service.get(devicePath(device, "/policy"), token).value["screen_time_limit_minutes"], json(45));
        QCOMPARE(service.post("/api/v1/agent/heartbeat", device["api_token"], { { "agent_version", "2.0" } }).status, 200);
    }

    void aRemovedDeviceLeavesNoRowsBehind()
    {
        LiveService service({ "--db", database });
        QVERIFY2(service.start(), qPrintable(service.error()));
        const json doomed = service.createDevice(token, "Doomed", "Kid");
        const std::string id = doomed["id"].get<std::string>();
        QCOMPARE(service.post(devicePath(doomed, "/activities"), token, kPianoActivity).status, 200);
        QCOMPARE(service.post("/api/v1/agent/heartbeat", doomed["api_token"],
                              { { "agent_version", "1.0" }, { "minutes_used", 10 } })
                     .status,
                 200);
        // One usage row before removal shows the count query works, so zeros afterwards mean
        // deletion.
        QCOMPARE(rowsOf(database, "usage", id), 1);
        QCOMPARE(service.del(devicePath(doomed), token).status, 200);
        // Stopped before the database is opened read-only below.
        QCOMPARE(service.stop(), 0);
        for (const char* table : { "policies", "activities", "usage" })
            QVERIFY2(rowsOf(database, table, id) == 0, table);
    }

    // Files left readable by others, as an older version or a copy may have left them, are made private.
    void theDatabaseFilesArePrivateWhateverExisted()
    {
        // The main file and its WAL are made empty and readable by group and others; the shm file
        // is left for the service to create.
        const QString shared = folder.filePath("shared.db");
        for (const QString& file : { shared, shared + "-wal" }) {
            QFile touch(file);
            QVERIFY(touch.open(QIODevice::WriteOnly));
            touch.close();
            QVERIFY(touch.setPermissions(touch.permissions() | QFile::ReadGroup | QFile::ReadOther));
        }
        LiveService service({ "--db", shared });
        QVERIFY2(service.start(), qPrintable(service.error()));
        QVERIFY(!service.signUp("private@example.com").empty());
        for (const QString& file : { shared, shared + "-wal", shared + "-shm" }) {
            QVERIFY2(QFile::exists(file), qPrintable(file));
            QVERIFY2(othersRights(file) == QFile::Permissions(), qPrintable(file));
        }
    }

    // A database from before e-mails were matched in any case: two accounts that differ
    // only in case both keep working by their exact spelling, and so do existing tokens.
    void anOlderDatabaseIsTakenOverWithoutLoss()
    {
        const QString older = folder.filePath("older.db");
        // A local token that hides the member one, kept apart from the other slots' account.
        std::string token;
        {
            LiveService service({ "--db", older });
            QVERIFY2(service.start(), qPrintable(service.error()));
            token = service.signUp("Lee@Example.com", "first-password");
            QVERIFY(!service.signUp("second@example.com", "second-password").empty());
        }
        // Back to how that version kept accounts and sessions, with the second account spelt like the first.
        QVERIFY(runSql(older, "DROP INDEX accounts_by_email_key; ALTER TABLE accounts DROP COLUMN email_key;"
                              "ALTER TABLE sessions DROP COLUMN last_used; PRAGMA user_version = 1;"
                              "UPDATE accounts SET email = 'lee@example.com' WHERE email = 'second@example.com';"));

        LiveService service({ "--db", older });
        QVERIFY2(service.start(), qPrintable(service.error()));
        // A token issued before the change still signs in as the original spelling.
        QCOMPARE(service.get("/api/v1/auth/me", token).value["email"], json("Lee@Example.com"));
        for (const auto& [email, password] : { std::pair { "Lee@Example.com", "first-password" }, { "lee@example.com", "second-password" } }) {
            const Reply login = service.post("/api/v1/auth/login", {}, { { "email", email }, { "password", password } });
            QCOMPARE(login.status, 200);
            QCOMPARE(service.get("/api/v1/auth/me", login.value["access_token"]).value["email"], json(email));
        }
        // A third case variant is refused with 400.
        QCOMPARE(service.post("/api/v1/auth/register", {}, { { "email", "LEE@example.com" }, { "password", "x-password" }, { "name", "" } }).status,
                 400);
    }

    void theDefaultDatabaseIsInTheUsersDataFolder()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Points the user data folder into the temporary folder, and no --db is given, so the
        // default location is used.
        environment.insert("XDG_DATA_HOME", folder.filePath("data"));
        LiveService service(QStringList {});
        service.setEnvironment(environment);
        QVERIFY2(service.start(), qPrintable(service.error()));
        QVERIFY(!service.signUp("default@example.com").empty());
        QCOMPARE(service.stop(), 0);
        // The database must appear in the service's own subfolder of that data folder.
        QVERIFY(QFile::exists(folder.filePath("data/lumaro-service/service.db")));
    }

private:
    // Removed with its contents when the test object is destroyed, unless removal is turned off.
    QTemporaryDir folder;
    QString database;
    std::string token;
    json device;
};

QTEST_GUILESS_MAIN(StorageTest)
#include "tst_service_storage.moc"
