#include "Database.h"

#include "Moments.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <type_traits>

namespace {

// Version 1 has the base tables; version 2 adds accounts.email_key and sessions.last_used through
// migrateToCaseFreeEmailAndIdleSessions.
constexpr int kSchemaVersion = 2;
// Upper bound for one device's usage on one day: 24 × 60 = 1440 minutes.
constexpr double kMinutesPerDay = 24 * 60;

// Makes the database and whatever side files it has private before SQLite opens them:
// a file that existed with wider rights keeps them otherwise, and SQLite gives new
// -wal and -shm files the rights of the main file.
const std::string& madePrivate(const std::string& path)
{
    // An in-memory database has no files to change.
    if (path == ":memory:")
        return path;
    // The main file, then the write-ahead log, its shared-memory index and a rollback journal. Any
    // file that cannot be stat'ed, such as one that does not exist yet, is skipped.
    for (const char* suffix : { "", "-wal", "-shm", "-journal" }) {
        const std::string file = path + suffix;
        struct stat status {};
        if (::stat(file.c_str(), &status) != 0)
            continue;
        // Only the permission bits are compared, so a file at 0644 is changed to 0600 while one
        // already at 0600 is left alone. A failing chmod throws with the system's reason.
        if ((status.st_mode & 0777) != 0600 && ::chmod(file.c_str(), 0600) != 0)
            throw SqliteError("cannot make " + file + " readable by this user only: " + std::strerror(errno));
    }
    // Returning the path lets this run inside db_'s initializer, before SQLite opens the file.
    return path;
}

// The order here is the column order readDevice reads by position; api_token_hash is not read
// back.
constexpr const char* kDeviceColumns
    = "id, name, child_name, api_token, shared_secret, agent_version, last_seen, created_at, bonus_until";

Device readDevice(const SqliteStatement& row)
{
    Device device;
    device.id = row.text(0);
    device.name = row.text(1);
    device.childName = row.text(2);
    device.apiToken = row.text(3);
    device.sharedSecret = row.text(4);
    // These three optional reads are the columns the schema lets be NULL.
    device.agentVersion = row.optionalText(5);
    device.lastSeenMillis = row.optionalInteger(6);
    device.createdAtMillis = row.integer(7);
    device.bonusUntilMillis = row.optionalInteger(8);
    return device;
}

// Must stay in the order readActivity reads by position.
constexpr const char* kActivityColumns
    = "id, name, day_of_week, start_time, end_time, buffer_before_minutes, buffer_after_minutes, enabled";

Activity readActivity(const SqliteStatement& row)
{
    Activity activity;
    activity.id = row.text(0);
    activity.name = row.text(1);
    activity.dayOfWeek = row.integer(2);
    activity.startTime = row.text(3);
    activity.endTime = row.text(4);
    activity.bufferBeforeMinutes = row.integer(5);
    activity.bufferAfterMinutes = row.integer(6);
    // enabled is stored as 0 or 1; any nonzero value reads as true.
    activity.enabled = row.integer(7) != 0;
    return activity;
}

// Joins the policy keys in kPolicyFields order; fields a and b give "a, b". loadPolicy reads and
// storePolicy binds in this same order.
std::string policyColumnList()
{
    std::string list;
    for (const PolicyField& field : kPolicyFields) {
        if (!list.empty())
            list += ", ";
        list += field.key;
    }
    return list;
}

std::string policyColumnDefinitions()
{
    std::string definitions;
    for (const PolicyField& field : kPolicyFields) {
        // Each definition starts with a comma because it follows the device_id column in
        // createSchema's CREATE TABLE.
        definitions += ",\n    ";
        definitions += field.key;
        std::visit(
            [&](auto member) {
                using Value = std::remove_reference_t<decltype(std::declval<Policy&>().*member)>;
                // The type follows the Policy member: bool and int64_t are required integers, and
                // std::string is required text. An optional string is nullable text, and any other
                // member type becomes a nullable INTEGER.
                if constexpr (std::is_same_v<Value, bool> || std::is_same_v<Value, int64_t>)
                    definitions += " INTEGER NOT NULL";
                else if constexpr (std::is_same_v<Value, std::string>)
                    definitions += " TEXT NOT NULL";
                else if constexpr (std::is_same_v<Value, std::optional<std::string>>)
                    definitions += " TEXT";
                else
                    definitions += " INTEGER";
            },
            field.member);
    }
    return definitions;
}

} // namespace

Database::Database(const std::string& path, int64_t sessionIdleMillis)
    : sessionIdleMillis_(sessionIdleMillis)
    , db_(madePrivate(path))
{
    // SQLite leaves foreign keys off unless they are turned on for each connection. The ON DELETE
    // CASCADE clauses, which deleteDevice relies on, act only when they are on. The busy timeout
    // makes a statement wait up to 5000 ms for another connection's lock instead of failing at
    // once.
    db_.execute("PRAGMA foreign_keys = ON");
    db_.execute("PRAGMA busy_timeout = 5000");
    if (path != ":memory:") {
        // Only a file database gets a write-ahead log; in WAL mode, NORMAL syncs at checkpoints
        // instead of at every commit.
        db_.execute("PRAGMA journal_mode = WAL");
        db_.execute("PRAGMA synchronous = NORMAL");
    }
    createSchema();
}

void Database::createSchema()
{
    // A new SQLite file reports user_version 0.
    SqliteStatement version(db_, "PRAGMA user_version");
    version.step();
    const int64_t found = version.integer(0);
    // A file from a newer schema is refused rather than written with statements that may not match
    // it.
    if (found > kSchemaVersion)
        throw SqliteError("the database was written by a newer lumaro-service");
    if (found == kSchemaVersion)
        return;

    // Every schema step and the new user_version are committed together at the end.
    SqliteTransaction transaction(db_);
    // Version 0 is a new file and gets the base tables. A version 1 file already has them and goes
    // straight to the migration.
    if (found < 1) {
    db_.execute(R"(
CREATE TABLE accounts (
    id TEXT PRIMARY KEY,
    email TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    password_hash TEXT NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE TABLE sessions (
    token_hash TEXT PRIMARY KEY,
    account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    created_at INTEGER NOT NULL
);
CREATE TABLE devices (
    id TEXT PRIMARY KEY,
    account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    child_name TEXT NOT NULL,
    api_token TEXT NOT NULL,
    api_token_hash TEXT NOT NULL UNIQUE,
    shared_secret TEXT NOT NULL,
    agent_version TEXT,
    last_seen INTEGER,
    created_at INTEGER NOT NULL,
    bonus_until INTEGER
);
CREATE INDEX devices_by_account ON devices(account_id);
CREATE TABLE activities (
    id TEXT PRIMARY KEY,
    device_id TEXT NOT NULL REFERENCES devices(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    day_of_week INTEGER NOT NULL,
    start_time TEXT NOT NULL,
    end_time TEXT NOT NULL,
    buffer_before_minutes INTEGER NOT NULL,
    buffer_after_minutes INTEGER NOT NULL,
    enabled INTEGER NOT NULL
);
CREATE INDEX activities_by_device ON activities(device_id, day_of_week, start_time);
CREATE TABLE usage (
    device_id TEXT NOT NULL REFERENCES devices(id) ON DELETE CASCADE,
    day TEXT NOT NULL,
    minutes REAL NOT NULL,
    PRIMARY KEY (device_id, day)
) WITHOUT ROWID;
CREATE TABLE settings (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
)");
    // One policy row per device, keyed by device_id, with one column per kPolicyFields entry from
    // policyColumnDefinitions.
    db_.execute("CREATE TABLE policies (\n    device_id TEXT PRIMARY KEY REFERENCES devices(id) ON DELETE CASCADE"
                + policyColumnDefinitions() + "\n)");
    }
    // Runs for versions 0 and 1 alike, so a new file also gains email_key and last_used through
    // ALTER TABLE rather than in its CREATE TABLE.
    migrateToCaseFreeEmailAndIdleSessions();
    db_.execute("PRAGMA user_version = " + std::to_string(kSchemaVersion));
    transaction.commit();
}

void Database::migrateToCaseFreeEmailAndIdleSessions()
{
    // email_key is the address in lower case, unique, so no two accounts can differ in case
    // alone even when two sign-ups race. Accounts made before that rule which differ from an
    // older one only in case keep a key no typed address matches: they stay reachable by
    // their exact spelling and lose nothing.
    db_.execute(R"(
ALTER TABLE accounts ADD COLUMN email_key TEXT;
UPDATE accounts SET email_key = lower(email) || CASE
    WHEN EXISTS (SELECT 1 FROM accounts older WHERE lower(older.email) = lower(accounts.email)
                                                AND older.rowid < accounts.rowid)
    THEN char(10) || id ELSE '' END;
CREATE UNIQUE INDEX accounts_by_email_key ON accounts(email_key);
ALTER TABLE sessions ADD COLUMN last_used INTEGER NOT NULL DEFAULT 0;
)");
    // Tokens issued before sessions expired start their idle time now, not at their creation:
    // a parent using the console today stays signed in.
    SqliteStatement touch(db_, "UPDATE sessions SET last_used = ?");
    // One timestamp, taken once, for every existing session.
    touch.bindInt(1, nowMillis());
    touch.run();
}

bool Database::createAccount(const Account& account, const std::string& passwordHash, int64_t nowMillis)
{
    std::lock_guard lock(mutex_);
    // The unique keys decide, not an earlier look: another process on the same file may insert between the two.
    SqliteStatement insert(db_, "INSERT INTO accounts (id, email, email_key, name, password_hash, created_at) "
                                "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING");
    insert.bindText(1, account.id)
        .bindText(2, account.email)
        .bindText(3, emailKey(account.email))
        .bindText(4, account.name)
        .bindText(5, passwordHash)
        .bindInt(6, nowMillis);
    insert.run();
    return db_.changes() > 0;
}

std::optional<Database::StoredCredential> Database::findCredential(const std::string& email)
{
    std::lock_guard lock(mutex_);
    // An exact spelling wins over the case-free key, because ORDER BY email = ?1 DESC sorts the
    // exact row (1) before others (0). An older account whose key carries the id suffix is thus
    // still found by its own spelling. A differently cased address finds the account holding the
    // plain key.
    SqliteStatement select(db_, "SELECT id, email, name, password_hash FROM accounts WHERE email = ?1 OR email_key = ?2 "
                                "ORDER BY email = ?1 DESC LIMIT 1");
    select.bindText(1, email).bindText(2, emailKey(email));
    if (!select.step())
        return std::nullopt;
    return StoredCredential { { select.text(0), select.text(1), select.text(2) }, select.text(3) };
}

void Database::addSession(const std::string& tokenHash, const std::string& accountId, int64_t nowMillis)
{
    std::lock_guard lock(mutex_);
    SqliteTransaction transaction(db_);
    // Expired sessions are cleared here, where new ones come, so the table cannot only grow.
    SqliteStatement expired(db_, "DELETE FROM sessions WHERE last_used < ?");
    // With an idle limit of 3,600,000 ms, sessions last used more than an hour before nowMillis
    // are removed. This is the same rule accountForSession applies, where idle time above the
    // limit ends a session.
    expired.bindInt(1, nowMillis - sessionIdleMillis_);
    expired.run();
    SqliteStatement insert(db_,
                           "INSERT INTO sessions (token_hash, account_id, created_at, last_used) VALUES (?, ?, ?, ?)");
    insert.bindText(1, tokenHash).bindText(2, accountId).bindInt(3, nowMillis).bindInt(4, nowMillis);
    insert.run();
    transaction.commit();
}

std::optional<Account> Database::accountForSession(const std::string& tokenHash, int64_t nowMillis)
{
    std::lock_guard lock(mutex_);
    SqliteStatement select(db_, "SELECT a.id, a.email, a.name, s.last_used FROM sessions s "
                                "JOIN accounts a ON a.id = s.account_id WHERE s.token_hash = ?");
    select.bindText(1, tokenHash);
    // An unknown token gives nullopt here, and an expired one a few lines below.
    if (!select.step())
        return std::nullopt;
    Account account { select.text(0), select.text(1), select.text(2) };
    const int64_t idle = nowMillis - select.integer(3);
    // Idle time exactly equal to the limit still counts as active. An expired row is deleted as
    // soon as it is found, besides the sweep in addSession.
    if (idle > sessionIdleMillis_) {
        SqliteStatement remove(db_, "DELETE FROM sessions WHERE token_hash = ?");
        remove.bindText(1, tokenHash);
        remove.run();
        return std::nullopt;
    }
    // Writing on every request would make each read a write; a tenth of the idle time
    // (a minute at most) is precise enough for when a token stops working.
    if (idle > std::min<int64_t>(60'000, sessionIdleMillis_ / 10)) {
        SqliteStatement touch(db_, "UPDATE sessions SET last_used = ? WHERE token_hash = ?");
        touch.bindInt(1, nowMillis).bindText(2, tokenHash);
        touch.run();
    }
    return account;
}

std::vector<Device> Database::listDevices(const std::string& accountId)
{
    std::lock_guard lock(mutex_);
    SqliteStatement select(db_, std::string("SELECT ") + kDeviceColumns
                                    + " FROM devices WHERE account_id = ? ORDER BY rowid");
    select.bindText(1, accountId);
    std::vector<Device> devices;
    while (select.step())
        devices.push_back(readDevice(select));
    return devices;
}

bool Database::insertDevice(const std::string& accountId, const Device& device, const std::string& apiTokenHash,
                            size_t maxDevices)
{
    std::lock_guard lock(mutex_);
    // Counted inside the transaction, so two creations at once cannot both take the last place.
    SqliteTransaction transaction(db_);
    SqliteStatement count(db_, "SELECT count(*) FROM devices WHERE account_id = ?");
    count.bindText(1, accountId);
    count.step();
    // With maxDevices 5 and five devices, the count 5 is not below the limit and nothing is
    // inserted. A limit of 0 refuses every device. Returning here leaves the transaction
    // uncommitted.
    if (static_cast<uint64_t>(count.integer(0)) >= maxDevices)
        return false;
    SqliteStatement insert(db_, "INSERT INTO devices (id, account_id, name, child_name, api_token, api_token_hash, "
                                "shared_secret, agent_version, last_seen, created_at, bonus_until) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.bindText(1, device.id)
        .bindText(2, accountId)
        .bindText(3, device.name)
        .bindText(4, device.childName)
        .bindText(5, device.apiToken)
        .bindText(6, apiTokenHash)
        .bindText(7, device.sharedSecret)
        .bindText(8, device.agentVersion)
        .bindInt(9, device.lastSeenMillis)
        .bindInt(10, device.createdAtMillis)
        .bindInt(11, device.bonusUntilMillis);
    insert.run();
    // Each device gets a row of default Policy values in the same transaction, so policy and
    // updatePolicy find one for every device. storePolicy runs under the lock already held.
    storePolicy(device.id, Policy {}, true);
    transaction.commit();
    return true;
}

std::optional<Device> Database::findDevice(const std::string& accountId, const std::string& deviceId)
{
    std::lock_guard lock(mutex_);
    return loadDevice(accountId, deviceId);
}

std::optional<Device> Database::updateDevice(const std::string& accountId, const std::string& deviceId,
                                             const DevicePatch& patch)
{
    std::lock_guard lock(mutex_);
    // coalesce keeps the stored value for any parameter bound as NULL, so only the fields given
    // change. When the device is not this account's, the update matches no row and loadDevice
    // returns nullopt.
    SqliteStatement update(db_, "UPDATE devices SET name = coalesce(?, name), child_name = coalesce(?, child_name) "
                                "WHERE id = ? AND account_id = ?");
    update.bindText(1, patch.name).bindText(2, patch.childName).bindText(3, deviceId).bindText(4, accountId);
    update.run();
    return loadDevice(accountId, deviceId);
}

bool Database::deleteDevice(const std::string& accountId, const std::string& deviceId)
{
    std::lock_guard lock(mutex_);
    // The policy, activities and usage go with it through ON DELETE CASCADE.
    SqliteStatement remove(db_, "DELETE FROM devices WHERE id = ? AND account_id = ?");
    remove.bindText(1, deviceId).bindText(2, accountId);
    remove.run();
    // false when no device with that id belongs to the account.
    return db_.changes() > 0;
}

std::optional<int64_t> Database::grantBonus(const std::string& accountId, const std::string& deviceId,
                                            int64_t minutes, int64_t nowMillis)
{
    std::lock_guard lock(mutex_);
    auto device = loadDevice(accountId, deviceId);
    if (!device)
        return std::nullopt;
    // The bonus runs on from whichever is later, now or the current bonus end. Take now at
    // 1,000,000 and 10 minutes: a bonus ending at 1,300,000 moves to 1,900,000, while one that
    // ended at 900,000, or no bonus at all, gives 1,600,000.
    const int64_t from = std::max(nowMillis, device->bonusUntilMillis.value_or(nowMillis));
    const int64_t until = from + minutes * 60'000;
    // Ownership was checked by loadDevice above, under the same lock, so the id alone picks the
    // row.
    SqliteStatement update(db_, "UPDATE devices SET bonus_until = ? WHERE id = ?");
    update.bindInt(1, until).bindText(2, deviceId);
    update.run();
    return until;
}

std::optional<std::string> Database::deviceForAgentToken(const std::string& apiTokenHash)
{
    std::lock_guard lock(mutex_);
    // Matched by the token hash alone, which the schema keeps unique, with no account involved.
    SqliteStatement select(db_, "SELECT id FROM devices WHERE api_token_hash = ?");
    select.bindText(1, apiTokenHash);
    if (!select.step())
        return std::nullopt;
    return select.text(0);
}

bool Database::recordHeartbeat(const std::string& deviceId, const std::string& agentVersion, double minutesUsed,
                               const std::string& day, int64_t nowMillis)
{
    std::lock_guard lock(mutex_);
    SqliteTransaction transaction(db_);
    SqliteStatement update(db_, "UPDATE devices SET last_seen = ?, agent_version = ? WHERE id = ?");
    update.bindInt(1, nowMillis).bindText(2, agentVersion).bindText(3, deviceId);
    update.run();
    // An unknown device changes no row and gets false, and no usage is added for it.
    if (db_.changes() == 0)
        return false;
    // Zero or negative minutes leave usage untouched, while last_seen and agent_version are still
    // updated.
    if (minutesUsed > 0) {
        // Reports that overlap or repeat cannot make a day longer than it is.
        SqliteStatement add(db_, "INSERT INTO usage (device_id, day, minutes) VALUES (?1, ?2, min(?3, ?4)) "
                                 "ON CONFLICT (device_id, day) DO UPDATE SET minutes = min(minutes + excluded.minutes, ?4)");
        // ?4 caps both a first value and each later sum. With 1430 stored, a report of 20 leaves
        // 1440; a first report of 2000 stores 1440.
        add.bindText(1, deviceId).bindText(2, day).bindReal(3, minutesUsed).bindReal(4, kMinutesPerDay);
        add.run();
    }
    transaction.commit();
    return true;
}

bool Database::touchDevice(const std::string& deviceId, int64_t lastSeenMillis)
{
    std::lock_guard lock(mutex_);
    // Only last_seen changes; agent_version and usage are left as they are.
    SqliteStatement update(db_, "UPDATE devices SET last_seen = ? WHERE id = ?");
    update.bindInt(1, lastSeenMillis).bindText(2, deviceId);
    update.run();
    return db_.changes() > 0;
}

void Database::setUsage(const std::string& deviceId, const std::string& day, double minutes)
{
    std::lock_guard lock(mutex_);
    // The minutes replace the day's value outright. Neither the 1440 cap of recordHeartbeat nor an
    // account check applies here.
    SqliteStatement upsert(db_, "INSERT INTO usage (device_id, day, minutes) VALUES (?, ?, ?) "
                                "ON CONFLICT (device_id, day) DO UPDATE SET minutes = excluded.minutes");
    upsert.bindText(1, deviceId).bindText(2, day).bindReal(3, minutes);
    upsert.run();
}

std::optional<Policy> Database::policy(const std::string& accountId, const std::string& deviceId)
{
    std::lock_guard lock(mutex_);
    // An unknown device and one belonging to another account both give nullopt.
    if (!ownsDevice(accountId, deviceId))
        return std::nullopt;
    return loadPolicy(deviceId);
}

std::optional<Policy> Database::updatePolicy(const std::string& accountId, const std::string& deviceId,
                                             const PolicyPatch& patch)
{
    std::lock_guard lock(mutex_);
    if (!ownsDevice(accountId, deviceId))
        return std::nullopt;
    // The row is read, patched in memory and written back whole, all under mutex_.
    auto policy = loadPolicy(deviceId);
    if (!policy)
        return std::nullopt;
    applyPatch(patch, *policy);
    storePolicy(deviceId, *policy, false);
    return policy;
}

std::optional<std::vector<Activity>> Database::activities(const std::string& accountId, const std::string& deviceId)
{
    std::lock_guard lock(mutex_);
    if (!ownsDevice(accountId, deviceId))
        return std::nullopt;
    // "HH:MM" sorts as text in time order; rowid keeps creation order among equals.
    SqliteStatement select(db_, std::string("SELECT ") + kActivityColumns
                                    + " FROM activities WHERE device_id = ? ORDER BY day_of_week, start_time, rowid");
    select.bindText(1, deviceId);
    std::vector<Activity> list;
    while (select.step())
        list.push_back(readActivity(select));
    return list;
}

std::optional<Activity> Database::insertActivity(const std::string& accountId, const std::string& deviceId,
                                                 const Activity& activity)
{
    std::lock_guard lock(mutex_);
    if (!ownsDevice(accountId, deviceId))
        return std::nullopt;
    // The caller supplies the activity's id, and the input is returned as it was passed in.
    SqliteStatement insert(db_, "INSERT INTO activities (id, device_id, name, day_of_week, start_time, end_time, "
                                "buffer_before_minutes, buffer_after_minutes, enabled) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.bindText(1, activity.id)
        .bindText(2, deviceId)
        .bindText(3, activity.name)
        .bindInt(4, activity.dayOfWeek)
        .bindText(5, activity.startTime)
        .bindText(6, activity.endTime)
        .bindInt(7, activity.bufferBeforeMinutes)
        .bindInt(8, activity.bufferAfterMinutes)
        .bindInt(9, activity.enabled ? 1 : 0);
    insert.run();
    return activity;
}

std::optional<Activity> Database::updateActivity(const std::string& accountId, const std::string& deviceId,
                                                 const std::string& activityId, const ActivityPatch& patch)
{
    std::lock_guard lock(mutex_);
    if (!ownsDevice(accountId, deviceId))
        return std::nullopt;
    // loadActivity matches both ids, so an activity of another device is not found.
    auto activity = loadActivity(deviceId, activityId);
    if (!activity)
        return std::nullopt;
    applyPatch(patch, *activity);
    // Every column is written from the patched copy, not only the changed ones.
    SqliteStatement update(db_, "UPDATE activities SET name = ?, day_of_week = ?, start_time = ?, end_time = ?, "
                                "buffer_before_minutes = ?, buffer_after_minutes = ?, enabled = ? "
                                "WHERE id = ? AND device_id = ?");
    update.bindText(1, activity->name)
        .bindInt(2, activity->dayOfWeek)
        .bindText(3, activity->startTime)
        .bindText(4, activity->endTime)
        .bindInt(5, activity->bufferBeforeMinutes)
        .bindInt(6, activity->bufferAfterMinutes)
        .bindInt(7, activity->enabled ? 1 : 0)
        .bindText(8, activityId)
        .bindText(9, deviceId);
    update.run();
    return activity;
}

bool Database::deleteActivity(const std::string& accountId, const std::string& deviceId,
                              const std::string& activityId)
{
    std::lock_guard lock(mutex_);
    if (!ownsDevice(accountId, deviceId))
        return false;
    SqliteStatement remove(db_, "DELETE FROM activities WHERE id = ? AND device_id = ?");
    remove.bindText(1, activityId).bindText(2, deviceId);
    remove.run();
    // false when the device has no activity with that id.
    return db_.changes() > 0;
}

std::optional<std::vector<UsageDay>> Database::usage(const std::string& accountId, const std::string& deviceId,
                                                     const std::vector<std::string>& days)
{
    std::lock_guard lock(mutex_);
    if (!ownsDevice(accountId, deviceId))
        return std::nullopt;
    std::map<std::string, double> minutesByDay;
    if (!days.empty()) {
        // One range query covers every day asked for. Both BETWEEN and minmax_element compare the
        // day strings as text, so these must sort in date order, as zero-padded year-month-day
        // text does.
        const auto [oldest, newest] = std::minmax_element(days.begin(), days.end());
        SqliteStatement select(db_, "SELECT day, minutes FROM usage WHERE device_id = ? AND day BETWEEN ? AND ?");
        select.bindText(1, deviceId).bindText(2, *oldest).bindText(3, *newest);
        while (select.step())
            minutesByDay[select.text(0)] = select.real(1);
    }
    std::vector<UsageDay> list;
    list.reserve(days.size());
    // The result follows the order of days, repeats included, and a day with no row reports 0.0
    // minutes. An empty days list runs no query and gives an empty list.
    for (const std::string& day : days) {
        const auto found = minutesByDay.find(day);
        list.push_back({ day, found == minutesByDay.end() ? 0.0 : found->second });
    }
    return list;
}

std::optional<std::string> Database::setting(const std::string& key)
{
    std::lock_guard lock(mutex_);
    SqliteStatement select(db_, "SELECT value FROM settings WHERE key = ?");
    select.bindText(1, key);
    if (!select.step())
        return std::nullopt;
    return select.text(0);
}

void Database::setSetting(const std::string& key, const std::string& value)
{
    std::lock_guard lock(mutex_);
    SqliteStatement upsert(db_, "INSERT INTO settings (key, value) VALUES (?, ?) "
                                "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    // A second write of the same key replaces its value.
    upsert.bindText(1, key).bindText(2, value);
    upsert.run();
}

bool Database::ownsDevice(const std::string& accountId, const std::string& deviceId)
{
    // Takes no lock; its callers already hold mutex_.
    SqliteStatement select(db_, "SELECT 1 FROM devices WHERE id = ? AND account_id = ?");
    select.bindText(1, deviceId).bindText(2, accountId);
    return select.step();
}

std::optional<Device> Database::loadDevice(const std::string& accountId, const std::string& deviceId)
{
    SqliteStatement select(db_, std::string("SELECT ") + kDeviceColumns + " FROM devices WHERE id = ? AND account_id = ?");
    select.bindText(1, deviceId).bindText(2, accountId);
    if (!select.step())
        return std::nullopt;
    return readDevice(select);
}

std::optional<Policy> Database::loadPolicy(const std::string& deviceId)
{
    // Built once, on first use; the columns come in kPolicyFields order.
    static const std::string sql = "SELECT " + policyColumnList() + " FROM policies WHERE device_id = ?";
    SqliteStatement select(db_, sql);
    select.bindText(1, deviceId);
    if (!select.step())
        return std::nullopt;
    Policy policy;
    // column advances once per field, so each read lines up with policyColumnList.
    int column = 0;
    for (const PolicyField& field : kPolicyFields) {
        std::visit(
            [&](auto member) {
                auto& value = policy.*member;
                using Value = std::remove_reference_t<decltype(value)>;
                // These branches mirror the column types chosen in policyColumnDefinitions.
                if constexpr (std::is_same_v<Value, bool>)
                    value = select.integer(column) != 0;
                else if constexpr (std::is_same_v<Value, int64_t>)
                    value = select.integer(column);
                else if constexpr (std::is_same_v<Value, std::string>)
                    value = select.text(column);
                else if constexpr (std::is_same_v<Value, std::optional<std::string>>)
                    value = select.optionalText(column);
                else
                    value = select.optionalInteger(column);
            },
            field.member);
        ++column;
    }
    return policy;
}

void Database::storePolicy(const std::string& deviceId, const Policy& policy, bool insert)
{
    static const std::string insertSql = [] {
        std::string places;
        for (size_t i = 0; i < kPolicyFields.size(); ++i)
            places += ", ?";
        // For three fields, places is ", ?, ?, ?", which substr(2) turns into "?, ?, ?". The
        // trailing ? is device_id.
        return "INSERT INTO policies (" + policyColumnList() + ", device_id) VALUES (" + places.substr(2) + ", ?)";
    }();
    static const std::string updateSql = [] {
        std::string assignments;
        // Assignments come in kPolicyFields order, and device_id is again the last parameter, so
        // both statements bind alike.
        for (const PolicyField& field : kPolicyFields)
            assignments += std::string(assignments.empty() ? "" : ", ") + std::string(field.key) + " = ?";
        return "UPDATE policies SET " + assignments + " WHERE device_id = ?";
    }();
    SqliteStatement statement(db_, insert ? insertSql : updateSql);
    int index = 1;
    for (const PolicyField& field : kPolicyFields) {
        std::visit(
            [&](auto member) {
                const auto& value = policy.*member;
                using Value = std::remove_cvref_t<decltype(value)>;
                // An optional int64_t goes through bindInt like a plain one; any other member type
                // goes through bindText.
                if constexpr (std::is_same_v<Value, bool>)
                    statement.bindInt(index, value ? 1 : 0);
                else if constexpr (std::is_same_v<Value, int64_t> || std::is_same_v<Value, std::optional<int64_t>>)
                    statement.bindInt(index, value);
                else
                    statement.bindText(index, value);
            },
            field.member);
        ++index;
    }
    // After the loop, index is one past the last field, which is device_id's place in both
    // statements.
    statement.bindText(index, deviceId);
    statement.run();
}

std::optional<Activity> Database::loadActivity(const std::string& deviceId, const std::string& activityId)
{
    SqliteStatement select(db_, std::string("SELECT ") + kActivityColumns
                                    + " FROM activities WHERE id = ? AND device_id = ?");
    // Both the activity id and the device id must match.
    select.bindText(1, activityId).bindText(2, deviceId);
    if (!select.step())
        return std::nullopt;
    return readActivity(select);
}
