/*
 * Turns the account endpoints' JSON bodies into checked Registration and Credentials values, turns
 * an Account into JSON, and makes the key accounts are matched by from an e-mail. Both readers
 * first gather every field problem and throw them together. Only then do they check lengths
 * through Bounds, so a length is checked only on fields that were read.
 */
#include "Account.h"

namespace {

// The longest address a mail system delivers to.
constexpr size_t kMaxEmailCharacters = 254;
constexpr size_t kMinPasswordCharacters = 8;
constexpr size_t kMaxPasswordCharacters = 1024;

} // namespace

Json toJson(const Account& account)
{
    return {
        { "id", account.id },
        { "email", account.email },
        { "name", account.name },
    };
}

std::string emailKey(std::string_view email)
{
    std::string key(email);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

Registration readRegistration(const Json& body)
{
    Problems problems;
    std::optional<std::string> email, password, name;
    if (const Json* value = requireField(body, "email", problems))
        email = readString(*value, "email", problems, true);
    if (const Json* value = requireField(body, "password", problems))
        password = readString(*value, "password", problems, true);
    if (const Json* value = requireField(body, "name", problems))
        name = readString(*value, "name", problems, false);
    // The dereferences below rely on this throwing whenever a field was missing or could not be
    // read.
    problems.throwIfAny();
    Bounds bounds;
    bounds.atMost(*email, kMaxEmailCharacters, "E-mail address");
    bounds.atLeast(*password, kMinPasswordCharacters, "Password");
    bounds.atMost(*password, kMaxPasswordCharacters, "Password");
    bounds.atMost(*name, kMaxNameCharacters, "Name");
    bounds.throwIfAny();
    return { std::move(*email), std::move(*password), std::move(*name) };
}

Credentials readCredentials(const Json& body)
{
    Problems problems;
    std::optional<std::string> email, password;
    if (const Json* value = requireField(body, "email", problems))
        email = readString(*value, "email", problems, true);
    if (const Json* value = requireField(body, "password", problems))
        password = readString(*value, "password", problems, true);
    problems.throwIfAny();
    // No account has a longer one; bounding it also bounds what the sign-in throttle keeps.
    // The password is not bounded here, so no older account is locked out.
    Bounds bounds;
    bounds.atMost(*email, kMaxEmailCharacters, "E-mail address");
    bounds.throwIfAny();
    // The password is returned as given, with no length check at all, not even the minimum that
    // registration applies.
    return { std::move(*email), std::move(*password) };
}
