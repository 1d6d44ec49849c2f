/*
 * The table of fields drives encoding, decoding, lookup and debug printing. Each row ties a key to
 * its JSON key, its name, its section and a pointer to the Policy member. The operations visit
 * that member pointer's variant, and its type decides what the field accepts and whether it can be
 * cleared. Lookup by key indexes the table with the key's value, so the rows must stay in
 * enumeration order, which is checked at compile time.
 */
#include "Policy.h"

#include "JsonRead.h"

#include <QLatin1String>

namespace {

using K = CodingKeys;
using S = PolicyField::Section;
using P = Policy;

// key, JSON key, name, member, section, label: one row per field, in wire order.
constexpr std::array<PolicyField, 17> fieldTable{{
    {K::downtimeEnabled, "downtime_enabled", "downtimeEnabled", &P::downtimeEnabled, S::downtime,
     QT_TRANSLATE_NOOP("PolicyField", "Downtime")},
    {K::downtimeStart, "downtime_start", "downtimeStart", &P::downtimeStart, S::downtime,
     QT_TRANSLATE_NOOP("PolicyField", "Downtime start")},
    {K::downtimeEnd, "downtime_end", "downtimeEnd", &P::downtimeEnd, S::downtime,
     QT_TRANSLATE_NOOP("PolicyField", "Downtime end")},
    {K::downtimeWeekdayStart, "downtime_weekday_start", "downtimeWeekdayStart", &P::downtimeWeekdayStart, S::downtime,
     QT_TRANSLATE_NOOP("PolicyField", "Weekday downtime start")},
    {K::downtimeWeekdayEnd, "downtime_weekday_end", "downtimeWeekdayEnd", &P::downtimeWeekdayEnd, S::downtime,
     QT_TRANSLATE_NOOP("PolicyField", "Weekday downtime end")},
    {K::downtimeWeekendStart, "downtime_weekend_start", "downtimeWeekendStart", &P::downtimeWeekendStart, S::downtime,
     QT_TRANSLATE_NOOP("PolicyField", "Weekend downtime start")},
    {K::downtimeWeekendEnd, "downtime_weekend_end", "downtimeWeekendEnd", &P::downtimeWeekendEnd, S::downtime,
     QT_TRANSLATE_NOOP("PolicyField", "Weekend downtime end")},
    {K::screenTimeEnabled, "screen_time_enabled", "screenTimeEnabled", &P::screenTimeEnabled, S::screenTime,
     QT_TRANSLATE_NOOP("PolicyField", "Screen time")},
    {K::screenTimeLimitMinutes, "screen_time_limit_minutes", "screenTimeLimitMinutes", &P::screenTimeLimitMinutes,
     S::screenTime, QT_TRANSLATE_NOOP("PolicyField", "Weekdays limit")},
    {K::screenTimeWeekendLimitMinutes, "screen_time_weekend_limit_minutes", "screenTimeWeekendLimitMinutes",
     &P::screenTimeWeekendLimitMinutes, S::screenTime, QT_TRANSLATE_NOOP("PolicyField", "Weekends limit")},
    {K::screenTimeMonMinutes, "screen_time_mon_minutes", "screenTimeMonMinutes", &P::screenTimeMonMinutes, S::screenTime},
    {K::screenTimeTueMinutes, "screen_time_tue_minutes", "screenTimeTueMinutes", &P::screenTimeTueMinutes, S::screenTime},
    {K::screenTimeWedMinutes, "screen_time_wed_minutes", "screenTimeWedMinutes", &P::screenTimeWedMinutes, S::screenTime},
    {K::screenTimeThuMinutes, "screen_time_thu_minutes", "screenTimeThuMinutes", &P::screenTimeThuMinutes, S::screenTime},
    {K::screenTimeFriMinutes, "screen_time_fri_minutes", "screenTimeFriMinutes", &P::screenTimeFriMinutes, S::screenTime},
    {K::screenTimeSatMinutes, "screen_time_sat_minutes", "screenTimeSatMinutes", &P::screenTimeSatMinutes, S::screenTime},
    {K::screenTimeSunMinutes, "screen_time_sun_minutes", "screenTimeSunMinutes", &P::screenTimeSunMinutes, S::screenTime},
}};

// The table is indexed by key; a row out of place would send one field's value under another's name.
constexpr bool inKeyOrder()
{
    for (std::size_t i = 0; i < fieldTable.size(); ++i) {
        if (std::size_t(fieldTable[i].key) != i)
            return false;
    }
    return true;
}
// Evaluated at compile time, so a row added out of place fails the build.
static_assert(inKeyOrder());

// Merges several lambdas into one visitor with all their call operators. The deduction guide below
// lets it be built from the lambdas alone.
template<class... F>
struct Overloaded : F...
{
    using F::operator()...;
};
template<class... F>
Overloaded(F...) -> Overloaded<F...>;

// The type a member holds, with the optional taken off.
template<class M>
struct HeldType;
template<class T>
struct HeldType<T Policy::*>
{
    using type = T;
};
// This form is more specialised than the plain one, so `std::optional<qint64> Policy::*` yields
// qint64, not the optional.
template<class T>
struct HeldType<std::optional<T> Policy::*>
{
    using type = T;
};

nlohmann::ordered_json toJsonValue(const PolicyValue& value)
{
    // Text goes into JSON through `toStdString`, which encodes it as UTF-8.
    return std::visit(Overloaded{[](bool v) { return nlohmann::ordered_json(v); },
                                 [](qint64 v) { return nlohmann::ordered_json(v); },
                                 [](const QString& v) { return nlohmann::ordered_json(v.toStdString()); }},
                      value);
}

}  // namespace

bool PolicyField::clearable() const
{
    // True only for the two optional member types, which are the fields that may be sent as null.
    return std::holds_alternative<std::optional<qint64> Policy::*>(member)
           || std::holds_alternative<std::optional<QString> Policy::*>(member);
}

bool PolicyField::fits(const PolicyValue& value) const
{
    // For a `std::optional<qint64>` member the held type is qint64, so a PolicyValue holding a
    // qint64 fits and one holding a bool does not.
    return std::visit(
        [&value](auto m) { return std::holds_alternative<typename HeldType<decltype(m)>::type>(value); }, member);
}

std::optional<PolicyValue> PolicyField::read(const Policy& policy) const
{
    return std::visit(
        [&](auto m) -> std::optional<PolicyValue> {
            const auto& held = policy.*m;
            // Only optional members have `has_value`, so a plain member always yields a value.
            // Read returns nothing only for a cleared optional.
            if constexpr (requires { held.has_value(); })
                return held ? std::optional<PolicyValue>(*held) : std::nullopt;
            else
                return PolicyValue(held);
        },
        member);
}

bool PolicyField::write(Policy& policy, const std::optional<PolicyValue>& value) const
{
    // Checked before anything is touched, so a refused write changes nothing. A clear of
    // `downtimeStart`, a plain QString, returns false here.
    if (value ? !fits(*value) : !clearable())
        return false;
    std::visit(
        [&](auto m) {
            using T = typename HeldType<decltype(m)>::type;
            // The `std::get` cannot fail, because `fits` has already matched the type. For a plain
            // member the clear branch compiles away, and `clearable` has already refused it.
            if (value)
                policy.*m = std::get<T>(*value);
            else if constexpr (!std::is_same_v<std::remove_cvref_t<decltype(policy.*m)>, T>)
                (policy.*m).reset();
        },
        member);
    return true;
}

const std::array<PolicyField, 17>& policyFields()
{
    return fieldTable;
}

const PolicyField* policyField(CodingKeys key)
{
    const auto index = std::size_t(key);
    // A key cast from an out-of-range number, such as `CodingKeys(40)`, gives nullptr.
    return index < fieldTable.size() ? &fieldTable[index] : nullptr;
}

std::set<CodingKeys> policySection(PolicyField::Section section)
{
    // The set orders keys by value, so the result comes out in key order.
    std::set<CodingKeys> keys;
    for (const PolicyField& field : fieldTable) {
        if (field.section == section)
            keys.insert(field.key);
    }
    return keys;
}

QString keyText(CodingKeys key)
{
    const PolicyField* field = policyField(key);
    return field ? QString::fromLatin1(field->jsonKey) : QString();
}

std::optional<CodingKeys> codingKeyFromText(QStringView text)
{
    for (const PolicyField& field : fieldTable) {
        // An exact, case-sensitive match against each row's JSON key in turn.
        if (text == QLatin1String(field.jsonKey))
            return field.key;
    }
    return std::nullopt;
}

std::optional<CodingKeys> dayKey(qint64 day)
{
    if (day < 0 || day > 6)
        return std::nullopt;
    // Relies on the day keys lying in a row. Day 2 gives 10 + 2 = 12, which is
    // `screenTimeWedMinutes`.
    return CodingKeys(int(CodingKeys::screenTimeMonMinutes) + int(day));
}

std::optional<qint64> Policy::dayOverride(qint64 day) const
{
    const auto key = dayKey(day);
    if (!key)
        return std::nullopt;
    // The key is in range, so the row exists. Every day member holds an optional qint64, so a
    // present value is always a qint64.
    const auto value = policyField(*key)->read(*this);
    return value ? std::optional<qint64>(std::get<qint64>(*value)) : std::nullopt;
}

Policy Policy::fromJson(const nlohmann::json& json)
{
    requireObject(json);
    Policy policy;
    for (const PolicyField& field : fieldTable) {
        const char* key = field.jsonKey;
        // The member's type picks the reader: required readers for plain members, optional readers
        // for optional ones.
        std::visit(Overloaded{
                       [&](bool Policy::*m) { policy.*m = requiredBool(json, key); },
                       [&](qint64 Policy::*m) { policy.*m = requiredInt(json, key); },
                       [&](QString Policy::*m) { policy.*m = requiredString(json, key); },
                       [&](std::optional<qint64> Policy::*m) { policy.*m = optionalInt(json, key); },
                       [&](std::optional<QString> Policy::*m) { policy.*m = optionalString(json, key); },
                   },
                   field.member);
    }
    return policy;
}

PolicyUpdate& PolicyUpdate::merge(const PolicyUpdate& newer)
{
    // `insert_or_assign` lets a newer clear replace an older value, and a newer value replace an
    // older clear.
    for (const auto& [key, value] : newer.entries)
        entries.insert_or_assign(key, value);
    return *this;
}

std::set<CodingKeys> PolicyUpdate::keys() const
{
    std::set<CodingKeys> keys;
    for (const auto& entry : entries)
        keys.insert(entry.first);
    return keys;
}

nlohmann::ordered_json PolicyUpdate::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    // The map is ordered by key, so the body follows the wire order.
    for (const auto& [key, value] : entries) {
        const PolicyField* field = policyField(key);
        if (!field)
            throw EncodingError(QStringLiteral("Unknown policy field %1 in a change").arg(int(key)));
        // The same test as `write`, so encoding throws exactly where `write` would refuse.
        if (value ? !field->fits(*value) : !field->clearable())
            throw EncodingError(QStringLiteral("Policy field %1 cannot take that value").arg(field->jsonKey));
        // A clear is sent as JSON null.
        json[field->jsonKey] = value ? toJsonValue(*value) : nlohmann::ordered_json(nullptr);
    }
    return json;
}

QDebug operator<<(QDebug dbg, CodingKeys key)
{
    const QDebugStateSaver saver(dbg);
    const PolicyField* field = policyField(key);
    // A known key prints its JSON key unquoted; any other value prints as "CodingKeys(n)".
    if (field)
        dbg.noquote() << field->jsonKey;
    else
        dbg.nospace() << "CodingKeys(" << int(key) << ")";
    return dbg;
}

namespace {

void printValue(QDebug& dbg, const std::optional<PolicyValue>& value)
{
    if (!value) {
        // A cleared or absent value prints as "none".
        dbg << "none";
        return;
    }
    std::visit([&dbg](const auto& v) { dbg << v; }, *value);
}

}  // namespace

QDebug operator<<(QDebug dbg, const Policy& policy)
{
    const QDebugStateSaver saver(dbg);
    dbg.nospace() << "Policy(";
    // Empty before the first field, so the list has no leading comma.
    const char* separator = "";
    for (const PolicyField& field : fieldTable) {
        dbg << separator << field.name << '=';
        printValue(dbg, field.read(policy));
        separator = ", ";
    }
    dbg << ')';
    return dbg;
}

QDebug operator<<(QDebug dbg, const PolicyUpdate& update)
{
    // Clears print as none, apart from any text: the encoded form would throw
    // for a bad entry where a failing test most wants to see it.
    const QDebugStateSaver saver(dbg);
    dbg.nospace() << "PolicyUpdate(";
    const char* separator = "";
    for (const auto& [key, value] : update.entries) {
        // The key prints through the CodingKeys operator above, as its JSON key.
        dbg << separator << key << '=';
        printValue(dbg, value);
        separator = ", ";
    }
    dbg << ')';
    return dbg;
}
