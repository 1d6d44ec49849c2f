/*
 * Decodes a device record from the service's JSON, encodes the create and partial-update requests,
 * and prints all three for debugging. fromJson throws a DecodingError when id, name or child_name
 * is missing or not a string; the other fields may be absent or null. lastSeenText turns the
 * lastSeen moment into a translated age measured against Clock. Debug output shows a device's
 * token and shared secret only as their lengths.
 */
#include "Device.h"

#include "Clock.h"
#include "JsonRead.h"
#include "Moment.h"

#include <QCoreApplication>
#include <algorithm>

Device Device::fromJson(const nlohmann::json& json)
{
    requireObject(json);
    return {
        .id = requiredString(json, "id"),
        .name = requiredString(json, "name"),
        .childName = requiredString(json, "child_name"),
        .apiToken = optionalString(json, "api_token"),
        .sharedSecret = optionalString(json, "shared_secret"),
        .agentVersion = optionalString(json, "agent_version"),
        .lastSeen = optionalString(json, "last_seen"),
        .createdAt = optionalString(json, "created_at"),
        .bonusUntil = optionalString(json, "bonus_until"),
    };
}

QString Device::lastSeenText() const
{
    //: How long ago a computer was last seen: it never was.
    const QString never = QCoreApplication::translate("Device", "never");
    if (!lastSeen)
        return never;
    const auto moment = parseMoment(*lastSeen);
    // A lastSeen that is absent and one that does not parse as a moment both read as never.
    if (!moment)
        return never;
    // Whole milliseconds keep the bounds exact; a future moment is negative.
    const qint64 ageMs = Clock::nowMSecs() - moment->toMSecsSinceEpoch();
    constexpr qint64 minute = 60'000, hour = 3'600'000, day = 86'400'000;
    // Anything under two minutes, including a moment ahead of this clock, reads as just now. For
    // example, 90 000 ms gives just now, while 150 000 ms falls to the next branch and gives 2 min
    // ago, counting whole minutes rounded down.
    if (ageMs < 2 * minute)
        return QCoreApplication::translate("Device", "just now");
    if (ageMs < hour)
        return QCoreApplication::translate("Device", "%n min ago", nullptr, int(ageMs / minute));
    // Whole hours, rounded down: 5 400 000 ms gives 1 hr ago.
    if (ageMs < day)
        return QCoreApplication::translate("Device", "%n hr ago", nullptr, int(ageMs / hour));
    // Capped so that a date decades back still counts in an int.
    const int days = int(std::min<qint64>(ageMs / day, 999'999));
    return QCoreApplication::translate("Device", "%n days ago", nullptr, days);
}

nlohmann::ordered_json CreateDeviceRequest::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["name"] = name.toStdString();
    json["child_name"] = childName.toStdString();
    return json;
}

nlohmann::ordered_json DeviceUpdateRequest::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    // Only the fields that are set are written; with neither set the body is an empty object.
    if (name)
        json["name"] = name->toStdString();
    if (childName)
        json["child_name"] = childName->toStdString();
    return json;
}

namespace {

struct Secret
{
    // Holds only a reference, so a Secret must not outlive the device field it prints. The value
    // is printed as its length, never as its text.
    const std::optional<QString>& value;
};

QDebug operator<<(QDebug dbg, const Secret& secret)
{
    if (secret.value)
        dbg << "<" << secret.value->size() << " characters>";
    else
        dbg << "none";
    return dbg;
}

}  // namespace

QDebug operator<<(QDebug dbg, const Device& device)
{
    const QDebugStateSaver saver(dbg);
    dbg.nospace() << "Device(id=" << device.id << ", name=" << device.name
                  << ", childName=" << device.childName
                  << ", apiToken=" << Secret{device.apiToken}
                  << ", sharedSecret=" << Secret{device.sharedSecret}
                  << ", agentVersion=" << DebugOptional{device.agentVersion}
                  << ", lastSeen=" << DebugOptional{device.lastSeen}
                  << ", createdAt=" << DebugOptional{device.createdAt}
                  << ", bonusUntil=" << DebugOptional{device.bonusUntil} << ")";
    return dbg;
}

QDebug operator<<(QDebug dbg, const CreateDeviceRequest& request)
{
    return printJson(dbg, "CreateDeviceRequest", request.toJson());
}

QDebug operator<<(QDebug dbg, const DeviceUpdateRequest& request)
{
    return printJson(dbg, "DeviceUpdateRequest", request.toJson());
}
