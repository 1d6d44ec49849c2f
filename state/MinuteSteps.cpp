#include "MinuteSteps.h"

#include "UsageEntry.h"

#include <algorithm>

MinuteSteps::MinuteSteps(QObject* parent) : QObject(parent) {}

std::optional<qint64> MinuteSteps::stepped(qint64 minutes, int steps)
{
    // A figure outside the range (set elsewhere) steps back into it; held
    // first so that no figure the service sends can overflow the sum.
    const qint64 from = std::clamp(minutes, minimum - stepSize, maximum + stepSize);
    const qint64 next = std::clamp(from + qint64(std::clamp(steps, -100, 100)) * stepSize, minimum, maximum);
    if (next == minutes || (steps > 0 && next < minutes) || (steps < 0 && next > minutes))
        return std::nullopt;
    return next;
}

QVariant MinuteSteps::step(qint64 minutes, int steps)
{
    const auto next = stepped(minutes, steps);
    return next ? QVariant(*next) : QVariant();
}

QString MinuteSteps::text(qint64 minutes)
{
    return formatMinutes(minutes);
}

QString MinuteSteps::spokenText(qint64 minutes)
{
    // English reads "1 minute" from its own branch; other languages take every count from their plural forms.
    const auto minutesText = [](qint64 n) { return n == 1 ? tr("1 minute") : tr("%n minutes", nullptr, int(n)); };
    const auto hoursText = [](qint64 n) { return n == 1 ? tr("1 hour") : tr("%n hours", nullptr, int(n)); };
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    if (hours == 0)
        return minutesText(minutes);
    if (rest == 0)
        return hoursText(hours);
    //: Hours and minutes read out: "2 hours 30 minutes".
    return tr("%1 %2").arg(hoursText(hours), minutesText(rest));
}
