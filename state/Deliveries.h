#pragma once

#include "Device.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <chrono>
#include <map>
#include <optional>

// Where each device stands with the changes made to it in this run: the
// moment the service accepted the latest one, and whether the device has
// contacted the service since. A device's last contact and the change's
// moment both come from the service's clock, so this computer's clock never
// enters the comparison. Kept for the whole run, not by a screen, so the
// device list can mark a device whose screen is closed.
class Deliveries final : public QObject
{
    Q_OBJECT

public:
    enum class Phase {
        none,       // no change waits, or its check-in was shown long enough
        waiting,    // online, and not seen since the change
        offline,    // not seen since the change, nor lately at all
        checkedIn,  // seen after the change, a short while ago
    };

    // How long "checked in" stays on show after it was first noticed.
    static constexpr std::chrono::minutes checkInShown{10};

    // The one the application uses, fed by APIClient::changeAccepted. Tests
    // may make their own and feed it with recordChange().
    static Deliveries& shared();
    explicit Deliveries(QObject* parent = nullptr);

    void recordChange(const QString& deviceId, const QDateTime& answeredAt);
    // A fresh copy of the device from the service: notes the first contact
    // after the change.
    void observe(const Device& device);
    void forget(const QString& deviceId);

    // Read against Clock on every call.
    Phase phase(const QString& deviceId, const std::optional<QString>& lastSeen) const;
    // Waiting or offline: a change has not reached the device yet.
    bool awaiting(const QString& deviceId, const std::optional<QString>& lastSeen) const;
    // The contact noticed after the change; nothing before one is.
    std::optional<QDateTime> checkedInAt(const QString& deviceId) const;

    // Contact at `lastSeen` certainly came after a change answered at
    // `answeredAt`. The Date header counts whole seconds, so the answer went
    // out somewhere in the second it names: only a contact from the next
    // second on is surely later.
    static bool contactAfter(const std::optional<QString>& lastSeen, const QDateTime& answeredAt);
    // The device a request path is about; nothing for other paths.
    static std::optional<QString> deviceOfPath(const QString& path);

signals:
    void changed(const QString& deviceId);

private:
    struct Record
    {
        QDateTime changedAt;
        std::optional<QDateTime> checkedInAt;
        qint64 noticedAtMSecs = 0;  // by Clock
    };

    void accepted(const QString& method, const QString& path, const QDateTime& answeredAt);

    std::map<QString, Record> m_records;
};
