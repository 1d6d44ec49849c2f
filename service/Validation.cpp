/*
 * Turns request bodies and query parameters into typed values, or into problems shaped like
 * FastAPI's. Readers add to a Problems collection instead of throwing, so one request can report
 * every bad field; Problems::throwIfAny then raises ValidationError, whose detail() builds the
 * list. Bounds joins broken limits into one sentence, raised as InvalidValue. parseObjectBody and
 * readQueryInteger throw at once, since nothing further can be checked.
 */
#include "Validation.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

Json bodyLoc(std::string_view key)
{
    return Json::array({ "body", std::string(key) });
}

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

// limit.dump() writes the number into the message: a limit of 0 gives "ensure this value is
// greater than or equal to 0".
void addBelowMinimum(Problems& problems, Json loc, Json limit)
{
    problems.add(std::move(loc), "ensure this value is greater than or equal to " + limit.dump(),
                 "value_error.number.not_ge", Json { { "limit_value", limit } });
}

void addAboveMaximum(Problems& problems, Json loc, Json limit)
{
    problems.add(std::move(loc), "ensure this value is less than or equal to " + limit.dump(),
                 "value_error.number.not_le", Json { { "limit_value", limit } });
}

template <class Number>
std::optional<Number> withinBounds(Number number, Number min, Number max, Json loc, Problems& problems)
{
    // The minimum is checked first, and at most one problem is added per value.
    if (number < min) {
        addBelowMinimum(problems, std::move(loc), min);
        return std::nullopt;
    }
    if (number > max) {
        addAboveMaximum(problems, std::move(loc), max);
        return std::nullopt;
    }
    return number;
}

bool refuseNull(const Json& value, std::string_view key, Problems& problems)
{
    // Returns true only when it added the problem, so the caller stops reading that value.
    if (!value.is_null())
        return false;
    problems.add(bodyLoc(key), "none is not an allowed value", "type_error.none.not_allowed");
    return true;
}

} // namespace

ValidationError::ValidationError(std::vector<Problem> problems)
    : problems_(std::move(problems))
{
}

Json ValidationError::detail() const
{
    Json list = Json::array();
    for (const Problem& problem : problems_) {
        Json entry = { { "loc", problem.loc }, { "msg", problem.msg }, { "type", problem.type } };
        // ctx is left out of the entry unless the problem carries a limit or pattern.
        if (!problem.ctx.is_null())
            entry["ctx"] = problem.ctx;
        list.push_back(std::move(entry));
    }
    return list;
}

void Problems::add(Json loc, std::string msg, std::string type, Json ctx)
{
    list_.push_back({ std::move(loc), std::move(msg), std::move(type), std::move(ctx) });
}

void Problems::addMissing(std::string_view key)
{
    add(bodyLoc(key), "field required", "value_error.missing");
}

void Problems::throwIfAny() const
{
    // The list is copied into the exception, so this collection stays as it was.
    if (!list_.empty())
        throw ValidationError(list_);
}

namespace {

// UTF-8 code points: every byte but the continuation bytes starts one.
size_t characters(std::string_view text)
{
    // A character such as é takes two bytes, the second a continuation byte, so it counts once.
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

} // namespace

void Bounds::atLeast(std::string_view text, size_t min, std::string_view what)
{
    // Sentences are joined with one space; a 7-character password with min 8 adds "Password must
    // be at least 8 characters.".
    if (characters(text) < min)
        sentences_ += (sentences_.empty() ? "" : " ") + std::string(what) + " must be at least " + std::to_string(min)
            + " characters.";
}

void Bounds::atMost(std::string_view text, size_t max, std::string_view what)
{
    if (characters(text) > max)
        sentences_ += (sentences_.empty() ? "" : " ") + std::string(what) + " must be at most " + std::to_string(max)
            + " characters.";
}

void Bounds::printable(std::string_view text, std::string_view what)
{
    // Bytes are compared unsigned, so bytes of multi-byte UTF-8 characters (0x80 and above) pass;
    // only bytes below 0x20 and DEL are refused.
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
        sentences_ += (sentences_.empty() ? "" : " ") + std::string(what) + " must not hold control characters.";
}

void Bounds::throwIfAny() const
{
    if (!sentences_.empty())
        throw InvalidValue(sentences_);
}

Json parseObjectBody(const std::string& body)
{
    Problems problems;
    // An empty body is reported as missing before parsing, instead of as invalid JSON.
    if (body.empty()) {
        problems.add(Json::array({ "body" }), "field required", "value_error.missing");
        problems.throwIfAny();
    }
    Json value;
    try {
        value = Json::parse(body);
    } catch (const Json::parse_error& error) {
        // The position, not the parser's text: that quotes the body, which may hold a password.
        // The parser counts from 1; the position reported counts from 0 like other JSON services do.
        problems.add(Json::array({ "body", error.byte > 0 ? error.byte - 1 : 0 }), "Invalid JSON",
                     "value_error.jsondecode");
        problems.throwIfAny();
    } catch (const Json::exception&) {
        // Valid syntax the parser still cannot hold, such as a number beyond the range of a double.
        problems.add(Json::array({ "body" }), "Invalid JSON", "value_error.jsondecode");
        problems.throwIfAny();
    }
    // Arrays, strings, numbers, booleans and null are valid JSON but are refused here.
    if (!value.is_object()) {
        problems.add(Json::array({ "body" }), "value is not a valid dict", "type_error.dict");
        problems.throwIfAny();
    }
    return value;
}

const Json* requireField(const Json& body, std::string_view key, Problems& problems)
{
    const auto found = body.find(key);
    if (found == body.end()) {
        problems.addMissing(key);
        return nullptr;
    }
    // The pointer points into `body` and is valid only while that body lives.
    return &*found;
}

std::optional<std::string> readString(const Json& value, std::string_view key, Problems& problems, bool nonEmpty)
{
    if (refuseNull(value, key, problems))
        return std::nullopt;
    if (!value.is_string()) {
        problems.add(bodyLoc(key), "str type expected", "type_error.str");
        return std::nullopt;
    }
    const auto& text = value.get_ref<const std::string&>();
    // nonEmpty checks only for zero bytes; length bounds in characters are left to Bounds.
    if (nonEmpty && text.empty()) {
        problems.add(bodyLoc(key), "ensure this value has at least 1 characters", "value_error.any_str.min_length",
                     Json { { "limit_value", 1 } });
        return std::nullopt;
    }
    return text;
}

bool isTimeOfDay(std::string_view text)
{
    // Shape first: "7:30" fails on its size, while "24:00" passes the shape and fails on its hour.
    if (text.size() != 5 || text[2] != ':' || !digit(text[0]) || !digit(text[1]) || !digit(text[3])
        || !digit(text[4]))
        return false;
    const int hour = (text[0] - '0') * 10 + (text[1] - '0');
    const int minute = (text[3] - '0') * 10 + (text[4] - '0');
    return hour < 24 && minute < 60;
}

std::optional<std::string> readTimeOfDay(const Json& value, std::string_view key, Problems& problems)
{
    auto text = readString(value, key, problems, false);
    if (text && !isTimeOfDay(*text)) {
        // The pattern reported accepts exactly what isTimeOfDay accepts, hours 00 to 23 and
        // minutes 00 to 59. An empty string is never a time, so readString does not need nonEmpty
        // here.
        static const std::string pattern = "^([01][0-9]|2[0-3]):[0-5][0-9]$";
        problems.add(bodyLoc(key), "string does not match regex \"" + pattern + "\"", "value_error.str.regex",
                     Json { { "pattern", pattern } });
        return std::nullopt;
    }
    return text;
}

std::optional<int64_t> readInteger(const Json& value, std::string_view key, int64_t min, int64_t max,
                                   Problems& problems)
{
    if (refuseNull(value, key, problems))
        return std::nullopt;
    // JSON integers only: 90.5, 90.0, "90" and true are all refused.
    if (!value.is_number_integer()) {
        problems.add(bodyLoc(key), "value is not a valid integer", "type_error.integer");
        return std::nullopt;
    }
    // A JSON integer above the int64 maximum is held unsigned and would wrap under get<int64_t>,
    // so 2^63 is reported above the maximum before any conversion.
    if (value.is_number_unsigned()
        && value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        addAboveMaximum(problems, bodyLoc(key), max);
        return std::nullopt;
    }
    return withinBounds(value.get<int64_t>(), min, max, bodyLoc(key), problems);
}

std::optional<double> readNumber(const Json& value, std::string_view key, double min, double max,
                                 Problems& problems)
{
    if (refuseNull(value, key, problems))
        return std::nullopt;
    if (!value.is_number()) {
        problems.add(bodyLoc(key), "value is not a valid float", "type_error.float");
        return std::nullopt;
    }
    // Integers are accepted too and converted to double.
    return withinBounds(value.get<double>(), min, max, bodyLoc(key), problems);
}

std::optional<bool> readBool(const Json& value, std::string_view key, Problems& problems)
{
    if (refuseNull(value, key, problems))
        return std::nullopt;
    if (!value.is_boolean()) {
        problems.add(bodyLoc(key), "value could not be parsed to a boolean", "type_error.bool");
        return std::nullopt;
    }
    return value.get<bool>();
}

int64_t readQueryInteger(const std::string* text, std::string_view name, int64_t fallback, int64_t min,
                         int64_t max)
{
    // An absent parameter yields the fallback without any bounds check.
    if (!text)
        return fallback;
    Problems problems;
    const Json loc = Json::array({ "query", std::string(name) });
    const char* begin = text->data();
    const char* end = begin + text->size();
    // from_chars does not accept a leading '+', so it is skipped; "+-5" and a lone "+" keep it and
    // fail as not an integer.
    if (begin != end && *begin == '+' && begin + 1 != end && begin[1] != '-')
        ++begin;
    int64_t number = 0;
    const auto [rest, error] = std::from_chars(begin, end, number);
    // Empty text, trailing characters such as in "12a", or any other parse failure are reported as
    // not an integer.
    if (begin == end || rest != end || (error != std::errc() && error != std::errc::result_out_of_range)) {
        problems.add(loc, "value is not a valid integer", "type_error.integer");
    } else if (error == std::errc::result_out_of_range) {
        // On overflow the sign decides the bound: "-99999999999999999999" is below the minimum,
        // the same digits without the sign above the maximum.
        if (*begin == '-')
            addBelowMinimum(problems, loc, min);
        else
            addAboveMaximum(problems, loc, max);
    } else {
        // The result is not needed: a value out of bounds has already added a problem, which the
        // next line throws.
        withinBounds(number, min, max, loc, problems);
    }
    problems.throwIfAny();
    return number;
}
