/*
 * Reads pasted text or a table into lines of a code and a quantity. YapistirilanMetin splits text
 * into rows of cells, and SutunlariBul picks the code and quantity columns from a header or from
 * the data. Satirlar then reads each filled row into a GirdiSatiri: MiktarOku checks the quantity
 * and SutunAdi names columns in messages. Header cells are compared as server::MatchKey keys
 * against the word sets.
 */
#include "hizlisiparisgirdisi.h"

#include "common/core/error.h"
#include "common/contract/extensionmethods.h"

#include <QRegularExpression>
#include <QSet>

namespace hizlisiparis {
namespace {

const QRegularExpression &TamSayi()
{
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return re;
}

// A number a user may have meant as a quantity: 3, 12,5 or 1.000.
const QRegularExpression &SayiGibi()
{
    static const QRegularExpression re(QStringLiteral("^[0-9]+([.,][0-9]+)*$"));
    return re;
}

// Header words by their match key.
const QSet<QString> &KodBasliklari()
{
    static const QSet<QString> words = {
        QStringLiteral("KOD"),        QStringLiteral("KODU"),      QStringLiteral("STOKKODU"),
        QStringLiteral("STOKKOD"),    QStringLiteral("URUNKODU"),  QStringLiteral("PARCANO"),
        QStringLiteral("PARCAKODU"),  QStringLiteral("BARKOD"),    QStringLiteral("OEM"),
        QStringLiteral("OEMNO"),      QStringLiteral("CODE"),      QStringLiteral("PARTNO"),
        QStringLiteral("PARTNUMBER"), QStringLiteral("FINISHKOD"), QStringLiteral("MALZEMEKODU")};
    return words;
}

const QSet<QString> &MiktarBasliklari()
{
    static const QSet<QString> words = {QStringLiteral("MIKTAR"),      QStringLiteral("MIKTARI"),
                                        QStringLiteral("ADET"),        QStringLiteral("ADEDI"),
                                        QStringLiteral("QTY"),         QStringLiteral("QUANTITY"),
                                        QStringLiteral("SIPARISADEDI")};
    return words;
}

QString Anahtar(const QString &hucre)
{
    return server::MatchKey(hucre.trimmed());
}

// A row counts as a header when any one of its cells, as a key, is a code word or a quantity word.
bool BaslikSatiri(const QStringList &satir)
{
    for (const QString &hucre : satir) {
        const QString a = Anahtar(hucre);
        if (KodBasliklari().contains(a) || MiktarBasliklari().contains(a))
            return true;
    }
    return false;
}

QString SondakiBosluklarsiz(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}

// Tab splits first, then ';'. Otherwise the last blank-separated word is the quantity when
// SayiGibi accepts it, or else the line splits at its last comma when something comes before it.
// Examples: "AB 12 3" gives AB 12 and 3; "AB-1,3" gives AB-1 and 3; "AB 12,5" gives AB and 12,5,
// which MiktarOku refuses as a decimal.
QStringList Hucreler(const QString &satir)
{
    QStringList hucreler;
    if (satir.contains(QLatin1Char('\t')))
        hucreler = satir.split(QLatin1Char('\t'));
    else if (satir.contains(QLatin1Char(';')))
        hucreler = satir.split(QLatin1Char(';'));
    else {
        const QString t = satir.trimmed();
        const qsizetype bosluk = t.lastIndexOf(QRegularExpression(QStringLiteral("\\s")));
        const qsizetype virgul = t.lastIndexOf(QLatin1Char(','));
        if (bosluk > 0 && SayiGibi().match(t.mid(bosluk + 1)).hasMatch())
            hucreler = {t.left(bosluk), t.mid(bosluk + 1)};
        else if (virgul > 0 && !t.left(virgul).trimmed().isEmpty())
            hucreler = {t.left(virgul), t.mid(virgul + 1)};
        else
            hucreler = {t};
    }
    for (QString &h : hucreler)
        h = h.trimmed();
    return hucreler;
}

} // namespace

// Base 26 without a zero digit. For 26, n=27 gives A and n becomes 1, which gives A again, so AA;
// 0 gives A and 25 gives Z.
QString SutunAdi(int sutun)
{
    QString ad;
    for (int n = sutun + 1; n > 0; n = (n - 1) / 26)
        ad.prepend(QChar(u'A' + (n - 1) % 26));
    return ad;
}

Miktar MiktarOku(const QString &hucre)
{
    const QString t = hucre.trimmed();
    if (t.isEmpty())
        return {};
    // toLongLong fails on digits too many for a long long. That cell then gets the range message,
    // as 0 or 20000 do.
    if (TamSayi().match(t).hasMatch()) {
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        if (ok && n >= kEnAzMiktar && n <= kEnCokMiktar)
            return {int(n), {}};
        return {0, QStringLiteral("Miktar %1 ile %2 arasında olmalı: %3")
                       .arg(kEnAzMiktar)
                       .arg(kEnCokMiktar)
                       .arg(t)};
    }
    // A number with separators, such as 12,5 or 1.000, is refused as a decimal rather than read as
    // a thousand.
    if (SayiGibi().match(t).hasMatch())
        return {0, QStringLiteral("Adet tam sayı olmalı, ondalıklı olamaz: %1").arg(t)};
    return {0, QStringLiteral("Miktar bir sayı değil: %1").arg(t.left(40))};
}

Tablo YapistirilanMetin(const QString &metin)
{
    Tablo tablo;
    const QStringList satirlar = metin.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    int dolu = 0;
    for (const QString &ham : satirlar) {
        const QString satir = SondakiBosluklarsiz(ham);
        if (satir.trimmed().isEmpty()) {
            tablo.push_back({});
            continue;
        }
        if (++dolu > kEnCokSatir)
            break;
        tablo.push_back(Hucreler(satir));
    }
    // Reading stopped at the first filled line past the limit. The message counts every non-blank
    // line of the text, so the user sees the real size.
    if (dolu > kEnCokSatir) {
        int toplam = 0;
        for (const QString &ham : satirlar)
            toplam += ham.trimmed().isEmpty() ? 0 : 1;
        throw platform::Error(QStringLiteral("Bir kerede en çok %1 satır işlenebilir; bu listede "
                                             "%2 satır var. Listeyi bölerek deneyiniz.")
                                  .arg(kEnCokSatir)
                                  .arg(toplam));
    }
    return tablo;
}

Sutunlar SutunlariBul(const Tablo &tablo)
{
    Sutunlar s;
    // The first row holding anything is the header candidate. A table of empty rows returns the
    // defaults, with baslikSatiri equal to its size.
    while (s.baslikSatiri < tablo.size() && tablo[s.baslikSatiri].isEmpty())
        ++s.baslikSatiri;
    if (s.baslikSatiri == tablo.size())
        return s;
    if (BaslikSatiri(tablo[s.baslikSatiri])) {
        s.baslik = true;
        s.kod = -1;
        s.miktar = -1;
        const QStringList &baslik = tablo[s.baslikSatiri];
        for (int i = 0; i < baslik.size(); ++i) {
            const QString a = Anahtar(baslik[i]);
            if (s.kod < 0 && KodBasliklari().contains(a))
                s.kod = i;
            else if (s.miktar < 0 && MiktarBasliklari().contains(a))
                s.miktar = i;
        }
        // A header naming no code column puts the code in A, or in B when A holds the quantity. A
        // header with no quantity word leaves miktar at -1, so every line gets 1.
        if (s.kod < 0)
            s.kod = s.miktar == 0 ? 1 : 0;
        return s;
    }
    qsizetype genislik = 0;
    for (const QStringList &satir : tablo)
        genislik = std::max(genislik, satir.size());
    // Without a header, the quantity defaults to B when any row is wider than one cell. Then the
    // first column from B on whose filled cells are all whole numbers wins: rows ABC;Ön;5 and
    // XY;Arka;2 choose C, since B holds text.
    s.miktar = genislik > 1 ? 1 : -1;
    for (int sutun = 1; sutun < genislik; ++sutun) {
        bool hepsiSayi = true, dolu = false;
        for (const QStringList &satir : tablo) {
            const QString h = sutun < satir.size() ? satir[sutun].trimmed() : QString();
            if (h.isEmpty())
                continue;
            dolu = true;
            hepsiSayi = hepsiSayi && TamSayi().match(h).hasMatch();
        }
        if (dolu && hepsiSayi) {
            s.miktar = sutun;
            break;
        }
    }
    return s;
}

std::vector<GirdiSatiri> Satirlar(const Tablo &tablo, const Sutunlar &sutunlar)
{
    std::vector<GirdiSatiri> satirlar;
    // Rows start after the header. no is the row index plus one, which matches the file's line
    // because blank rows were kept.
    for (size_t i = sutunlar.baslik ? sutunlar.baslikSatiri + 1 : 0; i < tablo.size(); ++i) {
        const QStringList &hucreler = tablo[i];
        const auto hucre = [&](int sutun) {
            return sutun >= 0 && sutun < hucreler.size() ? hucreler[sutun].trimmed() : QString();
        };
        GirdiSatiri s;
        s.no = int(i) + 1;
        s.kod = hucre(sutunlar.kod);
        QStringList dolu;
        for (const QString &h : hucreler) {
            if (!h.trimmed().isEmpty())
                dolu << h.trimmed();
        }
        if (dolu.isEmpty())
            continue;
        s.yazilan = dolu.join(QLatin1String("  "));
        const Miktar m = MiktarOku(hucre(sutunlar.miktar));
        s.miktar = m.deger;
        s.hata = m.hata;
        // A missing code is reported only when the quantity was fine. Otherwise the quantity's
        // reason is kept and, when a quantity column exists, named with its letter. With no
        // quantity column, MiktarOku sees an empty cell, so the quantity is 1.
        if (s.kod.isEmpty() && s.hata.isEmpty())
            s.hata = QStringLiteral("%1 sütununda kod yok").arg(SutunAdi(sutunlar.kod));
        else if (!m.hata.isEmpty() && sutunlar.miktar >= 0)
            s.hata = QStringLiteral("%1 (%2 sütunu)").arg(m.hata, SutunAdi(sutunlar.miktar));
        satirlar.push_back(std::move(s));
    }
    return satirlar;
}

} // namespace hizlisiparis
