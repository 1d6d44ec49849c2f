#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>

// Bounds password guessing: failed sign-ins are counted per account and per client
// address over a sliding window, and beyond the limit attempts are refused before
// any password is checked.
class SignInThrottle {
public:
    using Clock = std::chrono::steady_clock;
    struct Limits {
        size_t perAccount = 10;
        // Higher than per account: a household behind one address may mistype on several accounts.
        size_t perAddress = 30;
        std::chrono::milliseconds window { 60'000 };
    };
    struct Attempt {
        std::string account;
        std::string address;
        Clock::time_point at;
    };

    SignInThrottle();
    explicit SignInThrottle(Limits limits);

    // Counts the attempt as failed until succeeded() says otherwise, so attempts made at
    // the same moment cannot slip past the limit together. Zero when it may go ahead,
    // else how long until one may.
    std::chrono::milliseconds begin(const Attempt& attempt);
    void succeeded(const Attempt& attempt);

private:
    using Failures = std::deque<Clock::time_point>;
    void dropExpired(std::map<std::string, Failures>& byKey, Clock::time_point now);

    const Limits limits_;
    std::mutex mutex_;
    std::map<std::string, Failures> accounts_;
    std::map<std::string, Failures> addresses_;
};
