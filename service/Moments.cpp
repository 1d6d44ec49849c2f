/*
 * Turns moments kept as milliseconds since the Unix epoch into text: RFC 3339 in UTC with or
 * without milliseconds, the HTTP date in whole seconds, and dates on this machine's local
 * calendar. The UTC forms split a moment into whole seconds and a remainder, rounding down, before
 * gmtime_r. The local forms go through localtime_r (and mktime when counting back) and write each
 * day through one yyyy-MM-dd helper.
 */
#include "Moments.h"

#include <chrono>
#include <cstdio>
#include <ctime>

int64_t nowMillis()
{
    using namespace std::chrono;
    // Wall-clock time rather than steady_clock, because these values are calendar moments and must
    // follow the system clock.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string formatMoment(int64_t epochMillis, bool withMillis)
{
    // Floor division keeps moments before 1970 correct as well.
    int64_t seconds = epochMillis / 1000;
    int64_t millis = epochMillis % 1000;
    // C++ division truncates toward zero, so -1 ms first gives seconds 0 and millis -1; this step
    // turns that into seconds -1 and millis 999, written 1969-12-31T23:59:59.999Z.
    if (millis < 0) {
        millis += 1000;
        seconds -= 1;
    }
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc {};
    gmtime_r(&t, &utc);
    char text[64];
    if (withMillis) {
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                      utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    } else {
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                      utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    }
    return text;
}

std::string httpDate(int64_t epochMillis)
{
    // Names written out rather than taken from strftime, whose %a and %b follow the locale.
    static constexpr const char* days[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
    static constexpr const char* months[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    int64_t seconds = epochMillis / 1000;
    // The same rounding down as in formatMoment: -500 ms belongs to second -1, not to second 0.
    if (epochMillis % 1000 < 0)
        seconds -= 1;
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc {};
    gmtime_r(&t, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[utc.tm_wday], utc.tm_mday,
                  months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

namespace {

std::string dayText(const std::tm& day)
{
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
    return text;
}

} // namespace

std::string localDay(int64_t epochMillis)
{
    const std::time_t t = static_cast<std::time_t>(epochMillis / 1000);
    std::tm local {};
    localtime_r(&t, &local);
    return dayText(local);
}

std::vector<std::string> localDaysEndingAt(int64_t epochMillis, int count)
{
    const std::time_t t = static_cast<std::time_t>(epochMillis / 1000);
    std::tm today {};
    localtime_r(&t, &today);
    std::vector<std::string> days;
    days.reserve(static_cast<size_t>(count));
    for (int back = 0; back < count; ++back) {
        // Counting back on the calendar at noon, not in steps of 24 hours, so a
        // daylight-saving change never skips or repeats a day.
        std::tm day = today;
        // mktime normalises an out-of-range day: on 1 March a step back of 1 gives tm_mday 0,
        // which becomes the last day of February.
        day.tm_mday -= back;
        day.tm_hour = 12;
        day.tm_min = 0;
        day.tm_sec = 0;
        // -1 lets mktime work out whether daylight-saving time applies on that day, instead of
        // keeping today's flag.
        day.tm_isdst = -1;
        std::mktime(&day);
        days.push_back(dayText(day));
    }
    return days;
}
