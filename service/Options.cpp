/*
 * Reads the command line into an Options value, and supplies the help text and the default
 * database location. parseOptions walks the arguments once and accepts each option either as
 * "--name=value" or as "--name value". The first problem ends the walk and comes back as an
 * Invalid outcome with a message; --help ends it at once with Help. Numbers go through readNumber
 * or readDays, which accept only text that parses whole and lies within range. Checks that involve
 * two options run after the walk.
 */
#include "Options.h"

#include "Demo.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace {

// from_chars must consume the whole text: "80x" parses 80 but leaves "x" behind and is refused, as
// are "", "+80" and any value outside min..max; on a refusal out is left untouched.
bool readNumber(std::string_view text, int min, int max, int& out)
{
    int value = 0;
    const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || rest != text.data() + text.size() || value < min || value > max)
        return false;
    out = value;
    return true;
}

// The same whole-text rule for days: "0.5" is accepted, while "0", a negative value and "nan" fail
// the !(value > 0) test, and anything above 3650 is refused.
bool readDays(std::string_view text, double& out)
{
    double value = 0;
    const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Positive and at most ten years: beyond that the milliseconds no longer fit comfortably.
    if (text.empty() || error != std::errc() || rest != text.data() + text.size() || !(value > 0) || value > 3650)
        return false;
    out = value;
    return true;
}

} // namespace

ParsedOptions parseOptions(int argc, const char* const* argv)
{
    ParsedOptions parsed;
    Options& options = parsed.options;
    // Returns a copy of parsed marked Invalid with the message, so each check can end the walk
    // with return fail(...).
    auto fail = [&](std::string message) {
        parsed.outcome = ParsedOptions::Outcome::Invalid;
        parsed.error = std::move(message);
        return parsed;
    };

    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        std::string_view name = argument;
        std::string_view inlineValue;
        bool hasInlineValue = false;
        // Only a long option is split, at its first '=': "--port=80" gives name "--port" and value
        // "80", and "--db=a=b" gives value "a=b". "-h=x" stays whole and is reported as an unknown
        // option.
        if (const auto equals = argument.find('='); argument.starts_with("--") && equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            inlineValue = argument.substr(equals + 1);
            hasInlineValue = true;
        }
        // A flag written as "--quiet=" or "--quiet=yes" has an inline value, so the caller refuses
        // it.
        auto flag = [&]() {
            return !hasInlineValue;
        };
        // Takes the option's value from "--name=value" or from the next argument.
        auto value = [&](std::string_view& out) {
            if (hasInlineValue) {
                out = inlineValue;
                return true;
            }
            // With no argument left the value is missing. Otherwise the next argument is taken as
            // it stands even if it starts with "--", so "--port --quiet" fails on the number
            // rather than as a missing value.
            if (i + 1 >= argc)
                return false;
            // Advancing i here makes the outer loop skip the argument used as the value.
            out = argv[++i];
            return true;
        };

        std::string_view text;
        // Help ends the walk at once, so options after it are neither read nor checked.
        if (name == "--help" || name == "-h") {
            if (!flag())
                return fail(std::string(name) + " takes no value");
            parsed.outcome = ParsedOptions::Outcome::Help;
            return parsed;
        } else if (name == "--demo" || name == "--quiet" || name == "--test-routes") {
            if (!flag())
                return fail(std::string(name) + " takes no value");
            (name == "--demo" ? options.demo : name == "--quiet" ? options.quiet : options.testRoutes) = true;
        } else if (name == "--host") {
            if (!value(text) || text.empty())
                return fail("--host needs a host name or address");
            // A repeated option replaces the earlier value, here and for every other option that
            // takes one.
            options.host = text;
        } else if (name == "--port") {
            // readNumber writes options.port only on success; 0 is accepted and leaves the choice
            // of port to the system.
            if (!value(text) || !readNumber(text, 0, 65535, options.port))
                return fail("--port needs a number from 0 to 65535");
        } else if (name == "--db") {
            if (!value(text) || text.empty())
                return fail("--db needs a file path or :memory:");
            options.dbPath = text;
        } else if (name == "--cert") {
            if (!value(text) || text.empty())
                return fail("--cert needs a PEM certificate file");
            options.certFile = text;
        } else if (name == "--key") {
            if (!value(text) || text.empty())
                return fail("--key needs a PEM private key file");
            options.keyFile = text;
        } else if (name == "--delay-ms" || name == "--policy-delay-ms") {
            // Both delay options share one range check, and target refers to whichever member the
            // name selects.
            int& target = name == "--delay-ms" ? options.delayMs : options.policyDelayMs;
            if (!value(text) || !readNumber(text, 0, 600'000, target))
                return fail(std::string(name) + " needs a number of milliseconds from 0 to 600000");
        } else if (name == "--max-devices") {
            if (!value(text) || !readNumber(text, 1, 1'000'000, options.maxDevices))
                return fail("--max-devices needs a number from 1 to 1000000");
        } else if (name == "--session-days") {
            if (!value(text) || !readDays(text, options.sessionDays))
                return fail("--session-days needs a number of days above 0 and at most 3650, such as 30 or 0.5");
        } else {
            return fail("unknown option: " + std::string(argument));
        }
    }
    // Certificate and key go together: one without the other is refused, but only after every
    // argument has been read.
    if (options.certFile.empty() != options.keyFile.empty())
        return fail("--cert and --key go together");
    return parsed;
}

std::string helpText()
{
    // The demo sign-in is spliced in from demoEmail and demoPassword rather than written into the
    // text.
    return std::string(R"(Usage: lumaro-service [options]

The local stand-in for the Lumaro service: the JSON interface under /api/v1/
that the console talks to, for tests, demos and trying the console out.

Options:
  --host H               address to listen on (default 127.0.0.1)
  --port N               port to listen on (default 8765; 0 picks a free port);
                         a port in use by another program is an error, and
                         then no database file is made
  --db PATH              database file (default $XDG_DATA_HOME/lumaro-service/service.db,
                         else ~/.local/share/lumaro-service/service.db);
                         :memory: keeps everything in memory until the service stops.
                         The file and its -wal and -shm files are made readable
                         by this user only
  --cert FILE --key FILE serve HTTPS with this PEM certificate and private key
  --demo                 add a demo parent with two devices unless it exists already;
                         the sign-in is printed on start:
                           e-mail    )")
        + demoEmail + R"(
                           password  )" + demoPassword
        + R"(
  --session-days D       a sign-in token unused for D days stops working
                         (default 30; fractions such as 0.5 are allowed)
  --max-devices N        devices one account may hold (default 500; at most
                         1000000), for trying the console on long lists
  --delay-ms N           hold back every answer N milliseconds
  --policy-delay-ms N    hold back answers to policy updates (PUT .../policy) a
                         further N milliseconds
  --quiet                no request log on standard error
  --test-routes          for tests only: PUT /api/v1/test/devices/ID/last-seen
                         with {"seconds_ago": N} sets when the device was last
                         seen; without it that path does not exist
  --help                 this text

The first line on standard output is the base address, for example
http://127.0.0.1:8765 (https with --cert). SIGINT or SIGTERM stops the service
within a second, after answers already under way are sent.
Exit status: 0 after a clean stop, 1 when it cannot start, 2 for a bad command line.

Limits: 10 failed sign-ins a minute per account from one address, 100 per
account from all addresses together, and 30 failed sign-ins and refused
sign-ups per address, then 429 until the minute is over; passwords of at
least 8 characters; names up to 200 characters; 500 devices per account
(--max-devices);
1,440 minutes of usage per device and day; up to 100 header fields in 64 KiB
(431 beyond); request bodies up to 1 MiB (413 beyond, answered before the
body is read); a request must arrive within 10 seconds, its body after 2
seconds at 512 bytes a second or more.

Examples:
  lumaro-service --demo                        try the console on the demo data
  lumaro-service --port 0 --db :memory:        a throwaway service for a test
  lumaro-service --port 9000 --db ~/lumaro.db  a lasting service on port 9000
  lumaro-service --cert cert.pem --key key.pem --session-days 7
)";
}

std::string defaultDatabasePath()
{
    std::string base;
    // An empty XDG_DATA_HOME counts as unset, as the XDG base-directory rules ask, and falls
    // through to HOME.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        base = data;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        return {};
    // Reached only with a non-empty base; with neither variable usable the function returns early
    // with an empty string rather than a path relative to the working directory.
    return base + "/lumaro-service/service.db";
}
