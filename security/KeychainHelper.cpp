#include "KeychainHelper.h"

#include "Log.h"
#include "QtKeychainStore.h"

#include <QFuture>
#include <QHash>
#include <QPromise>
#include <QStringDecoder>
#include <exception>
#include <qcoro/qcorofuture.h>

namespace {

std::shared_ptr<CredentialStore>& storeSlot()
{
    static std::shared_ptr<CredentialStore> s = std::make_shared<QtKeychainStore>();
    return s;
}

// Values whose save the store did not keep, by key; never written to disk.
QHash<QString, QString>& thisRunOnly()
{
    static QHash<QString, QString> values;
    return values;
}

// Reads still under way, by key. The store runs one job at a time, so a
// second read of a key would only queue behind the first for the same value;
// it waits for the first instead. A save or delete drops the key's entry:
// a read begun before it may hold the old value.
struct PendingRead
{
    quint64 id;
    QFuture<std::optional<QString>> value;
};

QHash<QString, PendingRead>& pendingReads()
{
    static QHash<QString, PendingRead> reads;
    return reads;
}

std::optional<QString> decodeUtf8(const QByteArray& bytes)
{
    // A leading U+FEFF is part of the value; by default the decoder drops it.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

}  // namespace

namespace KeychainHelper {

CredentialStore& store()
{
    return *storeSlot();
}

void setStore(std::shared_ptr<CredentialStore> s)
{
    storeSlot() = s ? std::move(s) : std::make_shared<QtKeychainStore>();
    thisRunOnly().clear();  // they belonged to the store being replaced
    pendingReads().clear();
}

bool keptForThisRunOnly(const QString& key)
{
    return thisRunOnly().contains(key);
}

QCoro::Task<bool> save(QString key, QString value)
{
    // Keep the store alive across the wait even if it is replaced meanwhile.
    auto s = storeSlot();
    // Held at once, so a read while the write is under way sees the new value.
    thisRunOnly().insert(key, value);
    pendingReads().remove(key);
    const int status = co_await s->write(QString::fromLatin1(service), key, value.toUtf8());
    if (status != CredentialStore::ok)
        Log::write(QStringLiteral("[Lumaro] Keychain save failed: %1").arg(status));
    const bool kept = status == CredentialStore::ok && s->keepsAcrossRuns();
    // Only the last save of the key decides; an earlier one finishing late must not.
    const auto held = thisRunOnly().constFind(key);
    if (kept && held != thisRunOnly().cend() && *held == value)
        thisRunOnly().erase(held);
    co_return kept;
}

// The store's own read, with the legacy service behind it.
static QCoro::Task<std::optional<QString>> readFromStore(QString key)
{
    auto s = storeSlot();
    const auto result = co_await s->read(QString::fromLatin1(service), key);
    if (result.status == CredentialStore::ok && result.data)
        co_return decodeUtf8(*result.data);  // unreadable bytes give nothing, without the legacy look-up
    co_return co_await migrateFromLegacy(key);
}

QCoro::Task<std::optional<QString>> get(QString key)
{
    if (const auto held = thisRunOnly().constFind(key); held != thisRunOnly().cend())
        co_return *held;
    if (const auto pending = pendingReads().constFind(key);
        pending != pendingReads().cend()) {
        const QFuture<std::optional<QString>> value = pending->value;
        co_return co_await value;
    }
    static quint64 lastId = 0;
    const quint64 id = ++lastId;
    QPromise<std::optional<QString>> promise;
    promise.start();
    pendingReads().insert(key, {id, promise.future()});
    const auto finished = qScopeGuard([&] {
        promise.finish();
        if (const auto pending = pendingReads().constFind(key); pending != pendingReads().cend() && pending->id == id)
            pendingReads().erase(pending);
    });
    try {
        std::optional<QString> value = co_await readFromStore(key);
        promise.addResult(value);
        co_return value;
    } catch (...) {
        promise.setException(std::current_exception());
        throw;
    }
}

QCoro::Task<void> deleteKey(QString key)
{
    thisRunOnly().remove(key);
    pendingReads().remove(key);
    auto s = storeSlot();
    co_await s->remove(QString::fromLatin1(service), key);
    co_await s->remove(QString::fromLatin1(legacyService), key);
}

QCoro::Task<std::optional<QString>> migrateFromLegacy(QString key)
{
    auto s = storeSlot();
    const auto result = co_await s->read(QString::fromLatin1(legacyService), key);
    if (result.status != CredentialStore::ok || !result.data)
        co_return std::nullopt;
    auto text = decodeUtf8(*result.data);
    if (!text)
        co_return std::nullopt;
    co_await save(key, *text);
    co_return text;
}

}  // namespace KeychainHelper
