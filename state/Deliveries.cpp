/*
 * Keeps one record per device of its latest accepted change and the first later contact, and
 * derives each device's phase from it. accepted() turns the client's answers into recordChange()
 * or forget(), observe() notes a contact from a fresh device copy, and phase() reads both against
 * Clock. Every change to a record emits changed() with the device's id.
 */
#include "Deliveries.h"

#include "APIClient.h"
#include "Clock.h"
#include "Moment.h"

Deliveries& Deliveries::shared()
{
    // Never destroyed: the client it listens to lives as long.
    static Deliveries* const deliveries = [] {
        auto* made = new Deliveries;
        connect(&APIClient::shared(), &APIClient::changeAccepted, made, &Deliveries::accepted);
        return made;
    }();
    return *deliveries;
}

Deliveries::Deliveries(QObject* parent)
    : QObject(parent)
{
}

std::optional<QString> Deliveries::deviceOfPath(const QString& path)
{
    static const QString prefix = QStringLiteral("/api/v1/devices/");
    if (!path.startsWith(prefix))
        return std::nullopt;
    // For "/api/v1/devices/abc/policy" the rest is "abc/policy" and the id "abc"; the bare prefix
    // leaves an empty id and gives nothing.
    const QString rest = path.mid(prefix.size());
    const QString id = rest.section(QLatin1Char('/'), 0, 0);
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

void Deliveries::accepted(const QString& method, const QString& path, const QDateTime& answeredAt)
{
    const std::optional<QString> id = deviceOfPath(path);
    if (!id)
        return;
    // A removed device has nothing left to pick up.
    if (method == QLatin1String("DELETE") && path.size() == QStringLiteral("/api/v1/devices/").size() + id->size()) {
        // Reached only when nothing follows the id; a DELETE of a longer path under the device is
        // recorded as a change instead.
        forget(*id);
        return;
    }
    recordChange(*id, answeredAt);
}

void Deliveries::recordChange(const QString& deviceId, const QDateTime& answeredAt)
{
    // operator[] makes an empty record whose changedAt is invalid, so a device's first change
    // always passes the test below.
    Record& record = m_records[deviceId];
    // Answers may arrive out of order: a contact after the latest change is
    // one after every earlier change too.
    if (record.changedAt.isValid() && answeredAt <= record.changedAt)
        return;
    record.changedAt = answeredAt;
    // The device must now be seen again after this newer change before it counts as checked in.
    record.checkedInAt.reset();
    emit changed(deviceId);
}

void Deliveries::observe(const Device& device)
{
    const auto it = m_records.find(device.id);
    // A contact is noted once per change, and only if it surely came after that change.
    if (it == m_records.end() || it->second.checkedInAt || !contactAfter(device.lastSeen, it->second.changedAt))
        return;
    it->second.checkedInAt = parseMoment(*device.lastSeen);
    it->second.noticedAtMSecs = Clock::nowMSecs();
    emit changed(device.id);
}

void Deliveries::forget(const QString& deviceId)
{
    if (m_records.erase(deviceId) > 0)
        emit changed(deviceId);
}

bool Deliveries::contactAfter(const std::optional<QString>& lastSeen, const QDateTime& answeredAt)
{
    const std::optional<QDateTime> seen = lastSeen ? parseMoment(*lastSeen) : std::nullopt;
    // For a change answered at 12:00:00, a contact at 12:00:00.900 is not surely later, while one
    // at 12:00:01 is.
    return seen && *seen >= answeredAt.addSecs(1);
}

Deliveries::Phase Deliveries::phase(const QString& deviceId, const std::optional<QString>& lastSeen) const
{
    const auto it = m_records.find(deviceId);
    if (it == m_records.end())
        return Phase::none;
    const Record& record = it->second;
    if (record.checkedInAt) {
        const qint64 shownFor = Clock::nowMSecs() - record.noticedAtMSecs;
        // The ten minutes of checkInShown are 600000 ms, counted from when observe() noticed the
        // contact, not from the contact itself.
        return shownFor < std::chrono::milliseconds(checkInShown).count() ? Phase::checkedIn : Phase::none;
    }
    // Seen by a copy that observe() has not been given (a row of the list).
    if (contactAfter(lastSeen, record.changedAt))
        return Phase::checkedIn;
    return isOnline(lastSeen) ? Phase::waiting : Phase::offline;
}

bool Deliveries::awaiting(const QString& deviceId, const std::optional<QString>& lastSeen) const
{
    const Phase now = phase(deviceId, lastSeen);
    return now == Phase::waiting || now == Phase::offline;
}

std::optional<QDateTime> Deliveries::checkedInAt(const QString& deviceId) const
{
    const auto it = m_records.find(deviceId);
    return it == m_records.end() ? std::nullopt : it->second.checkedInAt;
}
