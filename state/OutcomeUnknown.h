#pragma once

#include "Errors.h"

#include <exception>

// A change whose request went out but got no answer (the connection closed,
// or the service stalled) may or may not have been applied; the screens then
// reload what they show instead of guessing.
inline bool outcomeUnknown(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const APIError& error) {
        return error.kind() == APIError::Kind::outcomeUnknown || error.kind() == APIError::Kind::timedOut;
    } catch (...) {
        return false;
    }
}

// worthRepeating() for a failure as caught: sending the same change again
// may well succeed.
inline bool worthRepeating(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return worthRepeating(e);
    } catch (...) {
        return false;
    }
}
