#pragma once

#include "cardpaymentpage.h"

#include "appserver/transport/router.h"
#include "appserver/transport/serveroptions.h"

#include <QString>
#include <memory>

namespace appserver {

class DatabasePool;
class HttpServer;

struct WebHostOptions
{
    QString firmName = QStringLiteral("Dorvena Otomotiv Yedek Parça");
    // Who approves card payments; with none the payment page takes no payment at all.
    content::CardPaymentProvider paymentProvider = content::CardPaymentProvider::None;
    // Books the payments approved on the card-payment page; without it the page takes none.
    content::CardPaymentRecorder recordCardPayment;
};

// The firm's web host, as the fallback of an HttpServer (it runs on the server's workers):
//   GET  /resimgoster.ashx?id=N          the item's JPEG picture; 404 when it has none
//   GET  /miravel.html?carino=&sube=&firmasi=&bakiye=   the card-payment page
//   POST /miravel.html                   a payment from that page
//   GET  /formmailgonder.aspx?carino=0&kullanici=&id=   the access request page
//   POST /formmailgonder.aspx            an access request from that page
//   GET  /ip.php, /ip                    the caller's address as plain text
//   GET  /exe/VelkorSetup.exe            the installer named by the setting "installer"
//   GET  /, /index.html                  the firm's web site
// Paths are matched without regard to case; other paths get no answer (404). `pool` must
// outlive the handler.
FallbackHandler MakeWebHost(DatabasePool &pool, WebHostOptions options = {});

// The web host on a port of its own, listening and started: `pages` as the fallback, no server
// methods, and no notification channel (it belongs to the methods' port; its paths are 404
// here, so nobody broadcasts or registers a client through the web host). Raises
// platform::Error when it cannot listen.
std::unique_ptr<HttpServer> StartWebHostServer(ServerOptions options, FallbackHandler pages);

} // namespace appserver
