#pragma once

#include "Policy.h"

#include <QVariantMap>
#include <optional>

// The policy as QML reads and writes it: maps keyed by each field's name in
// the policy field table (downtimeEnabled … screenTimeSunMinutes).
namespace PolicyMaps {

// Every field set in the policy; cleared ones left out.
QVariantMap toVariant(const Policy& policy);
// The fields of one section read back from such a map, leniently (numbers
// from any numeric kind); the other fields keep their defaults.
Policy fromVariant(const QVariantMap& map, PolicyField::Section section);
// A change as QML names it: field names with new values, null or undefined
// clearing a field that can be cleared. Nothing for an unknown name, a
// value of the wrong kind or a clear of a field that cannot be cleared.
std::optional<PolicyUpdate> updateFrom(const QVariantMap& changes);

}  // namespace PolicyMaps
