/*
 * Reads activity request bodies for creation and for partial update through one reader, and writes
 * an Activity back as JSON with the same keys plus id. Creation requires every key and applies the
 * full result to a default Activity through applyPatch. An update keeps only the keys present, and
 * applyPatch later copies just those onto the stored activity.
 */
#include "Activity.h"

namespace {

// A buffer of up to four hours either side is plenty for any activity.
constexpr int64_t kMaxBufferMinutes = 240;

// Reads the keys present; with `requireAll`, a missing key is a problem too.
ActivityPatch readFields(const Json& body, bool requireAll)
{
    Problems problems;
    ActivityPatch patch;
    // A missing key yields nullptr in both modes, so reading goes on and every problem in the body
    // is reported in one throw. Keys other than these, id among them, are ignored.
    auto field = [&](std::string_view key) -> const Json* {
        const auto found = body.find(key);
        if (found != body.end())
            return &*found;
        if (requireAll)
            problems.addMissing(key);
        return nullptr;
    };
    if (const Json* value = field("name"))
        patch.name = readString(*value, "name", problems, true);
    // The limits passed are 0 and 6 for the day, and 0 and kMaxBufferMinutes for each buffer.
    if (const Json* value = field("day_of_week"))
        patch.dayOfWeek = readInteger(*value, "day_of_week", 0, 6, problems);
    if (const Json* value = field("start_time"))
        patch.startTime = readTimeOfDay(*value, "start_time", problems);
    if (const Json* value = field("end_time"))
        patch.endTime = readTimeOfDay(*value, "end_time", problems);
    if (const Json* value = field("buffer_before_minutes"))
        patch.bufferBeforeMinutes = readInteger(*value, "buffer_before_minutes", 0, kMaxBufferMinutes, problems);
    if (const Json* value = field("buffer_after_minutes"))
        patch.bufferAfterMinutes = readInteger(*value, "buffer_after_minutes", 0, kMaxBufferMinutes, problems);
    if (const Json* value = field("enabled"))
        patch.enabled = readBool(*value, "enabled", problems);
    problems.throwIfAny();
    // The name length is checked only once every field has read without problems, and only when a
    // name was given.
    if (patch.name) {
        Bounds bounds;
        bounds.atMost(*patch.name, kMaxNameCharacters, "Activity name");
        bounds.throwIfAny();
    }
    return patch;
}

} // namespace

Json toJson(const Activity& activity)
{
    return {
        { "id", activity.id },
        { "name", activity.name },
        { "day_of_week", activity.dayOfWeek },
        { "start_time", activity.startTime },
        { "end_time", activity.endTime },
        { "buffer_before_minutes", activity.bufferBeforeMinutes },
        { "buffer_after_minutes", activity.bufferAfterMinutes },
        { "enabled", activity.enabled },
    };
}

// The id is not among the fields read, so it stays as a default Activity has it.
Activity readNewActivity(const Json& body)
{
    Activity activity;
    applyPatch(readFields(body, true), activity);
    return activity;
}

ActivityPatch readActivityPatch(const Json& body)
{
    return readFields(body, false);
}

// Fields absent from the patch leave the activity's current values in place.
void applyPatch(const ActivityPatch& patch, Activity& activity)
{
    if (patch.name)
        activity.name = *patch.name;
    if (patch.dayOfWeek)
        activity.dayOfWeek = *patch.dayOfWeek;
    if (patch.startTime)
        activity.startTime = *patch.startTime;
    if (patch.endTime)
        activity.endTime = *patch.endTime;
    if (patch.bufferBeforeMinutes)
        activity.bufferBeforeMinutes = *patch.bufferBeforeMinutes;
    if (patch.bufferAfterMinutes)
        activity.bufferAfterMinutes = *patch.bufferAfterMinutes;
    if (patch.enabled)
        activity.enabled = *patch.enabled;
}
