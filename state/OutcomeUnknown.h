#pragma once

#include <exception>

// A change whose request went out but got no answer may or may not have been
// applied; the screens then reload what they show instead of guessing.
// No failure the client reports says so yet, so this answers false for all.
inline bool outcomeUnknown([[maybe_unused]] const std::exception_ptr& failure)
{
    return false;
}
