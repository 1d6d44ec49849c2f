#pragma once

#include "Policy.h"

#include <QDate>
#include <QString>
#include <optional>

// The screen-time limit that applies on a given day. The today card, the week
// chart and the per-day editor rows all read it from here, so a figure on one
// can never disagree with another.
namespace DayLimit {

// Minutes allowed on day `day` (0 = Monday … 6 = Sunday): that day's override;
// else, on Saturday and Sunday, the weekend limit; else the daily limit. A day
// outside 0…6 gets the daily limit.
qint64 minutesOn(const Policy& policy, int day);

// The day index of a date; nothing for an invalid one.
std::optional<int> dayOf(const QDate& date);
// The day index of a "yyyy-MM-dd" text; nothing for any other text.
std::optional<int> dayOf(const QString& isoDate);

// Today's day index: the local calendar day of Clock's moment.
int today();

}  // namespace DayLimit
