#pragma once

#include <QDebug>
#include <QString>
#include <QStringView>
#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <variant>

// The seventeen policy keys, in wire order. The seven day members lie in a
// row from Monday, so day d (0 = Monday … 6 = Sunday) is
// CodingKeys(int(CodingKeys::screenTimeMonMinutes) + d).
enum class CodingKeys {
    downtimeEnabled,
    downtimeStart,
    downtimeEnd,
    downtimeWeekdayStart,
    downtimeWeekdayEnd,
    downtimeWeekendStart,
    downtimeWeekendEnd,
    screenTimeEnabled,
    screenTimeLimitMinutes,
    screenTimeWeekendLimitMinutes,
    screenTimeMonMinutes,
    screenTimeTueMinutes,
    screenTimeWedMinutes,
    screenTimeThuMinutes,
    screenTimeFriMinutes,
    screenTimeSatMinutes,
    screenTimeSunMinutes,
};

// The member's JSON key; empty for a value outside the enumeration.
QString keyText(CodingKeys key);
// The member whose key is `text`; nothing for any other text.
std::optional<CodingKeys> codingKeyFromText(QStringView text);
// Day d's override key (0 = Monday … 6 = Sunday); nothing for another day.
std::optional<CodingKeys> dayKey(qint64 day);

// One device's policy, as the service returns it. Times of day are "hh:mm"
// texts, carried unchecked; minutes are whole numbers.
struct Policy
{
    bool downtimeEnabled = false;
    QString downtimeStart{};
    QString downtimeEnd{};
    std::optional<QString> downtimeWeekdayStart{};
    std::optional<QString> downtimeWeekdayEnd{};
    std::optional<QString> downtimeWeekendStart{};
    std::optional<QString> downtimeWeekendEnd{};
    bool screenTimeEnabled = false;
    qint64 screenTimeLimitMinutes = 0;
    std::optional<qint64> screenTimeWeekendLimitMinutes{};
    std::optional<qint64> screenTimeMonMinutes{};
    std::optional<qint64> screenTimeTueMinutes{};
    std::optional<qint64> screenTimeWedMinutes{};
    std::optional<qint64> screenTimeThuMinutes{};
    std::optional<qint64> screenTimeFriMinutes{};
    std::optional<qint64> screenTimeSatMinutes{};
    std::optional<qint64> screenTimeSunMinutes{};

    bool operator==(const Policy&) const = default;
    static Policy fromJson(const nlohmann::json& json);

    // Day d's override (0 = Monday … 6 = Sunday); nothing for another day.
    std::optional<qint64> dayOverride(qint64 day) const;
};

// What one policy field holds: a switch, a number of minutes or an "hh:mm" text.
using PolicyValue = std::variant<bool, qint64, QString>;

// One row of the policy field table. Encoding, decoding, merging, the maps
// QML reads and each editor section's field set all derive from the table,
// so a new field is one row here (with its member and key) and the control
// that shows it.
struct PolicyField
{
    // The editor section whose "Saving…" and "Not saved" the field counts towards.
    enum class Section { downtime, screenTime };
    // The member's type says the field's type, and an optional member is
    // one that can be cleared (sent as null, the service's default then applies).
    using Member = std::variant<bool Policy::*, qint64 Policy::*, QString Policy::*,
                                std::optional<qint64> Policy::*, std::optional<QString> Policy::*>;

    CodingKeys key;
    const char* jsonKey;
    // How the state layer and QML name it.
    const char* name;
    Member member;
    Section section;
    // How the parent knows it ("Downtime start"), to be translated in the
    // "PolicyField" context; none for the day limits, named after their day.
    const char* label = nullptr;

    bool clearable() const;
    // The value the field holds in `policy`; nothing for a cleared one.
    std::optional<PolicyValue> read(const Policy& policy) const;
    // Sets the field, or clears it with nothing. False, changing nothing,
    // when the value is of another type or the field cannot be cleared.
    bool write(Policy& policy, const std::optional<PolicyValue>& value) const;
    // The value has the field's type.
    bool fits(const PolicyValue& value) const;
};

// Every field, in key order: policyFields()[int(key)] is the row of `key`.
const std::array<PolicyField, 17>& policyFields();
// The row of `key`; nullptr for a value outside the enumeration.
const PolicyField* policyField(CodingKeys key);
// The fields of one section, in key order.
std::set<CodingKeys> policySection(PolicyField::Section section);

// A partial policy change: for each field it names, the new value, or
// nothing to clear it (sent as null). Fields it does not name stay as they
// are on the service.
struct PolicyUpdate
{
    std::map<CodingKeys, std::optional<PolicyValue>> entries{};

    template<class T>
    PolicyUpdate& set(CodingKeys key, T&& value)
    {
        entries.insert_or_assign(key, PolicyValue(std::forward<T>(value)));
        return *this;
    }
    PolicyUpdate& clear(CodingKeys key)
    {
        entries.insert_or_assign(key, std::nullopt);
        return *this;
    }
    // The later entry for a field wins: `newer`'s value or clear replaces this one's.
    PolicyUpdate& merge(const PolicyUpdate& newer);
    std::set<CodingKeys> keys() const;
    bool empty() const { return entries.empty(); }

    bool operator==(const PolicyUpdate&) const = default;
    // Keys in wire order. Throws EncodingError for a key outside the
    // enumeration (a day index out of 0…6), a value of the wrong type or a
    // clear of a field that cannot be cleared: sending the rest would report
    // a change as made that never was.
    nlohmann::ordered_json toJson() const;
};

QDebug operator<<(QDebug dbg, CodingKeys key);
QDebug operator<<(QDebug dbg, const Policy& policy);
QDebug operator<<(QDebug dbg, const PolicyUpdate& update);
