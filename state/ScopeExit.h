#pragma once

#include <utility>

// Runs its function when the scope ends, however it ends: a busy flag must
// not stay set after a failure.
template <class F>
class ScopeExit
{
public:
    explicit ScopeExit(F f) : m_f(std::move(f)) {}
    ~ScopeExit() { m_f(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F m_f;
};
