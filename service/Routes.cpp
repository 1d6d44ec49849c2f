/*
 * Implements the JSON interface under /api/v1/ on top of GuardedServer and the Database. install()
 * sends every request to dispatch(), which matches the path against the table built in the
 * constructor and calls the member handler with the captured segments. It then turns the handler's
 * Json, or a thrown HttpError, ValidationError or InvalidValue, into a status with a JSON body.
 * Handlers first authenticate through requireAccount with a hashed bearer token, or for the agent
 * with a device token, and then confirm that the device belongs to the account. Sign-up and
 * sign-in pass through signInThrottle_, which can answer 429 with Retry-After.
 */
#include "Routes.h"

#include "Crypto.h"
#include "Moments.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <thread>

namespace {

// Installed through set_payload_max_length, so the library answers 413 above this size before any
// handler runs.
constexpr size_t kMaxBodyBytes = 1024 * 1024;
constexpr int kUsageDaysDefault = 7;
// The default, minimum and maximum passed to readQueryInteger for the days query of getUsage.
constexpr int kUsageDaysMax = 90;

// An answer other than 200 with {"detail": text}.
class HttpError : public std::exception {
public:
    // A retryAfterSeconds above 0 makes dispatch add a Retry-After header with that many seconds.
    HttpError(int status, std::string detail, int retryAfterSeconds = 0)
        : status(status)
        , detail(std::move(detail))
        , retryAfterSeconds(retryAfterSeconds)
    {
    }
    const char* what() const noexcept override { return detail.c_str(); }

    int status;
    std::string detail;
    int retryAfterSeconds; // 0: no Retry-After
};

HttpError notAuthenticated()
{
    return { 401, "Not authenticated" };
}

HttpError deviceNotFound()
{
    return { 404, "Device not found" };
}

HttpError activityNotFound()
{
    return { 404, "Activity not found" };
}

// Used only for errors the library raises itself; any status not listed gets the word "Error".
std::string statusText(int status)
{
    switch (status) {
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 413:
        return "Request body too large";
    case 414:
        return "URI Too Long";
    case 416:
        return "Range Not Satisfiable";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Error";
    }
}

// Text from a request as the log shows it: printable ASCII as it is, every other byte (and the
// backslash) as \xNN, so a path cannot start a line of its own or send a terminal escape.
std::string forLog(std::string_view text)
{
    // A newline comes out as \x0a and a backslash as \x5c, so any \x sequence in the log comes
    // from this escaping.
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
            shown += c;
        } else {
            static constexpr char digits[] = "0123456789abcdef";
            shown += { '\\', 'x', digits[byte >> 4], digits[byte & 0x0f] };
        }
    }
    return shown;
}

void answer(httplib::Response& response, int status, const Json& body)
{
    response.status = status;
    // Replace, not throw, should text ever hold invalid UTF-8: an answer must always go out.
    response.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
}

// "/api/v1/devices" gives api, v1, devices. A trailing slash adds an empty last segment and "/"
// gives one empty segment, so neither matches the route without the slash.
std::vector<std::string_view> splitPath(std::string_view path)
{
    std::vector<std::string_view> segments;
    if (path.starts_with('/'))
        path.remove_prefix(1);
    while (true) {
        const size_t slash = path.find('/');
        // The views point into the caller's path, which must outlive the result.
        segments.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
    }
    return segments;
}

// The token of "Authorization: Bearer <token>"; the scheme is case-insensitive.
std::string bearerToken(const httplib::Request& request)
{
    // A missing header reads as an empty string, which has no space and so yields no token.
    const std::string header = request.get_header_value("Authorization");
    const size_t space = header.find(' ');
    if (space == std::string::npos)
        return {};
    std::string scheme = header.substr(0, space);
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "bearer")
        return {};
    // Spaces after the scheme and at the end are trimmed, so "Bearer  abc " gives "abc", while
    // "Bearer " alone gives an empty token, which callers answer with 401.
    const size_t start = header.find_first_not_of(' ', space);
    if (start == std::string::npos)
        return {};
    const size_t end = header.find_last_not_of(' ');
    return header.substr(start, end - start + 1);
}

Json ok()
{
    return { { "ok", true } };
}

// Whole minutes go out as JSON integers, fractions as they are.
Json minutesValue(double minutes)
{
    // The 1e15 bound keeps the cast exact and within int64_t: 30.0 goes out as 30, and 30.5 as
    // 30.5.
    if (std::floor(minutes) == minutes && std::fabs(minutes) < 1e15)
        return static_cast<int64_t>(minutes);
    return minutes;
}

// Verifying a made-up hash when the e-mail is unknown keeps a failed sign-in
// equally slow either way, so timing does not reveal who has an account.
const std::string& decoyPasswordHash()
{
    // Computed on first use only; the language runs this initialisation once, even when several
    // connection threads reach it together.
    static const std::string hash = hashPassword(randomHex(16));
    return hash;
}

} // namespace

Routes::Routes(Database& db, Timing timing, bool logRequests, size_t maxDevicesPerAccount, bool testRoutes)
    : db_(db)
    , timing_(timing)
    , logRequests_(logRequests)
    , maxDevicesPerAccount_(maxDevicesPerAccount)
{
    // "{}" marks a segment captured, in order, into Call::params. Table order shows up only in the
    // Allow header, which lists matching methods in this order.
    routes_ = {
        { "POST", { "api", "v1", "auth", "register" }, &Routes::registerAccount },
        { "POST", { "api", "v1", "auth", "login" }, &Routes::login },
        { "GET", { "api", "v1", "auth", "me" }, &Routes::me },
        { "GET", { "api", "v1", "devices" }, &Routes::listDevices },
        { "POST", { "api", "v1", "devices" }, &Routes::createDevice },
        { "GET", { "api", "v1", "devices", "{}" }, &Routes::getDevice },
        { "PATCH", { "api", "v1", "devices", "{}" }, &Routes::updateDevice },
        { "DELETE", { "api", "v1", "devices", "{}" }, &Routes::deleteDevice },
        { "GET", { "api", "v1", "devices", "{}", "policy" }, &Routes::getPolicy },
        { "PUT", { "api", "v1", "devices", "{}", "policy" }, &Routes::updatePolicy },
        { "GET", { "api", "v1", "devices", "{}", "activities" }, &Routes::listActivities },
        { "POST", { "api", "v1", "devices", "{}", "activities" }, &Routes::createActivity },
        { "PUT", { "api", "v1", "devices", "{}", "activities", "{}" }, &Routes::updateActivity },
        { "DELETE", { "api", "v1", "devices", "{}", "activities", "{}" }, &Routes::deleteActivity },
        { "GET", { "api", "v1", "devices", "{}", "usage" }, &Routes::getUsage },
        { "POST", { "api", "v1", "devices", "{}", "grant-bonus" }, &Routes::grantBonus },
        { "POST", { "api", "v1", "agent", "heartbeat" }, &Routes::heartbeat },
    };
    // Without the flag the test path matches no route and answers 404.
    if (testRoutes)
        routes_.push_back({ "PUT", { "api", "v1", "test", "devices", "{}", "last-seen" }, &Routes::setLastSeen });
}

void Routes::install(GuardedServer& server)
{
    // Routing is done here rather than by the library, which cannot tell an unknown
    // path (404) from a known path asked with the wrong method (405).
    server.handleAll([this](const httplib::Request& request, httplib::Response& response) {
        dispatch(request, response);
    });

    server.set_payload_max_length(kMaxBodyBytes);
    // Statuses the library answers by itself (413, 400 for a malformed request, ...) get the JSON error body too.
    server.set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request&, httplib::Response& response) {
            // A body already set means the answer was produced elsewhere, so it is left as it is.
            if (!response.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;
            // A refused body is left unread, so the connection ends with this answer.
            if (response.status == 413)
                response.set_header("Connection", "close");
            answer(response, response.status, { { "detail", statusText(response.status) } });
            return httplib::Server::HandlerResponse::Handled;
        }));
    server.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        answer(response, 500, { { "detail", "Internal Server Error" } });
    });
    if (logRequests_) {
        // Method, path and status only: tokens travel in headers and passwords in bodies, neither is logged.
        server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
            std::fprintf(stderr, "%s %s %d\n", forLog(request.method).c_str(), forLog(request.path).c_str(),
                         response.status);
        });
    }
    // An answer goes out as two writes, head and body. With Nagle's algorithm the body
    // waits for the client's delayed acknowledgement of the head: 40 ms on every answer.
    server.set_tcp_nodelay(true);
    // The library closes a connection after it has served 100 requests.
    server.set_keep_alive_max_count(100);
    // The library compresses every JSON answer a client accepts compressed, with
    // brotli at its slowest setting: a list of 1,000 devices took longer to
    // compress than to build. On loopback that only costs time, so answers go
    // out plain. (The request object is the library's own, not a const one.)
    server.set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
        const_cast<httplib::Request&>(request).headers.erase("Accept-Encoding");
        return httplib::Server::HandlerResponse::Unhandled;
    });
}

void Routes::dispatch(const httplib::Request& request, httplib::Response& response)
{
    // Taken first, so the delay counts from the start of dispatch and includes the handler's own
    // time: with a 300 ms delay and a 100 ms handler, the thread sleeps about 200 ms more.
    const auto started = std::chrono::steady_clock::now();
    auto delay = timing_.answerDelay;

    const std::vector<std::string_view> segments = splitPath(request.path);
    // HEAD is matched as GET, so every GET route also answers HEAD, and Allow never names HEAD.
    const std::string_view method = request.method == "HEAD" ? std::string_view("GET") : request.method;
    const Route* matched = nullptr;
    std::string allowed;
    std::vector<std::string> params;
    // Every route of the path's shape is checked, not just the first, so that allowed collects all
    // its methods: PATCH /api/v1/devices finds GET and POST, no PATCH, and answers 405 with Allow:
    // GET, POST.
    for (const Route& route : routes_) {
        if (route.segments.size() != segments.size())
            continue;
        std::vector<std::string> captured;
        bool fits = true;
        for (size_t i = 0; i < segments.size() && fits; ++i) {
            if (route.segments[i] == "{}")
                captured.emplace_back(segments[i]);
            // A parameter segment must not be empty, so /api/v1/devices//policy matches no route
            // and answers 404.
            fits = route.segments[i] == "{}" ? !segments[i].empty() : route.segments[i] == segments[i];
        }
        if (!fits)
            continue;
        allowed += std::string(allowed.empty() ? "" : ", ") + std::string(route.method);
        if (route.method == method) {
            matched = &route;
            params = std::move(captured);
        }
    }

    try {
        if (!matched && allowed.empty())
            throw HttpError(404, "Not Found");
        if (!matched) {
            response.set_header("Allow", allowed);
            throw HttpError(405, "Method Not Allowed");
        }
        // Compared by member pointer, so the extra delay follows the handler itself. It is added
        // before the call, so it applies even when that handler throws.
        if (matched->handler == &Routes::updatePolicy)
            delay += timing_.policyUpdateDelay;
        // The handler's Json becomes a 200 answer; anything it throws is caught below and sent
        // with the same {"detail": ...} shape.
        answer(response, 200, (this->*matched->handler)(Call { request, std::move(params) }));
    } catch (const HttpError& error) {
        // Every 401, whether the token is missing or unknown, carries WWW-Authenticate: Bearer.
        if (error.status == 401)
            response.set_header("WWW-Authenticate", "Bearer");
        if (error.retryAfterSeconds > 0)
            response.set_header("Retry-After", std::to_string(error.retryAfterSeconds));
        answer(response, error.status, { { "detail", error.detail } });
    } catch (const ValidationError& error) {
        answer(response, 422, { { "detail", error.detail() } });
    } catch (const InvalidValue& error) {
        answer(response, 422, { { "detail", error.what() } });
    } catch (const std::exception& error) {
        std::fprintf(stderr, "lumaro-service: %s %s failed: %s\n", forLog(request.method).c_str(),
                     forLog(request.path).c_str(), forLog(error.what()).c_str());
        answer(response, 500, { { "detail", "Internal Server Error" } });
    }

    // Taken after the handler: a client compares it with the moments the
    // service records later (a device's last contact) on this same clock.
    response.set_header("Date", httpDate(nowMillis()));
    // sleep_until returns at once for a moment already past, so a handler slower than the delay
    // adds no further wait.
    if (delay.count() > 0)
        std::this_thread::sleep_until(started + delay);
}

Json Routes::issueToken(const Account& account)
{
    // Only the SHA-256 of the token is stored; the plain token goes to the client in this answer
    // and is not kept.
    const std::string token = randomHex(32);
    db_.addSession(sha256Hex(token), account.id, nowMillis());
    return { { "access_token", token }, { "token_type", "bearer" } };
}

Account Routes::requireAccount(const httplib::Request& request)
{
    const std::string token = bearerToken(request);
    if (token.empty())
        throw notAuthenticated();
    // The session is looked up by hash, with the current time passed along. When none is found the
    // detail differs from the one for a missing token, though both are 401.
    auto account = db_.accountForSession(sha256Hex(token), nowMillis());
    if (!account)
        throw HttpError(401, "Could not validate credentials");
    return std::move(*account);
}

Device Routes::requireDevice(const Account& account, const std::string& deviceId)
{
    auto device = db_.findDevice(account.id, deviceId);
    if (!device)
        throw deviceNotFound();
    return std::move(*device);
}

void Routes::throttle(const SignInThrottle::Attempt& attempt, const char* what, bool count)
{
    // Sign-ins go through begin, sign-ups only through wait; a wait of zero lets the request
    // through.
    const auto wait = count ? signInThrottle_.begin(attempt) : signInThrottle_.wait(attempt);
    if (wait.count() == 0)
        return;
    // Rounded up so a client never retries too early: a wait of 1.2 s becomes 2, both in the
    // message and in Retry-After.
    const int seconds = static_cast<int>(std::chrono::ceil<std::chrono::seconds>(wait).count());
    throw HttpError(429,
                    std::string("Too many failed ") + what + ". Try again in " + std::to_string(seconds)
                        + (seconds == 1 ? " second." : " seconds."),
                    seconds);
}

Json Routes::registerAccount(const Call& call)
{
    const Registration registration = readRegistration(parseObjectBody(call.request.body));
    // A sign-up refused for a taken e-mail tells that the account exists, so such refusals
    // count against the address like failed sign-ins, and together with them. Only refusals
    // count: parents signing up at once from one address are not failing while under way.
    const SignInThrottle::Attempt attempt { {}, call.request.remote_addr, SignInThrottle::Clock::now() };
    // Checked before the account is created, so an address under a 429 creates no account.
    throttle(attempt, "sign-ups", false);
    const Account account { randomId(), registration.email, registration.name };
    // A false result is answered as a taken e-mail, and only then is the attempt recorded as
    // failed.
    if (!db_.createAccount(account, hashPassword(registration.password), nowMillis())) {
        signInThrottle_.failed(attempt);
        throw HttpError(400, "Email already registered");
    }
    return issueToken(account);
}

Json Routes::login(const Call& call)
{
    const Credentials credentials = readCredentials(parseObjectBody(call.request.body));
    const SignInThrottle::Attempt attempt { emailKey(credentials.email), call.request.remote_addr,
                                            SignInThrottle::Clock::now() };
    throttle(attempt, "sign-ins", true);
    const auto stored = db_.findCredential(credentials.email);
    // The hash is verified whether or not the e-mail was found, so an unknown account and a wrong
    // password cost the same work.
    const bool valid = verifyPassword(credentials.password, stored ? stored->passwordHash : decoyPasswordHash());
    // One message for both cases, so the answer does not tell which of the two was wrong.
    if (!stored || !valid)
        throw HttpError(401, "Incorrect email or password");
    // succeeded runs only after a correct password; a failure throws above without a further
    // throttle call.
    signInThrottle_.succeeded(attempt);
    return issueToken(stored->account);
}

Json Routes::me(const Call& call)
{
    return toJson(requireAccount(call.request));
}

Json Routes::listDevices(const Call& call)
{
    const Account account = requireAccount(call.request);
    Json list = Json::array();
    for (const Device& device : db_.listDevices(account.id))
        list.push_back(toJson(device));
    return list;
}

Json Routes::createDevice(const Call& call)
{
    const Account account = requireAccount(call.request);
    NewDevice fields = readNewDevice(parseObjectBody(call.request.body));
    const Device device = makeDevice(std::move(fields.name), std::move(fields.childName), nowMillis());
    // A false result is answered with 409 and the configured limit in the message.
    if (!db_.insertDevice(account.id, device, sha256Hex(device.apiToken), maxDevicesPerAccount_))
        throw HttpError(409, "An account can hold at most " + std::to_string(maxDevicesPerAccount_)
                                 + " devices. Remove one to add another.");
    return toJson(device);
}

Json Routes::getDevice(const Call& call)
{
    const Account account = requireAccount(call.request);
    return toJson(requireDevice(account, call.params[0]));
}

Json Routes::updateDevice(const Call& call)
{
    const Account account = requireAccount(call.request);
    // Checked before the body is parsed, so an unknown device answers 404 rather than a 422 about
    // the body; if the update itself then finds no device, the answer is 404 as well.
    requireDevice(account, call.params[0]);
    const DevicePatch patch = readDevicePatch(parseObjectBody(call.request.body));
    auto device = db_.updateDevice(account.id, call.params[0], patch);
    if (!device)
        throw deviceNotFound();
    return toJson(*device);
}

Json Routes::deleteDevice(const Call& call)
{
    const Account account = requireAccount(call.request);
    if (!db_.deleteDevice(account.id, call.params[0]))
        throw deviceNotFound();
    return ok();
}

Json Routes::getPolicy(const Call& call)
{
    const Account account = requireAccount(call.request);
    // The lookup is scoped by account, so a device of another account also comes back empty and
    // answers 404.
    auto policy = db_.policy(account.id, call.params[0]);
    if (!policy)
        throw deviceNotFound();
    return toJson(*policy);
}

Json Routes::updatePolicy(const Call& call)
{
    const Account account = requireAccount(call.request);
    requireDevice(account, call.params[0]);
    const PolicyPatch patch = readPolicyPatch(parseObjectBody(call.request.body));
    auto policy = db_.updatePolicy(account.id, call.params[0], patch);
    if (!policy)
        throw deviceNotFound();
    return toJson(*policy);
}

Json Routes::listActivities(const Call& call)
{
    const Account account = requireAccount(call.request);
    auto activities = db_.activities(account.id, call.params[0]);
    if (!activities)
        throw deviceNotFound();
    Json list = Json::array();
    for (const Activity& activity : *activities)
        list.push_back(toJson(activity));
    return list;
}

Json Routes::createActivity(const Call& call)
{
    const Account account = requireAccount(call.request);
    requireDevice(account, call.params[0]);
    Activity activity = readNewActivity(parseObjectBody(call.request.body));
    // The server assigns the id, replacing whatever readNewActivity left in it.
    activity.id = randomId();
    auto created = db_.insertActivity(account.id, call.params[0], activity);
    if (!created)
        throw deviceNotFound();
    return toJson(*created);
}

Json Routes::updateActivity(const Call& call)
{
    const Account account = requireAccount(call.request);
    requireDevice(account, call.params[0]);
    const ActivityPatch patch = readActivityPatch(parseObjectBody(call.request.body));
    auto activity = db_.updateActivity(account.id, call.params[0], call.params[1], patch);
    if (!activity)
        throw activityNotFound();
    return toJson(*activity);
}

Json Routes::deleteActivity(const Call& call)
{
    const Account account = requireAccount(call.request);
    requireDevice(account, call.params[0]);
    if (!db_.deleteActivity(account.id, call.params[0], call.params[1]))
        throw activityNotFound();
    return ok();
}

Json Routes::getUsage(const Call& call)
{
    const Account account = requireAccount(call.request);
    requireDevice(account, call.params[0]);
    const std::string daysText = call.request.get_param_value("days");
    // A days parameter that is present but empty is passed on as empty text, not as absent, and
    // readQueryInteger judges it.
    const int64_t days = readQueryInteger(call.request.has_param("days") ? &daysText : nullptr, "days",
                                          kUsageDaysDefault, 1, kUsageDaysMax);
    // Local calendar days of this machine, newest first, ending with today.
    auto usage = db_.usage(account.id, call.params[0], localDaysEndingAt(nowMillis(), static_cast<int>(days)));
    if (!usage)
        throw deviceNotFound();
    Json list = Json::array();
    for (const UsageDay& day : *usage)
        list.push_back({ { "date", day.date }, { "total_minutes", minutesValue(day.totalMinutes) } });
    return list;
}

Json Routes::grantBonus(const Call& call)
{
    const Account account = requireAccount(call.request);
    requireDevice(account, call.params[0]);
    const int64_t minutes = readBonusMinutes(parseObjectBody(call.request.body));
    auto until = db_.grantBonus(account.id, call.params[0], minutes, nowMillis());
    if (!until)
        throw deviceNotFound();
    // The end of the bonus goes out in RFC 3339 UTC with milliseconds.
    return { { "bonus_until", formatMoment(*until, true) } };
}

Json Routes::heartbeat(const Call& call)
{
    const std::string token = bearerToken(call.request);
    if (token.empty())
        throw notAuthenticated();
    // The agent authenticates with its device's own token, looked up by hash, not with an account
    // session.
    const auto deviceId = db_.deviceForAgentToken(sha256Hex(token));
    if (!deviceId)
        throw HttpError(401, "Could not validate credentials");
    const Heartbeat beat = readHeartbeat(parseObjectBody(call.request.body));
    const int64_t now = nowMillis();
    // Minutes are booked on this machine's local day of now; a false result also answers 401.
    if (!db_.recordHeartbeat(*deviceId, beat.agentVersion, beat.minutesUsed, localDay(now), now))
        throw HttpError(401, "Could not validate credentials");
    return ok();
}

Json Routes::setLastSeen(const Call& call)
{
    const Account account = requireAccount(call.request);
    const Device device = requireDevice(account, call.params[0]);
    const Json body = parseObjectBody(call.request.body);
    const auto found = body.find("seconds_ago");
    // The upper bound is 315,360,000 seconds, ten years of 365 days; a fraction such as 1.5 or a
    // negative number is refused.
    if (found == body.end() || !found->is_number_integer() || found->get<int64_t>() < 0
        || found->get<int64_t>() > 10LL * 365 * 86'400)
        throw HttpError(422, "seconds_ago must be a whole number of seconds from 0 to ten years");
    // Stored as a moment: seconds_ago 3600 sets last seen 3,600,000 ms, one hour, before now.
    db_.touchDevice(device.id, nowMillis() - found->get<int64_t>() * 1000);
    return ok();
}
