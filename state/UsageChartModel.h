#pragma once

#include "Policy.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

// The arithmetic of the week's usage chart. Each day is drawn against the
// limit of its own date (DayLimit), and every bar and limit line is scaled
// against the larger of the busiest day and the largest limit drawn, so no
// limit line leaves the plot. Not final: QML derives from the types it creates.
class UsageChartModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // Usage as the detail state publishes it, today first:
    // [{date, totalMinutes, dayLabel, formattedTime}].
    Q_PROPERTY(QVariantList usage READ usage WRITE setUsage NOTIFY usageChanged)
    // The policy as the detail state publishes it, or undefined; its
    // screen-time fields give each day's limit.
    Q_PROPERTY(QVariant policy READ policy WRITE setPolicy NOTIFY chartChanged)
    // Every day's limit while no policy is given.
    Q_PROPERTY(qint64 limitMinutes READ limitMinutes WRITE setLimitMinutes NOTIFY limitMinutesChanged)
    // Height of the plot every other height is a share of.
    Q_PROPERTY(double plotHeight READ plotHeight CONSTANT)
    // "Limit: 2h 0m" when every day drawn has that limit, "Limit: 1h 30m–3h 0m"
    // for a range, "No limit" with screen time off.
    Q_PROPERTY(QString limitCaption READ limitCaption NOTIFY chartChanged)
    // One column per day, oldest on the left (the reverse of `usage`):
    // [{date, dayLabel, formattedTime, barHeight, tone, showsLimit,
    // limitLineHeight, accessibleText}], tone being "blue", "orange" or "red"
    // against that day's limit; without a limit no line and always blue.
    Q_PROPERTY(QVariantList columns READ columns NOTIFY chartChanged)

public:
    enum class Tone { blue, orange, red };

    static constexpr double plotHeightPoints = 120;

    explicit UsageChartModel(QObject* parent = nullptr);

    QVariantList usage() const { return m_usage; }
    void setUsage(const QVariantList& usage);
    qint64 limitMinutes() const { return m_limitMinutes; }
    void setLimitMinutes(qint64 minutes);
    QVariant policy() const { return m_policy; }
    void setPolicy(const QVariant& policy);

    double plotHeight() const { return plotHeightPoints; }
    QString limitCaption() const;
    QVariantList columns() const { return m_columns; }

    // The largest day, or the limit when that is larger; 0 without days.
    static double maxMinutes(const std::vector<double>& days, qint64 limitMinutes);
    // Share of the plot for `minutes` against `max`; 0 when nothing is to scale.
    static double heightFor(double minutes, double max);
    // Over the limit red, above 80 % of it orange, else blue. A zero limit
    // makes any use red; no use at all stays blue.
    static Tone tone(double minutes, qint64 limitMinutes);
    static QString toneName(Tone tone);

signals:
    void usageChanged();
    void limitMinutesChanged();
    void chartChanged();

private:
    struct Day
    {
        double minutes = 0;
        std::optional<qint64> limit;  // none with screen time off
    };
    std::vector<Day> days() const;
    // Built once per change: the chart's columns read the list once each.
    QVariantList buildColumns() const;
    // The limit of the day of this "yyyy-MM-dd" text; the daily limit when
    // the text is no date.
    std::optional<qint64> limitOn(const QString& date) const;

    QVariantList m_usage;
    qint64 m_limitMinutes = 120;
    QVariant m_policy;
    // The screen-time fields of m_policy; absent while none is given.
    std::optional<Policy> m_limits;
    QVariantList m_columns;
};
