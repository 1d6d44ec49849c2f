#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// How old the figures a screen shows are: when they last came from the
// service, and whether fetching them again has failed since. Each view model
// that refreshes holds one as its constant `freshness` property.
// Not final: QML's registration derives from every element type.
class Freshness : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each view model holds its own.")

    // The last fetch failed while earlier figures stay on show: the screen
    // says when they are from ("Updated 14:02 · Retry").
    Q_PROPERTY(bool stale READ stale NOTIFY changed)
    // "Updated 14:02", the time in the locale's short format (with the date
    // when it was another day); empty before the first fetch.
    Q_PROPERTY(QString updatedText READ updatedText NOTIFY changed)
    // When the figures came, in milliseconds since the epoch; 0 before.
    Q_PROPERTY(double updatedAt READ updatedAtValue NOTIFY changed)

public:
    using QObject::QObject;

    bool stale() const { return m_stale; }
    QString updatedText() const;
    qint64 updatedAt() const { return m_updatedAt; }
    double updatedAtValue() const { return double(m_updatedAt); }

    // New figures arrived now (Clock's moment).
    void updated();
    // A fetch failed; stale only while earlier figures are on show.
    void failed();

signals:
    void changed();

private:
    qint64 m_updatedAt = 0;
    bool m_stale = false;
};
