/*
 * An in-memory credential store keyed by (service, account) pairs, with switches that make later
 * writes or reads of one service answer a chosen status and a delay on every read. Reads are
 * counted per service before anything else happens. A read settles its answer first and only then
 * sleeps, so whatever changes during the sleep stays out of that answer.
 */
#include "MemoryStore.h"

#include <qcoro/qcorotimer.h>

QCoro::Task<CredentialStore::ReadResult> MemoryStore::read(QString service, QString account)
{
    // Counted before the status check, so reads that are made to fail still show up in reads().
    ++m_reads[service];
    if (const int status = m_readStatus.value(service, ok); status != ok)
        co_return ReadResult{status, std::nullopt};
    const auto it = m_items.constFind({service, account});
    // The answer is fixed here, ahead of the delay below.
    const auto found = it == m_items.cend() ? ReadResult{notFound, std::nullopt} : ReadResult{ok, *it};
    if (m_readDelayMs > 0)
        co_await QCoro::sleepFor(std::chrono::milliseconds(m_readDelayMs));
    co_return found;
}

QCoro::Task<int> MemoryStore::write(QString service, QString account, QByteArray data)
{
    // A refused write leaves any earlier item under the key in place.
    if (m_writeStatus == ok)
        m_items.insert({service, account}, data);
    co_return m_writeStatus;
}

QCoro::Task<int> MemoryStore::remove(QString service, QString account)
{
    // QHash::remove returns how many entries it dropped, so a key that was never stored gives
    // notFound.
    co_return m_items.remove({service, account}) ? ok : notFound;
}

void MemoryStore::put(const QString& service, const QString& account, const QByteArray& data)
{
    m_items.insert({service, account}, data);
}

std::optional<QByteArray> MemoryStore::value(const QString& service, const QString& account) const
{
    const auto it = m_items.constFind({service, account});
    if (it == m_items.cend())
        return std::nullopt;
    return *it;
}
