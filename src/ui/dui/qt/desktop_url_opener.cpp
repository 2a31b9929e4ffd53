/*
 * Opens web addresses with the desktop's default handler through Qt. Open returns false, without
 * launching anything, for a string that is not a web address or fails strict URL parsing.
 */
#include "ui/dui/desktop_url_opener.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace DUI {

namespace {

class DesktopUrlOpener final : public pointrix::UrlOpener {
  public:
    bool Open(const std::string& url) override {
        if (!pointrix::IsWebAddress(url)) {
            return false;
        }
        const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
        return address.isValid() && QDesktopServices::openUrl(address);
    }
};

}  // namespace

std::unique_ptr<pointrix::UrlOpener> MakeDesktopUrlOpener() {
    return std::make_unique<DesktopUrlOpener>();
}

}  // namespace DUI
