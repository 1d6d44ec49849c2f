#include "BonusGrant.h"

#include "APIClient.h"
#include "Clock.h"
#include "Moment.h"
#include "OutcomeUnknown.h"
#include "ScopeExit.h"

#include <QPointer>

BonusGrant::BonusGrant(ErrorState& errors, QObject* parent) : QObject(parent), m_errors(errors) {}

BonusGrant::~BonusGrant()
{
    // Queued: the awaiting grant resumes after this object is gone and finds its QPointer empty.
    m_scope.cancel();
}

std::optional<qint64> BonusGrant::remainingSeconds() const
{
    if (!m_until)
        return std::nullopt;
    // Integer division cuts toward zero, as the countdown shows whole seconds.
    const qint64 seconds = (m_until->toMSecsSinceEpoch() - Clock::nowMSecs()) / 1000;
    if (seconds <= 0)
        return std::nullopt;
    return seconds;
}

QVariant BonusGrant::remainingSecondsValue() const
{
    const auto seconds = remainingSeconds();
    return seconds ? QVariant(*seconds) : QVariant();
}

void BonusGrant::setUntil(std::optional<QDateTime> value)
{
    if (m_until == value)
        return;
    m_until = std::move(value);
    emit untilChanged();
    emit remainingSecondsChanged();
}

QCoro::QmlTask BonusGrant::grant(qint64 minutes)
{
    return send(minutes);
}

QCoro::Task<void> BonusGrant::send(qint64 minutes)
{
    QPointer<BonusGrant> self(this);
    if (m_grants++ == 0)
        emit isGrantingChanged();
    const ScopeExit done([self] {
        if (self && --self->m_grants == 0)
            emit self->isGrantingChanged();
    });
    std::exception_ptr failure;
    try {
        const GrantBonusResponse answer = co_await APIClient::shared().grantBonus(m_deviceId, minutes, m_scope);
        if (!self)
            co_return;
        // An end the parser cannot read shows as no bonus, not as a failure.
        ++m_answers;
        setUntil(parseMoment(answer.bonusUntil));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self) {
        m_errors.raise(failure, tr("Bonus not granted: %1"));
        if (::outcomeUnknown(failure))
            emit outcomeUnknown();
    }
}
