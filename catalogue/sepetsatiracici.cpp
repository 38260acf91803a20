/*
 * Reads list and basket rows into plain structs, turns them into the StokAyrintisi the stock
 * detail dialog shows, and sends the confirmed quantity and price as a new or changed basket line.
 * SepetSatirAcici drives it: ListeCiftTik finds the focused item, makes sure the basket is loaded,
 * then opens the item's basket line (SepetSatiriAc) or a new one (YeniSatirAc). Both open a
 * Tstokayarinti through Sor, which runs it modally and deletes it, then call SatirEkle or
 * SatirGuncelle, which reload the basket through the Sepet callbacks. Errors inside the openers
 * reach HatasiGosterilerek.
 */
#include "sepetsatiracici.h"

#include "stokayarintiu.h"

#include "common/core/dataset.h"
#include "common/core/error.h"
#include "common/core/stream.h"
#include "common/records/baglantiu.h"
#include "platform/connection.h"
#include "platform/shell.h"
#include "server/proxy/proxim.h"
#include "session/common/hatagoster.h"
#include "session/common/sunucucagrisi.h"
#include "session/common/utils.h"

#include <QImage>
#include <QPointer>
#include <QScopeGuard>
#include <cmath>

namespace {

// Captions that replace the source-list ones whenever a row counts as campaign.
const QString kKampanyaliFiyat = QStringLiteral("Kampanyalı Fiyat:");
const QString kKampanyali = QStringLiteral("Kampanyalı ");

// These readers take a field of the dataset's current row by name.
QString Metin(const platform::DataSet &d, const char *alan)
{
    return d.FieldByName(QLatin1String(alan)).AsString();
}

double Sayi(const platform::DataSet &d, const char *alan)
{
    return d.FieldByName(QLatin1String(alan)).AsFloat();
}

int Tamsayi(const platform::DataSet &d, const char *alan)
{
    return d.FieldByName(QLatin1String(alan)).AsInteger();
}

// The VAT rate goes to the server as a whole number.
double TamKdv(double kdv)
{
    // Rounded to the nearest whole, halves away from zero: 17.5 becomes 18.
    return double(std::llround(kdv));
}

bool FiyatDegisebilir(int musteriTipi)
{
    // Only customer types 1 and 2 may change the unit price.
    return musteriTipi == 1 || musteriTipi == 2;
}

QString HataSinifi(const platform::Error &e)
{
    // Names the error by the first class that matches, in this order, for the message box text;
    // any other platform::Error shows as plain Error.
    if (dynamic_cast<const platform::ConnectionError *>(&e))
        return QStringLiteral("ConnectionError");
    if (dynamic_cast<const platform::ServerError *>(&e))
        return QStringLiteral("ServerError");
    if (dynamic_cast<const platform::ConversionError *>(&e))
        return QStringLiteral("ConversionError");
    if (dynamic_cast<const platform::ProtocolError *>(&e))
        return QStringLiteral("ProtocolError");
    return QStringLiteral("Error");
}

struct Onay
{
    // The quantity and unit price read from the dialog after OK.
    int miktar = 0;
    double fiyat = 0;
};

// Shows a filled dialog modally and frees it; the quantity and unit price after OK. A quantity
// that is not a number raises the conversion error.
std::optional<Onay> Sor(Tstokayarinti *created)
{
    // QPointer turns null if the dialog is destroyed during exec; the guard then deletes a null
    // pointer, which does nothing.
    QPointer<Tstokayarinti> dialog(created);
    const auto free = qScopeGuard([&] { delete dialog.data(); });
    // A dialog destroyed meanwhile gives nothing rather than being read.
    if (dialog->exec() != QDialog::Accepted || !dialog)
        return std::nullopt;
    // Miktar may throw ConversionError; the scope guard still frees the dialog.
    return Onay{dialog->Miktar(), dialog->BirimFiyat()};
}

} // namespace

ListeSatiri ListeSatiri::Oku(const platform::DataSet &liste)
{
    ListeSatiri s;
    // K is read too; YeniSatirAyrintisi treats any K above zero as a campaign row.
    s.stokno = Tamsayi(liste, "STOK_STOKNO");
    s.barkod = Metin(liste, "BARKOD");
    s.adi = Metin(liste, "ADI");
    s.marka = Metin(liste, "MARKA");
    s.finishkod = Metin(liste, "FINISHKOD");
    s.model = Metin(liste, "MODEL");
    s.kdv = Sayi(liste, "KDV");
    s.fiyat = Sayi(liste, "FIYAT");
    // IND1..IND4 become ind[0..3]; the server calls send ind[0] apart from the other three.
    s.ind = {Sayi(liste, "IND1"), Sayi(liste, "IND2"), Sayi(liste, "IND3"), Sayi(liste, "IND4")};
    s.indirimyazi = Metin(liste, "INDIRIMYAZI");
    s.k = Tamsayi(liste, "K");
    return s;
}

SepetSatiri SepetSatiri::Oku(const platform::DataSet &sepet)
{
    SepetSatiri s;
    s.sirano = Tamsayi(sepet, "SIRANO");
    s.stokno = Tamsayi(sepet, "STOKNO");
    s.barkod = Metin(sepet, "BARKOD");
    s.stokadi = Metin(sepet, "STOKADI");
    s.marka = Metin(sepet, "MARKA");
    s.finishkod = Metin(sepet, "FINISHKOD");
    s.model = Metin(sepet, "MODEL");
    s.kdv = Sayi(sepet, "KDV");
    s.birimfiyat = Sayi(sepet, "BIRIMFIYAT");
    // MIKTAR is kept as a float; it is rounded to an int only for the dialog.
    s.miktar = Sayi(sepet, "MIKTAR");
    s.ind = {Sayi(sepet, "INDIRIMORANI1"), Sayi(sepet, "INDIRIMORANI2"),
             Sayi(sepet, "INDIRIMORANI3"), Sayi(sepet, "INDIRIMORANI4")};
    s.indirimyazi = Metin(sepet, "INDIRIMYAZI");
    return s;
}

StokAyrintisi YeniSatirAyrintisi(KaynakListe kaynak, const ListeSatiri &satir, int musteriTipi)
{
    StokAyrintisi a;
    a.barkod = satir.barkod;
    a.adi = satir.adi;
    a.marka = satir.marka;
    a.finishkod = satir.finishkod;
    a.model = satir.model;
    a.kdvoran = satir.kdv;
    a.birimfiyat = satir.fiyat;
    a.ind = satir.ind;

    // A row counts as campaign when it comes from the campaign list or has K above zero, e.g. a
    // stock list row with K = 1.
    const bool kampanyali = kaynak == KaynakListe::Kampanyali || satir.k > 0;
    // Only the stock list passes its stokno into the dialog, so only there does the dialog fetch
    // the picture itself. The Yeniler caption has two spaces before % and one after; Kampanyali
    // sets none, since the campaign caption below always applies to it.
    switch (kaynak) {
    case KaynakListe::Stok:
        a.stokno = satir.stokno;
        a.indirimBasligi = QStringLiteral("İndirim: %") + satir.indirimyazi;
        break;
    case KaynakListe::Yeniler:
        a.indirimBasligi = QStringLiteral("İndirim:  % ") + satir.indirimyazi;
        break;
    case KaynakListe::Kampanyali:
        break;
    }
    // Overrides the price and discount captions chosen above.
    if (kampanyali) {
        a.fiyatBasligi = kKampanyaliFiyat;
        a.indirimBasligi = kKampanyali + satir.indirimyazi;
    }
    // A type 1 user may edit the price of a stock list or Yeniler row, never of a Kampanyali row.
    a.fiyatDegisir = kaynak != KaynakListe::Kampanyali && FiyatDegisebilir(musteriTipi);
    return a;
}

StokAyrintisi SepetSatiriAyrintisi(const SepetSatiri &satir, int musteriTipi)
{
    StokAyrintisi a;
    a.barkod = satir.barkod;
    a.adi = satir.stokadi;
    a.marka = satir.marka;
    a.finishkod = satir.finishkod;
    a.model = satir.model;
    a.kdvoran = satir.kdv;
    a.stokno = satir.stokno;
    a.ind = satir.ind;
    // Basket lines take the stock-list style caption and carry their stokno, so the dialog fetches
    // their picture itself.
    a.indirimBasligi = QStringLiteral("İndirim: %") + satir.indirimyazi;
    a.fiyatDegisir = FiyatDegisebilir(musteriTipi);
    a.birimfiyat = satir.birimfiyat;
    // A MIKTAR of 2.5 becomes 3 in the integer quantity box.
    a.adet = int(std::llround(satir.miktar));
    return a;
}

std::optional<int> OdakStokno(const platform::DataSet &liste, int satir)
{
    // The grid's -1 or any row past the end gives nothing.
    if (satir < 0 || satir >= liste.RecordCount())
        return std::nullopt;
    return int(liste.FieldByName(QStringLiteral("STOK_STOKNO")).IntAt(satir));
}

std::optional<int> SepettekiSatir(platform::DataSet *sepet, int stokno)
{
    // On success the basket's current record is the item's line, so SIRANO is read from it.
    if (!sepet || !sepet->Active() || !sepet->Locate(QStringLiteral("STOKNO"), stokno))
        return std::nullopt;
    return sepet->FieldByName(QStringLiteral("SIRANO")).AsInteger();
}

std::optional<QPixmap> ResimYukle(int stokno, platform::Connection &bagc)
{
    std::optional<QPixmap> resim;
    try {
        SunucuCagrisi(bagc)
            .Kuralla(SunucuCagrisi::Kural::Yukari)
            .Calistir([&](TServerMethods1Client &proxy) {
                qint64 boy = 0;
                platform::MemoryStream *akis = proxy.ResimVer5(stokno, boy);
                // No size announced or no stream: no picture and no message.
                if (boy == 0 || !akis)
                    return;
                // Reads from the start of the stream.
                akis->Seek(0);
                const QByteArray bytes = platform::ReadAllInPieces(*akis);
                // A short body is dropped silently, while a full-length one that does not decode
                // as JPEG raises and is shown below.
                if (bytes.size() != boy)
                    return; // a picture cut short is not shown
                QImage image;
                if (!image.loadFromData(bytes, "JPEG"))
                    throw platform::ConversionError(QStringLiteral("JPEG resmi okunamadı"));
                resim = QPixmap::fromImage(image);
            });
    } catch (const platform::Error &e) {
        // Any platform::Error of the call, the decode failure included, is reported here, and
        // `resim` stays empty since it is only set last.
        platform::MessageRequest kutu;
        kutu.text = HataSinifi(e) + QStringLiteral(": ") + e.Message();
        kutu.kind = -1; // the plain box: no kind of its own
        kutu.buttons = {platform::DialogButton::Ok};
        kutu.focused = platform::DialogButton::Ok;
        platform::CurrentShell().ShowMessage(kutu);
    }
    return resim;
}

SepetSatirAcici::SepetSatirAcici(const SayfaBaglami &baglam, Sepet sepet)
    : m_baglam(baglam), m_sepet(std::move(sepet))
{
    // Both pointers are dereferenced without checks by the methods below.
    Q_ASSERT(m_baglam.sbilgi && m_baglam.bagc);
}

int SepetSatirAcici::MusteriTipi() const
{
    return m_baglam.sbilgi->MusteriTipi();
}

void SepetSatirAcici::ListeCiftTik(KaynakListe kaynak, platform::DataSet &liste,
                                   std::optional<int> odakStokno)
{
    // No focused row: nothing opens and no error is shown.
    if (!odakStokno)
        return;
    HatasiGosterilerek([&] {
        // Makes the item the list's current row, which YeniSatirAc reads; an item no longer in the
        // list opens nothing.
        if (!liste.Locate(QStringLiteral("STOK_STOKNO"), *odakStokno))
            return;
        platform::DataSet *sepet = m_sepet.sepet ? m_sepet.sepet() : nullptr;
        // The basket is loaded at most once here, then asked for again through the getter instead
        // of reusing the old pointer.
        if ((!sepet || !sepet->Active()) && m_sepet.SepetYukle) {
            m_sepet.SepetYukle();
            sepet = m_sepet.sepet ? m_sepet.sepet() : nullptr;
        }
        // A basket without the item, or still not open, falls through to a new line.
        if (const std::optional<int> sirano = SepettekiSatir(sepet, *odakStokno))
            SepetSatiriAc(*sirano);
        else
            YeniSatirAc(kaynak, liste);
    });
}

void SepetSatirAcici::YeniSatirAc(KaynakListe kaynak, const platform::DataSet &liste)
{
    HatasiGosterilerek([&] {
        const ListeSatiri satir = ListeSatiri::Oku(liste);
        auto *dialog =
            new Tstokayarinti(m_baglam.pencere, YeniSatirAyrintisi(kaynak, satir, MusteriTipi()));
        // Yeniler and Kampanyali rows give the dialog no stokno, so their picture is fetched here
        // before it shows; on failure the logo stays.
        if (kaynak != KaynakListe::Stok)
            if (const std::optional<QPixmap> resim = ResimYukle(satir.stokno, *m_baglam.bagc))
                dialog->ResimKoy(*resim);
        // Nothing is sent on Vazgeç or when the dialog closes without OK.
        if (const std::optional<Onay> onay = Sor(dialog))
            SatirEkle(satir, onay->miktar, onay->fiyat);
    });
}

void SepetSatirAcici::SepetSatiriAc(int sirano)
{
    HatasiGosterilerek([&] {
        platform::DataSet *sepet = m_sepet.sepet ? m_sepet.sepet() : nullptr;
        // Locating by SIRANO makes that line current for SepetSatiri::Oku; a line gone from the
        // basket opens nothing.
        if (!sepet || !sepet->Active() || !sepet->Locate(QStringLiteral("SIRANO"), sirano))
            return;
        const SepetSatiri satir = SepetSatiri::Oku(*sepet);
        auto *dialog =
            new Tstokayarinti(m_baglam.pencere, SepetSatiriAyrintisi(satir, MusteriTipi()));
        const std::optional<Onay> onay = Sor(dialog);
        if (!onay)
            return;
        // The basket is reloaded whatever the server answered, once something was sent.
        if (SatirGuncelle(satir, onay->miktar, onay->fiyat) && m_sepet.SepetYukle)
            m_sepet.SepetYukle();
    });
}

bool SepetSatirAcici::SatirEkle(const ListeSatiri &satir, double miktar, double fiyat)
{
    const TSonucBilgisi &sbilgi = *m_baglam.sbilgi;
    // Stays 0 if the lambda never ran, which reads as failure below.
    int sonuc = 0;
    // An error of the call goes on to the opener's default error display.
    if (!SunucuCagrisi(*m_baglam.bagc)
             .Kuralla(SunucuCagrisi::Kural::Yukari)
             .Calistir([&](TServerMethods1Client &proxy) {
                 sonuc = proxy.SepetEkle2(Kopya(sbilgi), sbilgi.CARINO(), satir.stokno,
                                          satir.barkod, satir.adi, miktar, TamKdv(satir.kdv), fiyat,
                                          satir.ind[0], sbilgi.Sirano(), satir.k, satir.ind[1],
                                          satir.ind[2], satir.ind[3]);
             }))
        return false;
    // Only an answer of exactly 1 means the line was added.
    if (sonuc != 1)
        return false;
    if (m_sepet.SepetYukle)
        m_sepet.SepetYukle();
    return true;
}

std::optional<int> SepetSatirAcici::SatirGuncelle(const SepetSatiri &satir, double miktar,
                                                  double fiyat)
{
    const TSonucBilgisi &sbilgi = *m_baglam.sbilgi;
    // Left empty when the lambda did not run, which SepetSatiriAc reads as nothing sent.
    std::optional<int> sonuc;
    SunucuCagrisi(*m_baglam.bagc)
        .Kuralla(SunucuCagrisi::Kural::Yukari)
        .Calistir([&](TServerMethods1Client &proxy) {
            // The line is named by its number; its rates go back as they came.
            sonuc = proxy.SepetGuncelle2(Kopya(sbilgi), sbilgi.CARINO(), 0, satir.barkod,
                                         satir.stokadi, miktar, TamKdv(satir.kdv), fiyat,
                                         satir.ind[0], sbilgi.Sirano(), satir.sirano, satir.ind[1],
                                         satir.ind[2], satir.ind[3]);
        });
    return sonuc;
}
