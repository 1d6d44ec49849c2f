#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>

// Bounds password guessing and probing for accounts: failed attempts are counted over
// a sliding window per account and client address together, per address, and per
// account over every address, and beyond a limit attempts are refused before any
// password is checked or any account looked up.
class SignInThrottle {
public:
    using Clock = std::chrono::steady_clock;
    struct Limits {
        // Per account from one address: a stranger's guesses lock the stranger out, not the parent.
        size_t perAccountAndAddress = 10;
        // Higher than per pair: a household behind one address may mistype on several accounts.
        size_t perAddress = 30;
        // Looser still, over every address: guesses spread over many addresses meet a bound too,
        // while it takes a rate no one address may reach to lock the parent out.
        size_t perAccount = 100;
        std::chrono::milliseconds window { 60'000 };
    };
    struct Attempt {
        std::string account; // empty: counted per address only, as for a sign-up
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
    // How long until an attempt may go ahead, without counting one.
    std::chrono::milliseconds wait(const Attempt& attempt);
    // Counts an attempt that failed, for those not counted while under way.
    void failed(const Attempt& attempt);

private:
    using Failures = std::deque<Clock::time_point>;
    struct Counter {
        std::map<std::string, Failures> byKey;
        size_t limit;
    };
    // The counters an attempt falls under, each with its key.
    template <class Visit>
    void forEachCounter(const Attempt& attempt, Visit visit);
    std::chrono::milliseconds waitLocked(const Attempt& attempt);
    void countLocked(const Attempt& attempt);

    const Limits limits_;
    std::mutex mutex_;
    Counter pairs_;
    Counter addresses_;
    Counter accounts_;
};
