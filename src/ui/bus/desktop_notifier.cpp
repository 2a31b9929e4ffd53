/*
 * Sends a desktop notice to the freedesktop notification service, and drops it silently when the
 * bus is not connected.
 */
#include "ui/bus/desktop_notifier.h"

#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace pointrix::bus {

void DesktopNotifier::Notify(const QString& summary, const QString& body) {
    if (!connection_.isConnected()) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // No service to start for it, and no answer awaited.
    call.setAutoStartService(false);
    // Order and types must match Notify's signature susssasa{sv}i, hence the unsigned 0, which
    // replaces no earlier notice. The -1 leaves the display time to the service.
    call << QStringLiteral("Pointrix") << 0u << QStringLiteral("io.pointrix.Pointrix") << summary
         << body << QStringList() << QVariantMap() << -1;
    connection_.send(call);
}

}  // namespace pointrix::bus
