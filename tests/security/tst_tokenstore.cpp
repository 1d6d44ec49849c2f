/*
 * Tests KeychainHelper's get, save and deleteKey against a MemoryStore that the fixture installs
 * before each test function, blocking on each coroutine with QCoro::waitFor. The fixture also
 * sends log lines into a list and clears both the sink and the store afterwards, so no test sees
 * another's items, counts or log. Checks look past the returned text at the raw bytes held per
 * service, the number of store reads per service, and the exact log lines. A hand-written main
 * runs both test classes in turn and combines their results.
 */
#include "KeychainHelper.h"
#include "Log.h"
#include "MemoryStore.h"
#include "OptionalPrinting.h"

#include <QCoreApplication>
#include <QTest>
#include <qcoro/qcorotask.h>

using namespace Qt::StringLiterals;

namespace {

// The service names as strings, so tests can put and inspect items directly in the store,
// bypassing the helper.
const QString current = QString::fromLatin1(KeychainHelper::service);
const QString legacy = QString::fromLatin1(KeychainHelper::legacyService);

// Shared set-up: a fresh in-memory store behind the helper, log lines captured.
class StoreFixture : public QObject
{
    Q_OBJECT

protected:
    std::shared_ptr<MemoryStore> store;
    QStringList log;

    // waitFor spins an event loop until the task finishes, which the store's delayed reads need.
    std::optional<QString> get(const QString& key) { return QCoro::waitFor(KeychainHelper::get(key)); }
    void save(const QString& key, const QString& value) { QCoro::waitFor(KeychainHelper::save(key, value)); }
    void deleteKey(const QString& key) { QCoro::waitFor(KeychainHelper::deleteKey(key)); }

protected slots:
    void init()
    {
        store = std::make_shared<MemoryStore>();
        // The fixture keeps its own shared handle so tests can still look at counts and bytes
        // behind the helper's back.
        KeychainHelper::setStore(store);
        log.clear();
        // The lambda captures this, so cleanup must clear the sink before the next test object
        // takes over.
        Log::setSink([this](const QString& line) { log.append(line); });
    }

    void cleanup()
    {
        Log::setSink({});
        KeychainHelper::setStore(nullptr);
    }
};

}  // namespace

// Saving and reading entries of the current service.
class TestTokenStore : public StoreFixture
{
    Q_OBJECT

private slots:
    void savingTwiceKeepsOneItemWithTheSecondValue()
    {
        save(u"auth_token"_s, u"first"_s);
        save(u"auth_token"_s, u"second"_s);
        // A second item would mean the save added rather than replaced.
        QCOMPARE(store->itemCount(), 1);
        QCOMPARE(store->value(current, u"auth_token"_s), QByteArray("second"));
        QCOMPARE(get(u"auth_token"_s), u"second"_s);
        QCOMPARE(log, QStringList());
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("address") << u"https://lumaro.example:8443/"_s;
        // The last character lies outside the Basic Multilingual Plane, so it takes a surrogate
        // pair in UTF-16 and four bytes in UTF-8.
        QTest::newRow("non-ASCII") << u"Gr\u00fc\u00dfe \u65e5\u672c \U0001F30D"_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("leading byte-order mark") << u"\ufefftoken"_s;
    }

    void roundTrip()
    {
        QFETCH(QString, value);
        save(u"server_url"_s, value);
        // What reaches the store is exactly the UTF-8 encoding of the text.
        QCOMPARE(store->value(current, u"server_url"_s), value.toUtf8());
        const auto text = get(u"server_url"_s);
        QVERIFY(text);  // an empty value is an empty text, not nothing
        QCOMPARE(*text, value);
    }

    // What the store hands back decides the answer; a present item never
    // costs a look-up under the legacy service, even when it is unreadable.
    void storedBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::optional<QString>>("text");
        const std::optional<QString> none;
        // The two bytes after "caf" form one valid UTF-8 sequence for é.
        QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9") << std::optional(u"caf\u00e9"_s);
        QTest::newRow("empty data") << QByteArray() << std::optional(QString());
        // A leading byte-order mark is part of the value and must not be stripped.
        QTest::newRow("byte-order mark kept") << QByteArray("\xef\xbb\xbf" "ab") << std::optional(u"\ufeffab"_s);
        QTest::newRow("invalid byte") << QByteArray("\xff") << none;
        QTest::newRow("cut-off sequence") << QByteArray("ab\xc3") << none;
        QTest::newRow("overlong form") << QByteArray("\xc0\xaf") << none;
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << none;
    }

    void storedBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<QString>, text);
        // The legacy item is a trap: any fallback would change the answer or raise the legacy read
        // count.
        store->put(current, u"auth_token"_s, bytes);
        store->put(legacy, u"auth_token"_s, "legacy");
        QCOMPARE(get(u"auth_token"_s), text);
        QCOMPARE(store->reads(legacy), 0);
    }

    void missingEverywhereGivesNothingAfterTwoReads()
    {
        QCOMPARE(get(u"auth_token"_s), std::nullopt);
        // Exactly one store read per service: the current one, then the legacy one.
        QCOMPARE(store->reads(current), 1);
        QCOMPARE(store->reads(legacy), 1);
        QCOMPARE(store->itemCount(), 0);
        QCOMPARE(log, QStringList());
    }

    void failedReadFallsBackToLegacy()
    {
        // A failing read of the current service counts as absent, so the legacy value is used.
        store->failReads(current, -25308);
        store->put(legacy, u"auth_token"_s, "legacy");
        QCOMPARE(get(u"auth_token"_s), u"legacy"_s);
        QCOMPARE(store->reads(legacy), 1);
    }

    void failedSaveIsLogged_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("duplicate item") << -25299;
        QTest::newRow("access denied") << 4;
        QTest::newRow("other error") << 7;
    }

    // A refused save is also held for this run and read before what the store
    // still holds: the next request must go where the parent said.
    void failedSaveIsLogged()
    {
        QFETCH(int, status);
        // An old value already in the store shows that the run-only copy is read first.
        store->put(current, u"server_url"_s, "https://old.example");
        store->failWrites(status);
        QCOMPARE(QCoro::waitFor(KeychainHelper::save(u"server_url"_s, u"http://typed.example"_s)), false);
        QCOMPARE(log, QStringList(u"[Lumaro] Keychain save failed: "_s + QString::number(status)));
        // The store still holds the old address; the answer comes from memory.
        QCOMPARE(get(u"server_url"_s), u"http://typed.example"_s);
        QVERIFY(KeychainHelper::keptForThisRunOnly(u"server_url"_s));

        // Once the store takes a save again, it holds the value and memory lets go.
        store->failWrites(CredentialStore::ok);
        QCOMPARE(QCoro::waitFor(KeychainHelper::save(u"server_url"_s, u"http://next.example"_s)), true);
        QVERIFY(!KeychainHelper::keptForThisRunOnly(u"server_url"_s));
        QCOMPARE(store->value(current, u"server_url"_s), QByteArray("http://next.example"));
        QCOMPARE(get(u"server_url"_s), u"http://next.example"_s);
    }

    void readsUnderWay_data()
    {
        QTest::addColumn<QString>("between");
        QTest::addColumn<int>("storeReads");
        QTest::addColumn<std::optional<QString>>("second");
        // Reads counts 1 only when the second get joined the first read; a save or delete in
        // between forces a fresh store read.
        QTest::newRow("nothing: one read answers both") << QString() << 1 << std::optional(u"old"_s);
        QTest::newRow("a save") << u"save"_s << 2 << std::optional(u"new"_s);
        QTest::newRow("a delete") << u"delete"_s << 2 << std::optional<QString>();
    }

    // A read asked for while another of the same key is under way waits for
    // its answer, unless the key was saved or deleted in between.
    void readsUnderWay()
    {
        QFETCH(QString, between);
        QFETCH(int, storeReads);
        QFETCH(std::optional<QString>, second);
        store->put(current, u"auth_token"_s, "old");
        // 20 ms keeps the first read pending while the other calls start.
        store->delayReads(20);
        // QCoro tasks start on creation and run until the store's sleep, so this read is already
        // under way.
        auto firstRead = KeychainHelper::get(u"auth_token"_s);
        // Neither waits: the store answers both at once, before the first read does.
        if (between == u"save")
            auto saved = KeychainHelper::save(u"auth_token"_s, u"new"_s);
        else if (between == u"delete")
            auto deleted = KeychainHelper::deleteKey(u"auth_token"_s);
        auto secondRead = KeychainHelper::get(u"auth_token"_s);
        // The second read is awaited first; after a save it sees "new" once its own delay ends.
        QCOMPARE(QCoro::waitFor(std::move(secondRead)), second);
        // The first read keeps the "old" it found before the save or delete.
        QCOMPARE(QCoro::waitFor(std::move(firstRead)), std::optional(u"old"_s));
        QCOMPARE(store->reads(current), storeReads);
    }

    void deleteDropsWhatWasHeldForTheRun()
    {
        // Status 4 makes the save be held in memory only, which the delete must then drop as well.
        store->failWrites(4);
        save(u"auth_token"_s, u"token"_s);
        deleteKey(u"auth_token"_s);
        QCOMPARE(get(u"auth_token"_s), std::optional<QString>());
        QVERIFY(!KeychainHelper::keptForThisRunOnly(u"auth_token"_s));
    }
};

// Entries carried over from the earlier product's service, and sign-out.
class TestLegacyCarryOver : public StoreFixture
{
    Q_OBJECT

private slots:
    void copiedOnceAndLeftInPlace()
    {
        store->put(legacy, u"auth_token"_s, "old-token");
        QCOMPARE(get(u"auth_token"_s), u"old-token"_s);
        // The first read copies the legacy item into the current service.
        QCOMPARE(store->value(current, u"auth_token"_s), QByteArray("old-token"));
        QCOMPARE(get(u"auth_token"_s), u"old-token"_s);
        // The second get finds the copy, so the legacy service is read only once.
        QCOMPARE(store->reads(legacy), 1);
        // The copy leaves the legacy item where it was.
        QCOMPARE(store->value(legacy, u"auth_token"_s), QByteArray("old-token"));
    }

    void legacyBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::optional<QString>>("text");
        QTest::newRow("empty data is copied") << QByteArray() << std::optional(QString());
        // Bytes that are not UTF-8 give nothing and are not copied.
        QTest::newRow("invalid UTF-8 is not") << QByteArray("\xfe\xff") << std::optional<QString>();
    }

    void legacyBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<QString>, text);
        store->put(legacy, u"server_url"_s, bytes);
        QCOMPARE(get(u"server_url"_s), text);
        // A copy exists exactly when the legacy bytes were readable.
        QCOMPARE(store->value(current, u"server_url"_s).has_value(), text.has_value());
    }

    void failedCopyStillAnswers()
    {
        store->put(legacy, u"auth_token"_s, "old-token");
        // The copy's write fails, yet the legacy value is still returned and the failure logged.
        store->failWrites(-25299);
        QCOMPARE(get(u"auth_token"_s), u"old-token"_s);
        QCOMPARE(log, QStringList(u"[Lumaro] Keychain save failed: -25299"_s));
    }

    // Signing out must stay signed out: the legacy copy would otherwise sign
    // the parent in again on the next read.
    void deleteIsFinal_data()
    {
        QTest::addColumn<bool>("inCurrent");
        QTest::addColumn<bool>("inLegacy");
        QTest::addColumn<bool>("readFirst");
        QTest::newRow("both services") << true << true << false;
        // Reading first makes the legacy item exist under both services before the delete.
        QTest::newRow("legacy only, after its copy") << false << true << true;
        QTest::newRow("current only") << true << false << false;
    }

    void deleteIsFinal()
    {
        QFETCH(bool, inCurrent);
        QFETCH(bool, inLegacy);
        QFETCH(bool, readFirst);
        if (inCurrent)
            store->put(current, u"auth_token"_s, "token");
        if (inLegacy)
            store->put(legacy, u"auth_token"_s, "old-token");
        store->put(current, u"server_url"_s, "https://a.example");
        // Differing server_url values under each service show which one answers after the delete.
        store->put(legacy, u"server_url"_s, "https://b.example");
        if (readFirst)
            QVERIFY(get(u"auth_token"_s));

        deleteKey(u"auth_token"_s);
        QCOMPARE(get(u"auth_token"_s), std::nullopt);
        // The two items left are the server_url entries put above.
        QCOMPARE(store->itemCount(), 2);  // the other key is untouched in both services
        QCOMPARE(get(u"server_url"_s), u"https://a.example"_s);
        QCOMPARE(log, QStringList());
    }

    void deletingAnUnknownKeyChangesAndLogsNothing()
    {
        store->put(current, u"server_url"_s, "https://a.example");
        // Removing an absent key gives notFound from the store, which must not be logged.
        deleteKey(u"never_stored"_s);
        QCOMPARE(store->itemCount(), 1);
        QCOMPARE(log, QStringList());
    }
};

int main(int argc, char** argv)
{
    // The application object supplies the event loop that waitFor and the store's timer use.
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        // Each test object lives in its own scope, so it is gone before the next class runs.
        TestTokenStore test;
        // OR-ing keeps the exit status nonzero if either class had a failure.
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        TestLegacyCarryOver test;
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "tst_tokenstore.moc"
