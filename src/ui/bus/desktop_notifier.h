// Desktop notifications through org.freedesktop.Notifications on the
// session bus. Without a notification service nothing is shown and
// nothing fails: the call is sent without waiting for its answer.
#pragma once

#include <QDBusConnection>
#include <QString>

namespace pointrix::bus {

class DesktopNotifier {
  public:
    explicit DesktopNotifier(QDBusConnection connection) : connection_(std::move(connection)) {}

    void Notify(const QString& summary, const QString& body);

  private:
    QDBusConnection connection_;
};

}  // namespace pointrix::bus
