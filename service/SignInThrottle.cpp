/*
 * Records each failed or under-way sign-in as a timestamp in three maps of deques, keyed by
 * address, by account and address together, and by account, each with its own limit over one
 * shared sliding window. forEachCounter picks the counters an attempt falls under, and waitLocked
 * drops expired timestamps and derives the wait. begin checks and counts under one lock. succeeded
 * finds the timestamp by attempt.at, so it must get the same Attempt that begin counted.
 */
#include "SignInThrottle.h"

#include <algorithm>

namespace {

// Entries kept before the stale ones are swept out, so a stream of made-up e-mails cannot grow the maps without end.
constexpr size_t kSweepAbove = 10'000;

} // namespace

SignInThrottle::SignInThrottle()
    : SignInThrottle(Limits {})
{
}

SignInThrottle::SignInThrottle(Limits limits)
    : limits_(limits)
    , pairs_ { {}, limits.perAccountAndAddress }
    , addresses_ { {}, limits.perAddress }
    , accounts_ { {}, limits.perAccount }
{
}

template <class Visit>
void SignInThrottle::forEachCounter(const Attempt& attempt, Visit visit)
{
    visit(addresses_, attempt.address);
    // An empty account means only the address counter is touched, so sign-ups never fill the
    // account maps.
    if (attempt.account.empty())
        return;
    // A newline cannot be part of an address, so no two pairs share a key.
    visit(pairs_, attempt.account + '\n' + attempt.address);
    visit(accounts_, attempt.account);
}

std::chrono::milliseconds SignInThrottle::waitLocked(const Attempt& attempt)
{
    const auto windowStart = attempt.at - limits_.window;
    std::chrono::milliseconds wait { 0 };
    forEachCounter(attempt, [&](Counter& counter, const std::string& key) {
        const auto found = counter.byKey.find(key);
        if (found == counter.byKey.end())
            return;
        Failures& failures = found->second;
        while (!failures.empty() && failures.front() <= windowStart)
            failures.pop_front();
        // failures[size - limit] is the timestamp whose expiry brings the count below the limit.
        // With limit 10, a 60 s window, failures at 0..9 s and an attempt at 30 s, windowStart is
        // -30 s and the wait is 0 - (-30) = 30 s.
        if (failures.size() >= counter.limit)
            wait = std::max(wait, std::chrono::ceil<std::chrono::milliseconds>(
                                      failures[failures.size() - counter.limit] - windowStart));
    });
    return wait;
}

std::chrono::milliseconds SignInThrottle::wait(const Attempt& attempt)
{
    std::lock_guard lock(mutex_);
    return waitLocked(attempt);
}

std::chrono::milliseconds SignInThrottle::begin(const Attempt& attempt)
{
    std::lock_guard lock(mutex_);
    const auto wait = waitLocked(attempt);
    // A refused attempt is not counted, so retrying while refused does not push the wait further
    // out.
    if (wait.count() == 0)
        countLocked(attempt);
    return wait;
}

void SignInThrottle::failed(const Attempt& attempt)
{
    std::lock_guard lock(mutex_);
    countLocked(attempt);
}

void SignInThrottle::countLocked(const Attempt& attempt)
{
    const auto windowStart = attempt.at - limits_.window;
    forEachCounter(attempt, [&](Counter& counter, const std::string& key) {
        counter.byKey[key].push_back(attempt.at);
        // The sweep runs after the push, and the entry just pushed ends at attempt.at, later than
        // windowStart, so it survives.
        if (counter.byKey.size() > kSweepAbove)
            std::erase_if(counter.byKey,
                          [&](const auto& entry) { return entry.second.empty() || entry.second.back() <= windowStart; });
    });
}

void SignInThrottle::succeeded(const Attempt& attempt)
{
    std::lock_guard lock(mutex_);
    forEachCounter(attempt, [&](Counter& counter, const std::string& key) {
        const auto found = counter.byKey.find(key);
        if (found == counter.byKey.end())
            return;
        Failures& failures = found->second;
        // Only the first matching timestamp goes, so two attempts at the same time point each undo
        // one count; an emptied deque stays until a sweep removes it.
        if (const auto at = std::find(failures.begin(), failures.end(), attempt.at); at != failures.end())
            failures.erase(at);
    });
}
