#pragma once

#include "CredentialStore.h"

#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// The console's only local data: text entries in the platform's credential
// store under the service "com.lumaro.control". An entry missing there is
// copied across from the earlier product's service "com.wendle.control".
//
// A save the store does not keep (a locked collection, no store at all) is
// logged and kept in this process's memory for the rest of the run, where
// `get` finds it before the store: the next request must go to the address
// the parent typed, never to whatever the store still holds.
namespace KeychainHelper {

inline constexpr auto service = "com.lumaro.control";
inline constexpr auto legacyService = "com.wendle.control";

// True when the store keeps the value beyond this run.
QCoro::Task<bool> save(QString key, QString value);
QCoro::Task<std::optional<QString>> get(QString key);
// `delete` itself is a C++ keyword. Removes the key under the legacy service
// too, so a deleted sign-in token cannot come back from there.
QCoro::Task<void> deleteKey(QString key);
QCoro::Task<std::optional<QString>> migrateFromLegacy(QString key);
// Whether the key's current value lives only in memory until the process ends.
bool keptForThisRunOnly(const QString& key);

// The store behind the helper: QtKeychain unless replaced (tests use an
// in-memory store for cases a real keyring cannot produce).
CredentialStore& store();
void setStore(std::shared_ptr<CredentialStore> store);

}  // namespace KeychainHelper
