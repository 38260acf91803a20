/*
 * Pencerede is the only route from the loaders to the window. On the main thread it runs a change
 * in place; otherwise it blocks the worker with a queued call until the change has run. That is
 * why the lambdas can capture local results by reference. Each loader fetches first and then hands
 * its result over. The ticker keeps its text when its call returns false, the advert count is
 * zeroed before its call, and BalonYaz writes the tab captions once per counter row.
 */
#include "icerikyukleyici.h"

#include "unit1.h"

#include "common/core/dataset.h"
#include "common/core/numberformat.h"
#include "common/records/baglantiu.h"
#include "content/bannerlar.h"
#include "platform/connection.h"
#include "server/proxy/proxim.h"
#include "session/common/sayfakiti.h"
#include "session/common/sunucucagrisi.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

IcerikYukleyici::IcerikYukleyici(TForm1 &form, const platform::Connection &bagc,
                                 const TSonucBilgisi &sbilgi)
    : m_form(&form), m_bagc(std::make_unique<platform::Connection>(bagc)), m_bilgi(Kopya(sbilgi))
{
}

IcerikYukleyici::~IcerikYukleyici() = default;

void IcerikYukleyici::Pencerede(const std::function<void(TForm1 &)> &degisiklik) const
{
    const QPointer<TForm1> form = m_form;
    // Capturing by reference holds only because both the direct call and the blocking queued call
    // finish before Pencerede returns.
    const auto degistir = [&form, &degisiklik] {
        if (form)
            degisiklik(*form);
    };
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application, or when already on its thread, the change runs in place; a blocking
    // queued call from the main thread to itself would deadlock.
    if (!app || QThread::currentThread() == app->thread())
        degistir();
    else
        QMetaObject::invokeMethod(app, degistir, Qt::BlockingQueuedConnection);
}

void IcerikYukleyici::HepsiniYukle() const
{
    AnaBilgiAl();
    KayanYaziYenile();
    BannerREsimAl();
    BannerREsimAlUst();
    BannerREsimAlAlt();
    AcilisReklamAdetAl();
    BalonYaz();
}

void IcerikYukleyici::AnaBilgiAl() const
{
    Pencerede([](TForm1 &f) { f.AnaBilgiAl(); });
}

void IcerikYukleyici::KayanYaziYenile() const
{
    platform::Connection kopya(*m_bagc);
    QString text;
    const bool geldi =
        SunucuCagrisi(kopya)
            .Kuralla(SunucuCagrisi::Kural::Yukari)
            .Calistir([&](TServerMethods1Client &proxy) { text = proxy.KayanYaziGetir(); });
    // Only a call that returned true replaces the ticker; otherwise the old text stays.
    if (geldi)
        Pencerede([&text](TForm1 &f) { f.KayanYaziYenile(text); });
}

void IcerikYukleyici::BannerREsimAl() const
{
    const BannerSonucu sonuc = BannerIndir(*m_bagc, Banner::Baslik);
    Pencerede([&sonuc](TForm1 &f) { f.BannerGoster(Banner::Baslik, sonuc); });
}

void IcerikYukleyici::BannerREsimAlUst() const
{
    const BannerSonucu sonuc = BannerIndir(*m_bagc, Banner::Ust);
    Pencerede([&sonuc](TForm1 &f) { f.BannerGoster(Banner::Ust, sonuc); });
}

void IcerikYukleyici::BannerREsimAlAlt() const
{
    const BannerSonucu sonuc = BannerIndir(*m_bagc, Banner::Alt);
    Pencerede([&sonuc](TForm1 &f) { f.BannerGoster(Banner::Alt, sonuc); });
}

void IcerikYukleyici::AcilisReklamAdetAl() const
{
    // Zeroed before the call, so a failed call leaves no count from an earlier run.
    Pencerede([](TForm1 &f) { f.AcilisReklamAdediYaz(0); });
    platform::Connection kopya(*m_bagc);
    int adet = 0;
    const bool geldi =
        SunucuCagrisi(kopya)
            .Kuralla(SunucuCagrisi::Kural::Sessiz)
            .Calistir([&](TServerMethods1Client &proxy) { adet = proxy.AcilisReklamAdet(); });
    if (!geldi)
        return; // any error leaves the count at 0, which shows no advert
    Pencerede([adet](TForm1 &f) {
        f.AcilisReklamAdediYaz(adet);
        f.SekmeBasligiYaz(QStringLiteral("sTabSheetduyuru"),
                          sayfakiti::SayiliBaslik(adet, QStringLiteral("Duyurular")));
    });
}

QStringList IcerikYukleyici::BalonBasliklari(const platform::DataSet &balon, int row)
{
    // Columns 0 to 3 are read as whole counts and column 4 as a float, each written as
    // number=label; for example, a 3 in column 0 gives "3=Sepet".
    const auto sayi = [&](int column) { return balon.Fields(column).IntAt(row); };
    return {
        QString::number(sayi(0)) + QStringLiteral("=Sepet"),
        QString::number(sayi(1)) + QStringLiteral("=Yeni Stoklar"),
        QString::number(sayi(2)) + QStringLiteral("=Kampanyalı"),
        QString::number(sayi(3)) + QStringLiteral("=Duyurular"),
        platform::FormatGeneral(balon.Fields(4).FloatAt(row)) + QStringLiteral("=Bakiyeler"),
    };
}

void IcerikYukleyici::BalonYaz() const
{
    platform::Connection kopya(*m_bagc);
    std::unique_ptr<platform::DataSet> balon;
    SunucuCagrisi(kopya)
        .Kuralla(SunucuCagrisi::Kural::Yukari)
        .Calistir([&](TServerMethods1Client &proxy) {
            balon = proxy.Devral(proxy.BalonGetir(Kopya(*m_bilgi)));
        });
    // No answer, or fewer than five columns, leaves every caption unchanged, because
    // BalonBasliklari reads five columns by position.
    if (!balon || balon->FieldCount() < 5)
        return;
    // Every row overwrites the same five captions, so the last row's counts stay showing; an empty
    // result changes nothing.
    for (int row = 0; row < balon->RecordCount(); ++row) {
        const QStringList basliklar = BalonBasliklari(*balon, row);
        Pencerede([&basliklar](TForm1 &f) {
            const char *sayfalar[] = {"ssepet", "syeniler", "skampanyali", "sTabSheetduyuru",
                                      "sTabbakiyeler"};
            for (int i = 0; i < 5; ++i)
                f.SekmeBasligiYaz(QLatin1String(sayfalar[i]), basliklar[i]);
        });
    }
}
