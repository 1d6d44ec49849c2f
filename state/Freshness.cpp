/*
 * Records when figures last arrived and whether a later fetch failed. updated() stamps Clock's
 * moment and clears staleness, failed() marks stale, and updatedText formats the stamp.
 */
#include "Freshness.h"

#include "Clock.h"

#include <QDateTime>
#include <QLocale>

QString Freshness::updatedText() const
{
    if (m_updatedAt <= 0)
        return {};
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(m_updatedAt).toLocalTime();
    const QLocale locale;
    // A time alone would read as today's.
    const QString text = when.date() == Clock::now().toLocalTime().date()
        ? locale.toString(when.time(), QLocale::ShortFormat)
        : locale.toString(when, QLocale::ShortFormat);
    return tr("Updated %1").arg(text);
}

void Freshness::updated()
{
    m_updatedAt = Clock::nowMSecs();
    m_stale = false;
    emit changed();
}

void Freshness::failed()
{
    // Before any update m_updatedAt is 0, so a failure leaves stale false.
    const bool stale = m_updatedAt > 0;
    // Only a real change emits changed().
    if (stale == m_stale)
        return;
    m_stale = stale;
    emit changed();
}
