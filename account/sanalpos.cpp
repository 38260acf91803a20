/*
 * Shows the card-payment tab. Each show asks the server for the customer's balance and builds the
 * payment page's address with OdemeAdresi. That address goes to m_gomulu when it is set; otherwise
 * the system browser opens it and the page's label says so. The build decides whether the page
 * holds a QWebEngineView or a QLabel, and SetGomuluTarayici can replace m_gomulu later.
 */
#include "sanalpos.h"

#include "common/records/baglantiu.h"
#include "platform/deployment.h"
#include "platform/pictures.h"
#include "platform/shell.h"
#include "server/proxy/proxim.h"
#include "session/common/sunucucagrisi.h"
#include "session/common/utils.h"

#include <QLabel>
#include <QVBoxLayout>

#ifdef B2B_HAVE_WEBENGINE
#include <QWebEngineView>
#endif

namespace {

QString Kodla(const QString &deger)
{
    // Every character outside the unreserved set is escaped, so the result is plain ASCII: "A&B"
    // becomes "A%26B".
    return QString::fromLatin1(QUrl::toPercentEncoding(deger));
}

} // namespace

QUrl OdemeAdresi(const QString &webKoku, int carino, const QString &cariAdi, const QString &bakiye)
{
    const QString adres = webKoku + QStringLiteral("/miravel.html?carino=") +
                          QString::number(carino) + QStringLiteral("&sube=MERKEZ&firmasi=") +
                          Kodla(cariAdi) + QStringLiteral("&bakiye=") + Kodla(bakiye);
    // Already encoded: read strictly so that no escape is decoded or added again.
    return QUrl::fromEncoded(adres.toLatin1(), QUrl::StrictMode);
}

SanalPosSayfasi::SanalPosSayfasi(const SayfaYeri &yer)
    : Sayfa(yer), m(yer.baglam), m_sayfa(yer.sekme)
{
    auto *layout = new QVBoxLayout(m_sayfa);
    layout->setContentsMargins(0, 0, 0, 0);
#ifdef B2B_HAVE_WEBENGINE
    auto *tarayici = new QWebEngineView(m_sayfa);
    sitem = tarayici;
    // m_gomulu is set only in a build with the embedded browser; otherwise ssShow falls back to
    // the system browser.
    m_gomulu = [tarayici](const QUrl &adres) { tarayici->setUrl(adres); };
#else
    auto *satir = new QLabel(m_sayfa);
    satir->setAlignment(Qt::AlignCenter);
    satir->setWordWrap(true);
    sitem = satir;
#endif
    sitem->setObjectName(QStringLiteral("sitem"));
    layout->addWidget(sitem, 1);
}

QIcon SanalPosSayfasi::Resim() const
{
    return platform::pictures::Tab(8);
}

void SanalPosSayfasi::ssShow()
{
    QString bakiye;
    const int carino = m.sbilgi->CARINO();
    // Any failure, to open or in the call, leaves the text empty and is told below.
    SunucuCagrisi(*m.bagc)
        .Kopyada()
        .Kuralla(SunucuCagrisi::Kural::TamamenSessiz)
        .Calistir([&](TServerMethods1Client &proxy) { bakiye = proxy.CariDurumVer(carino); });
    // An empty balance, whatever its cause, is taken as a failure.
    if (bakiye.isEmpty()) {
        MesajGoster(QStringLiteral("Bağlantı Hatası \r\nLütfen Sonra Tekrar Deneyiniz !"), 1,
                    {platform::DialogButton::Ok}, platform::DialogButton::Ok);
        // Sends the user to the stock list tab, by its name, instead of leaving an empty page.
        emit Olaylar()->SekmeyeGit(QStringLiteral("sstoklistesi"));
        return;
    }
    const platform::Deployment &d = platform::Deployment::Current();
    const QUrl adres = OdemeAdresi(d.WebBase(d.firmWebHost), carino, m.sbilgi->CariAdi(), bakiye);
    if (m_gomulu) {
        m_gomulu(adres);
        return;
    }
    if (platform::CurrentShell().OpenUrl(adres)) {
        // The cast gives null when sitem is the embedded browser (when m_gomulu was cleared), and
        // the text is then skipped.
        if (auto *satir = qobject_cast<QLabel *>(sitem))
            satir->setText(QStringLiteral("Ödeme sayfası tarayıcınızda açıldı."));
        return;
    }
    MesajGoster(
        QStringLiteral(
            "Sisteminiz Güvenli Değil\r\nÖdeme Alamıyoruz !\r\nLütfen Windows'u güncelleyiniz"),
        0, {platform::DialogButton::Ok}, platform::DialogButton::Ok);
}
