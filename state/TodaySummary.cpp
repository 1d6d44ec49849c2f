#include "TodaySummary.h"

#include "UsageEntry.h"

#include <algorithm>

TodaySummary::TodaySummary(QObject* parent) : QObject(parent) {}

QString TodaySummary::barColorName(double fraction, bool limitEnabled)
{
    if (!limitEnabled)
        return QStringLiteral("gray");
    if (fraction > 0.9)
        return QStringLiteral("red");
    if (fraction > 0.7)
        return QStringLiteral("orange");
    return QStringLiteral("green");
}

QString TodaySummary::usedText(double minutes)
{
    // The usage entry's own rule, which also copes with NaN and huge figures.
    return UsageEntry{.totalMinutes = minutes}.formattedTime();
}

QString TodaySummary::limitText(qint64 minutes, bool limitEnabled)
{
    if (!limitEnabled)
        return tr("No limit");
    //: Under the time used today: "of 2h 0m".
    return tr("of %1").arg(formatMinutes(minutes));
}

QString TodaySummary::spokenText(double usedMinutes, qint64 limitMinutes, double fraction, bool limitEnabled)
{
    const QString used = usedText(usedMinutes);
    // Written so that not-a-number reads as nothing used.
    const double share = fraction > 0 ? std::min(fraction, 1.0) : 0.0;
    if (!limitEnabled)
        return tr("%1 used today, no limit").arg(used);
    //: Read out: time used, the limit, the share of it used ("1h 0m used of 2h 0m today, 50%").
    return tr("%1 used of %2 today, %3%").arg(used, formatMinutes(limitMinutes), QString::number(qRound(share * 100)));
}
