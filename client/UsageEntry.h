#pragma once

#include <QDebug>
#include <QLocale>
#include <QString>
#include <nlohmann/json.hpp>

// One day of a device's usage history.
struct UsageEntry
{
    QString date{};  // "yyyy-MM-dd"
    double totalMinutes = 0;

    bool operator==(const UsageEntry&) const = default;
    static UsageEntry fromJson(const nlohmann::json& json);

    // "Fri, 7" in English, "Fr. 7." in German; the raw date text when it is no "yyyy-MM-dd" day.
    QString dayLabel() const;
    // The whole minutes (cut toward zero) by formatMinutes. Not-a-number reads
    // as 0 and values beyond qint64 are held at its bounds.
    QString formattedTime() const;
};

// The locale of the texts on screen: the catalogue's language (English without
// one), in the desktop's own variant when it speaks the same language, so that
// names of days match the words around them and times keep the desktop's clock.
QLocale textLocale();

// Minutes for display: "2h 15m" from an hour up, "45m" below. A negative
// count carries one minus sign in front of the same form ("-1h 15m").
QString formatMinutes(qint64 minutes);

QDebug operator<<(QDebug dbg, const UsageEntry& entry);
