#pragma once

#include "session/common/sayfa.h"

#include <QObject>
#include <QUrl>
#include <functional>

class QLabel;

// The "Sanal Pos" tab: the wholesaler's card-payment page for the session's customer, with the
// current balance asked of the server on every show. The page opens in the embedded browser
// when this build has one, otherwise in the user's own browser; with neither the user is told
// that no payment can be taken.
class SanalPosSayfasi : public Sayfa
{
    Q_OBJECT

public:
    // Shows a page in the embedded browser.
    using GomuluTarayici = std::function<void(const QUrl &)>;

    // When the balance cannot be had the user is taken back to the stock list.
    explicit SanalPosSayfasi(const SayfaYeri &yer);

    QString Ad() const override { return QStringLiteral("ss"); }
    QString Baslik() const override { return QStringLiteral("Sanal Pos"); }
    QIcon Resim() const override;
    void Yukle() override { ssShow(); }

    void ssShow();
    // Replaces the embedded browser (none: this build has none, the user's browser is used).
    void SetGomuluTarayici(GomuluTarayici tarayici) { m_gomulu = std::move(tarayici); }

private:
    SayfaBaglami m;
    QWidget *m_sayfa;
    QWidget *sitem; // the embedded browser, or the line that says where the page opened
    GomuluTarayici m_gomulu;
};

// The card-payment page's address on the web host at `webKoku` ("http://host[:port]"):
// miravel.html with the customer number, the branch MERKEZ, the customer's name and the
// balance text. Each value is percent-encoded, so a name with "&", "#", "+" or "=" reaches the
// page whole.
QUrl OdemeAdresi(const QString &webKoku, int carino, const QString &cariAdi, const QString &bakiye);
