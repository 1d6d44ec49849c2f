#include "Countdown.h"

#include <algorithm>

Countdown::Countdown(QObject* parent) : QObject(parent) {}

QString Countdown::clockText(qint64 seconds)
{
    seconds = std::max<qint64>(seconds, 0);
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString Countdown::validForText(qint64 seconds)
{
    //: How long the unlock code still works, as minutes:seconds.
    return tr("Valid for %1").arg(clockText(seconds));
}

double Countdown::codeFraction(qint64 seconds)
{
    return std::clamp(double(seconds) / double(codeStepSeconds), 0.0, 1.0);
}

QString Countdown::bonusActiveText(qint64 seconds)
{
    //: The bonus time left, as minutes:seconds.
    return tr("Bonus active \u2014 %1 remaining").arg(clockText(seconds));
}
