#include "DeviceListPrefetch.h"

#include "APIClient.h"

#include <utility>

std::optional<QCoro::Task<std::vector<Device>>>& DeviceListPrefetch::pending()
{
    static std::optional<QCoro::Task<std::vector<Device>>> request;
    return request;
}

void DeviceListPrefetch::start()
{
    // Tasks start at once: the request is on its way when this returns.
    pending() = APIClient::shared().listDevices();
}

std::optional<QCoro::Task<std::vector<Device>>> DeviceListPrefetch::take()
{
    return std::exchange(pending(), std::nullopt);
}

void DeviceListPrefetch::drop()
{
    pending().reset();
}
