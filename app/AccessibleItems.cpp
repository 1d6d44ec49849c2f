#include "AccessibleItems.h"

#include <QAccessible>
#include <QQuickItem>
#include <private/qaccessiblequickitem_p.h>
#include <private/qquickitem_p.h>

namespace {

// Qt's own item interface with the state and text a screen reader must get.
class HouseAccessibleItem final : public QAccessibleQuickItem
{
public:
    using QAccessibleQuickItem::QAccessibleQuickItem;

    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleQuickItem::state();
        if (!item()->isEnabled()) {
            st.disabled = true;
            st.focusable = false;
        }
        return st;
    }

    QString text(QAccessible::Text t) const override
    {
        // Qt's text interface reads a field without a document through
        // here, so the bullets on screen are all a screen reader can get of
        // a password.
        if (t == QAccessible::Value && hidesText())
            return item()->property("displayText").toString();
        // Qt withholds a password field's name, so such a field says what
        // it is in its description, which is read out as the name instead.
        if (t == QAccessible::Name && hidesText())
            return QAccessibleQuickItem::text(QAccessible::Description);
        if (t == QAccessible::Description && hidesText())
            return {};
        return QAccessibleQuickItem::text(t);
    }

private:
    // TextInput's echo modes: only Normal shows what was typed.
    bool hidesText() const
    {
        const QVariant echo = item()->property("echoMode");
        return echo.isValid() && echo.toInt() != 0;
    }
};

QAccessibleInterface* houseItemFactory(const QString&, QObject* object)
{
    if (!object || !object->isQuickItemType())
        return nullptr;
    auto* item = static_cast<QQuickItem*>(object);
    // As Qt's factory: an item without accessible properties is left out.
    if (!QQuickItemPrivate::get(item)->isAccessible)
        return nullptr;
    return new HouseAccessibleItem(item);
}

}  // namespace

void installAccessibleItems()
{
    // Factories installed later are asked first, so this one wins over Qt's.
    QAccessible::installFactory(houseItemFactory);
}
