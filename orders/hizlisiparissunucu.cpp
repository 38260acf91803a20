/*
 * Runs the server side of a quick order: matching typed codes to stock items, and adding the
 * chosen lines to the basket. Eslestir and Ekle each try a batch extension method through
 * UzantiCagir (StokEslestir, SepetEkleToplu) first. A null reply clears m_toplu, and that call and
 * every later one use the proxy's per-code StokAraGetir or per-line SepetEkle2 instead. Progress
 * and cancellation go through the shared Ilerleme, whose counters each run resets at its start.
 * Every server call gets Kopya of the session record.
 */
#include "hizlisiparissunucu.h"

#include "platform/connection.h"
#include "common/core/dataset.h"
#include "common/core/marshal.h"
#include "common/core/wirereply.h"
#include "common/contract/extensionmethods.h"
#include "server/proxy/proxim.h"
#include "common/records/baglantiu.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace hizlisiparis {
namespace {

// The read timeout for each extension POST: 120000 ms, two minutes.
constexpr int kOkumaSuresiMs = 120000;

// The VAT rate goes to the server as a whole number, as the stock detail dialog sends it.
double TamKdv(double kdv)
{
    // llround rounds halves away from zero, so 18.0 stays 18 and 7.5 is sent as 8.
    return double(std::llround(kdv));
}

// Decides which spelling of a key the per-key search sends.
bool RakamVar(const QString &s)
{
    for (const QChar c : s) {
        if (c.isDigit())
            return true;
    }
    return false;
}

} // namespace

std::unique_ptr<platform::DataSet> UzantiCagir(platform::Connection &baglanti, const char *metot,
                                               const QByteArray &parametreler)
{
    // The parameters arrive already serialized and comma-separated, and are wrapped in one array.
    // For example, `["a"],{...}` becomes `{"_parameters":[["a"],{...}]}`.
    const QByteArray govde = "{\"_parameters\":[" + parametreler + "]}";
    QByteArray cevap;
    const int durum = baglanti.Post(platform::MethodPath(QString::fromLatin1(metot)), govde, cevap,
                                    kOkumaSuresiMs);
    // Both codes mean the method is not there; null lets the caller fall back instead of failing.
    if (durum == 404 || durum == 501)
        return nullptr;
    if (durum != 200) {
        // Uses the JSON reply's "error" text, or "HTTP 500" and the like when the body has none or
        // is not JSON.
        const QString metin =
            QJsonDocument::fromJson(cevap).object().value(QStringLiteral("error")).toString();
        throw platform::ServerError(metin.isEmpty() ? QStringLiteral("HTTP %1").arg(durum) : metin);
    }
    platform::WireReply yanit(cevap);
    // Exactly one value must come back; its table is returned.
    if (yanit.Count() != 1)
        throw platform::ProtocolError(QStringLiteral("%1 answered %2 values, expected 1")
                                          .arg(QLatin1String(metot))
                                          .arg(yanit.Count()));
    return yanit.Table(0);
}

SunucuIsi::SunucuIsi(platform::Connection &baglanti, TServerMethods1Client &proxy,
                     const TSonucBilgisi &bilgi, bool topluDene)
    : m_baglanti(baglanti), m_proxy(proxy), m_bilgi(bilgi), m_toplu(topluDene)
{
}

std::vector<std::vector<EslesenStok>> SunucuIsi::Eslestir(const QStringList &kodlar,
                                                          Ilerleme &ilerleme)
{
    // There is one slot per input code, so skipped codes keep an empty list at their own index.
    std::vector<std::vector<EslesenStok>> sonuc(size_t(kodlar.size()));
    // Each distinct key is asked once; the codes that share it share its answer.
    QStringList anahtarlar, ornekler;
    QHash<QString, QList<int>> yerler;
    for (int i = 0; i < kodlar.size(); ++i) {
        // Codes are trimmed before keying, and the same code typed twice shares one entry. The
        // length limit is checked on the untrimmed text, so surrounding spaces count toward
        // kEnUzunKod.
        const QString anahtar = server::MatchKey(kodlar[i].trimmed());
        if (anahtar.isEmpty() || kodlar[i].size() > kEnUzunKod)
            continue;
        auto it = yerler.find(anahtar);
        if (it == yerler.end()) {
            anahtarlar << anahtar;
            // ornekler keeps the first trimmed spelling of each key, index-aligned with
            // anahtarlar.
            ornekler << kodlar[i].trimmed();
            it = yerler.insert(anahtar, {});
        }
        it->append(i);
    }
    // toplam counts distinct keys, not input codes.
    ilerleme.toplam = int(anahtarlar.size());
    ilerleme.yapilan = 0;
    if (anahtarlar.isEmpty())
        return sonuc;

    if (m_toplu) {
        // The batch parameters are the JSON array of sample spellings, then the marshalled session
        // record.
        const QByteArray parametreler =
            QJsonDocument(QJsonArray::fromStringList(ornekler)).toJson(QJsonDocument::Compact) +
            ',' + platform::marshal::Writer().Text(*Kopya(m_bilgi));
        if (auto tablo = UzantiCagir(m_baglanti, "StokEslestir", parametreler)) {
            const platform::Field &sira = tablo->FieldByName(QStringLiteral("SIRA"));
            for (int r = 0; r < tablo->RecordCount(); ++r) {
                // SIRA is an index into anahtarlar; rows outside it are dropped. A key may get
                // several rows, each adding one candidate to every code that shares the key.
                const int i = int(sira.IntAt(r));
                if (i < 0 || i >= anahtarlar.size())
                    continue;
                const EslesenStok stok = EslesenStok::Oku(*tablo, r);
                for (int yer : yerler.value(anahtarlar[i]))
                    sonuc[size_t(yer)].push_back(stok);
            }
            // The batch is a single step, so progress jumps straight to full.
            ilerleme.yapilan = ilerleme.toplam.load();
            return sonuc;
        }
        // The server lacks StokEslestir, so this call continues key by key, and later calls skip
        // the batch attempt.
        m_toplu = false;
    }

    for (int i = 0; i < anahtarlar.size(); ++i) {
        // Cancellation is checked only between keys, so a search already under way finishes first.
        // Stopping raises instead of returning a partial result.
        if (ilerleme.iptal)
            throw Iptal();
        // A key with a digit meets the search's text without its separators; a key of letters
        // alone is searched as it was typed.
        const QString aranan = RakamVar(anahtarlar[i]) ? anahtarlar[i] : ornekler[i];
        const std::unique_ptr<platform::DataSet> liste =
            m_proxy.Devral(m_proxy.StokAraGetir(aranan, Kopya(m_bilgi)));
        std::vector<EslesenStok> adaylar;
        // At most 20 candidates are kept per key. Search rows whose code, barcode, finish code and
        // OEMs do not match the key are skipped, and a null list gives none.
        for (int r = 0; liste && r < liste->RecordCount() && adaylar.size() < 20; ++r) {
            EslesenStok stok = EslesenStok::Oku(*liste, r);
            if (stok.Eslesir(anahtarlar[i]))
                adaylar.push_back(std::move(stok));
        }
        // Each code sharing the key gets its own copy of the list.
        for (int yer : yerler.value(anahtarlar[i]))
            sonuc[size_t(yer)] = adaylar;
        ++ilerleme.yapilan;
    }
    return sonuc;
}

// Sends the lines chosen by index as [stokno, miktar, fiyat] triples, after the session record,
// CARINO and Sirano. Returns null when the server lacks SepetEkleToplu.
std::unique_ptr<platform::DataSet> SunucuIsi::TopluEkle(const std::vector<EklenecekSatir> &satirlar,
                                                        const std::vector<size_t> &hangileri)
{
    QJsonArray liste;
    for (size_t i : hangileri) {
        const EklenecekSatir &s = satirlar[i];
        liste.append(QJsonArray{s.stok.stokno, s.miktar, s.stok.fiyat});
    }
    const QByteArray parametreler = platform::marshal::Writer().Text(*Kopya(m_bilgi)) + ',' +
                                    QByteArray::number(m_bilgi.CARINO()) + ',' +
                                    QByteArray::number(m_bilgi.Sirano()) + ',' +
                                    QJsonDocument(liste).toJson(QJsonDocument::Compact);
    return UzantiCagir(m_baglanti, "SepetEkleToplu", parametreler);
}

SunucuIsi::Eklenen SunucuIsi::Ekle(const std::vector<EklenecekSatir> &satirlar, Ilerleme &ilerleme)
{
    Eklenen sonuc;
    // Every line starts unadded, with an empty reason.
    sonuc.eklendi.assign(satirlar.size(), 0);
    sonuc.hata = QStringList(qsizetype(satirlar.size()), QString());
    ilerleme.toplam = int(satirlar.size());
    ilerleme.yapilan = 0;
    if (satirlar.empty())
        return sonuc;

    if (m_toplu) {
        std::vector<size_t> hepsi(satirlar.size());
        for (size_t i = 0; i < hepsi.size(); ++i)
            hepsi[i] = i;
        if (auto tablo = TopluEkle(satirlar, hepsi)) {
            // All or none: the refused lines are told, and the others sent again without them.
            const platform::Field &hata = tablo->FieldByName(QStringLiteral("HATA"));
            std::vector<size_t> kalan;
            // Reply row r answers line r; rows past the line count are ignored.
            for (int r = 0; r < tablo->RecordCount() && r < int(satirlar.size()); ++r) {
                if (hata.StringAt(r).isEmpty())
                    kalan.push_back(size_t(r));
                else
                    sonuc.hata[r] = hata.StringAt(r);
            }
            // No row carried a HATA, so the first call added every line.
            if (kalan.size() == satirlar.size()) {
                std::fill(sonuc.eklendi.begin(), sonuc.eklendi.end(), 1);
            } else if (!kalan.empty() && !ilerleme.iptal) {
                // Only the clean lines are sent again, and row r of this reply maps back through
                // kalan[r]. If any of them is refused now, none is marked added.
                auto ikinci = TopluEkle(satirlar, kalan);
                const platform::Field &h2 = ikinci->FieldByName(QStringLiteral("HATA"));
                bool hepsiTamam = true;
                for (int r = 0; r < ikinci->RecordCount(); ++r) {
                    if (!h2.StringAt(r).isEmpty()) {
                        sonuc.hata[qsizetype(kalan[size_t(r)])] = h2.StringAt(r);
                        hepsiTamam = false;
                    }
                }
                if (hepsiTamam)
                    for (size_t i : kalan)
                        sonuc.eklendi[i] = 1;
            } else if (ilerleme.iptal) {
                // A stop before the second call sends nothing again; every line stays unadded and
                // the run is marked stopped.
                sonuc.iptal = true;
            }
            ilerleme.yapilan = ilerleme.toplam.load();
            return sonuc;
        }
        // SepetEkleToplu is unknown, so this call goes line by line, and later calls skip the
        // batch too.
        m_toplu = false;
    }

    for (size_t i = 0; i < satirlar.size(); ++i) {
        // Checked before each line; lines already sent stay added.
        if (ilerleme.iptal) {
            sonuc.iptal = true;
            break;
        }
        const EslesenStok &s = satirlar[i].stok;
        try {
            // As the stock detail dialog sends a new line.
            const int cevap =
                m_proxy.SepetEkle2(Kopya(m_bilgi), m_bilgi.CARINO(), s.stokno, s.barkod, s.adi,
                                   double(satirlar[i].miktar), TamKdv(s.kdv), s.fiyat, s.ind[0],
                                   m_bilgi.Sirano(), s.k, s.ind[1], s.ind[2], s.ind[3]);
            // 1 means the line was taken; any other number becomes the line's reason, with that
            // number in it.
            if (cevap == 1)
                sonuc.eklendi[i] = 1;
            else
                sonuc.hata[qsizetype(i)] =
                    QStringLiteral("Sunucu satırı almadı (sonuç %1)").arg(cevap);
        } catch (const platform::ServerError &e) {
            sonuc.hata[qsizetype(i)] = e.Message(); // the line's own refusal; go on
        } catch (const platform::Error &e) {
            sonuc.kesinti = e.Message(); // the connection is gone: the rest cannot be sent
            break;
        }
        // A refused line still counts as done; a break leaves yapilan short of toplam.
        ++ilerleme.yapilan;
    }
    return sonuc;
}

} // namespace hizlisiparis
