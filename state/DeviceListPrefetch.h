#pragma once

#include "Device.h"

#include <optional>
#include <vector>
#include <qcoro/qcorotask.h>

// The device list's request, sent at start-up before the window loads, so the
// answer is in by the list's first frame rather than a round trip after it.
// The list's model takes it at its first load; one not taken by sign-out goes.
class DeviceListPrefetch
{
public:
    static void start();
    // The request started and not yet taken, handed over once.
    static std::optional<QCoro::Task<std::vector<Device>>> take();
    static void drop();

private:
    static std::optional<QCoro::Task<std::vector<Device>>>& pending();
};
