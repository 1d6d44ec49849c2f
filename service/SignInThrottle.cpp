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
{
}

std::chrono::milliseconds SignInThrottle::begin(const Attempt& attempt)
{
    std::lock_guard lock(mutex_);
    const auto windowStart = attempt.at - limits_.window;
    auto recent = [&](Failures& failures) -> Failures& {
        while (!failures.empty() && failures.front() <= windowStart)
            failures.pop_front();
        return failures;
    };
    Failures& account = recent(accounts_[attempt.account]);
    Failures& address = recent(addresses_[attempt.address]);
    std::chrono::milliseconds wait { 0 };
    if (account.size() >= limits_.perAccount)
        wait = std::chrono::ceil<std::chrono::milliseconds>(account.front() - windowStart);
    if (address.size() >= limits_.perAddress)
        wait = std::max(wait, std::chrono::ceil<std::chrono::milliseconds>(address.front() - windowStart));
    if (wait.count() > 0)
        return wait;
    account.push_back(attempt.at);
    address.push_back(attempt.at);
    if (accounts_.size() > kSweepAbove)
        dropExpired(accounts_, attempt.at);
    if (addresses_.size() > kSweepAbove)
        dropExpired(addresses_, attempt.at);
    return wait;
}

void SignInThrottle::succeeded(const Attempt& attempt)
{
    std::lock_guard lock(mutex_);
    auto forget = [&](std::map<std::string, Failures>& byKey, const std::string& key) {
        const auto found = byKey.find(key);
        if (found == byKey.end())
            return;
        Failures& failures = found->second;
        if (const auto at = std::find(failures.begin(), failures.end(), attempt.at); at != failures.end())
            failures.erase(at);
    };
    forget(accounts_, attempt.account);
    forget(addresses_, attempt.address);
}

void SignInThrottle::dropExpired(std::map<std::string, Failures>& byKey, Clock::time_point now)
{
    const auto windowStart = now - limits_.window;
    std::erase_if(byKey, [&](const auto& entry) { return entry.second.empty() || entry.second.back() <= windowStart; });
}
