#pragma once

#include "session/common/sayfakiti.h"

#include <QObject>
#include <QUrl>
#include <functional>

class QLabel;

// The "Sanal Pos" tab: the wholesaler's card-payment page for the session's customer, with the
// current balance asked of the server on every show. The page opens in the embedded browser
// when this build has one, otherwise in the user's own browser; with neither the user is told
// that no payment can be taken.
class SanalPosSayfasi : public QObject
{
    Q_OBJECT

public:
    // Shows a page in the embedded browser.
    using GomuluTarayici = std::function<void(const QUrl &)>;

    // `sayfa` is the tab page (ss); `stokListesi` the tab to go back to when the balance
    // cannot be had.
    SanalPosSayfasi(const SayfaBaglami &baglam, QWidget *sayfa, QWidget *stokListesi,
                    QObject *parent = nullptr);

    void ssShow();
    // Replaces the embedded browser (none: this build has none, the user's browser is used).
    void SetGomuluTarayici(GomuluTarayici tarayici) { m_gomulu = std::move(tarayici); }

    QWidget *sitem; // the embedded browser, or the line that says where the page opened

private:
    SayfaBaglami m;
    QWidget *m_sayfa;
    QWidget *m_stokListesi;
    GomuluTarayici m_gomulu;
};

// The card-payment page's address on the web host at `webKoku` ("http://host[:port]"):
// miravel.html with the customer number, the branch MERKEZ, the customer's name and the
// balance text. Each value is percent-encoded, so a name with "&", "#", "+" or "=" reaches the
// page whole.
QUrl OdemeAdresi(const QString &webKoku, int carino, const QString &cariAdi, const QString &bakiye);
