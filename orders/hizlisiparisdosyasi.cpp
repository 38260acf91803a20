/*
 * Turns a chosen file into a Tablo of cell rows. DosyaOku checks the file and reads an .xlsx sheet
 * by its extension; otherwise it reads the bytes, decodes them with MetinCoz and splits them with
 * CsvOku. CsvOku takes its separator from Ayirici, then walks the text character by character,
 * switching between quoted and unquoted fields. Both paths keep a blank row as an empty list, so a
 * row's index plus one is its line number. Both count the filled rows and raise platform::Error
 * past kEnCokSatir.
 */
#include "hizlisiparisdosyasi.h"

#include "common/core/error.h"
#include "platform/xlsx/xlsxreader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

namespace hizlisiparis {
namespace {

// Windows-1254 from 0x80 to 0x9F; 0xFFFD where the code page has no character. From 0xA0 it is
// Latin-1 except the six Turkish letters below.
constexpr char16_t kCp1254Alt[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0xFFFD, 0x0178};

// Bytes below 0x80 pass through and 0x80 to 0x9F go through the table. Any higher byte is its own
// Latin-1 code point, except the six in the switch.
char16_t Cp1254(unsigned char b)
{
    if (b < 0x80)
        return b;
    if (b < 0xA0)
        return kCp1254Alt[b - 0x80];
    switch (b) {
    case 0xD0:
        return u'Ğ';
    case 0xDD:
        return u'İ';
    case 0xDE:
        return u'Ş';
    case 0xF0:
        return u'ğ';
    case 0xFD:
        return u'ı';
    case 0xFE:
        return u'ş';
    default:
        return b;
    }
}

// Counts each candidate outside quotes on the first line with a non-blank character. Blank lines
// before it are passed over, since a line break ends the scan only after something was seen. A
// quote toggles the state, so a break inside quotes does not end the line. Example: a;b;c,d has
// two semicolons and one comma, so ';' is chosen.
QChar Ayirici(const QString &metin)
{
    int sayilar[3] = {0, 0, 0};
    const QChar adaylar[3] = {QLatin1Char(';'), QLatin1Char(','), QLatin1Char('\t')};
    bool tirnakta = false, dolu = false;
    // The first line that holds anything decides.
    for (const QChar c : metin) {
        if (c == u'"')
            tirnakta = !tirnakta;
        else if (!tirnakta && (c == u'\n' || c == u'\r') && dolu)
            break;
        dolu = dolu || !c.isSpace();
        if (c == u'\n' || c == u'\r')
            continue;
        else if (!tirnakta)
            for (int i = 0; i < 3; ++i)
                sayilar[i] += c == adaylar[i] ? 1 : 0;
    }
    // Only a strictly larger count replaces the comma, so a tie keeps it: a;b,c gives ','.
    int en = 1; // a comma when the line has none of them
    for (int i = 0; i < 3; ++i)
        if (sayilar[i] > sayilar[en])
            en = i;
    return adaylar[en];
}

void SinirKontrol(const Tablo &tablo, int dolu)
{
    if (dolu > kEnCokSatir)
        throw platform::Error(QStringLiteral("Bir kerede en çok %1 satır işlenebilir; bu dosyada "
                                             "daha fazlası var. Dosyayı bölerek deneyiniz.")
                                  .arg(kEnCokSatir));
    Q_UNUSED(tablo);
}

bool BosSatir(const QStringList &satir)
{
    for (const QString &h : satir)
        if (!h.trimmed().isEmpty())
            return false;
    return true;
}

} // namespace

QString MetinCoz(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString metin = utf8(bytes);
    if (!utf8.hasError())
        return metin.startsWith(QChar(0xFEFF)) ? metin.mid(1) : metin;
    // The fallback maps each byte to exactly one character, so the text is as long as the byte
    // array. No byte-order mark is stripped on this path.
    QString cevrilen(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        cevrilen[i] = QChar(Cp1254(static_cast<unsigned char>(bytes[i])));
    return cevrilen;
}

Tablo CsvOku(const QString &metin)
{
    const QChar ayirici = Ayirici(metin);
    Tablo tablo;
    QStringList satir;
    QString alan;
    bool tirnakta = false, alanVar = false;
    int dolu = 0;
    const auto satirBitti = [&] {
        satir << alan;
        alan.clear();
        alanVar = false;
        // An empty row stays, so rows keep the file's line numbers.
        dolu += BosSatir(satir) ? 0 : 1;
        tablo.push_back(BosSatir(satir) ? QStringList() : satir);
        satir.clear();
    };
    // Reading stops as soon as dolu passes kEnCokSatir, so a huge list is not parsed to its end;
    // SinirKontrol then refuses it.
    for (qsizetype i = 0; i < metin.size() && dolu <= kEnCokSatir; ++i) {
        const QChar c = metin[i];
        if (tirnakta) {
            if (c == u'"') {
                // Inside quotes, a doubled quote is one literal quote and a single quote closes
                // the field. Characters after it, up to the separator, are appended unquoted.
                if (i + 1 < metin.size() && metin[i + 1] == u'"') {
                    alan += c;
                    ++i;
                } else {
                    tirnakta = false;
                }
            } else {
                alan += c;
            }
        } else if (c == u'"' && alan.trimmed().isEmpty()) {
            alan.clear();
            tirnakta = true;
            alanVar = true;
        } else if (c == ayirici) {
            satir << alan;
            alan.clear();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < metin.size() && metin[i + 1] == u'\n')
                ++i;
            satirBitti();
        } else {
            alan += c;
            alanVar = true;
        }
    }
    // A last line with no break after it is closed here, unless nothing was read for it.
    if (alanVar || !alan.isEmpty() || !satir.isEmpty())
        satirBitti();
    SinirKontrol(tablo, dolu);
    return tablo;
}

Tablo DosyaOku(const QString &yol)
{
    const QFileInfo bilgi(yol);
    if (!bilgi.exists())
        throw platform::Error(QStringLiteral("%1 bulunamadı.").arg(yol));
    if (bilgi.size() == 0)
        throw platform::Error(QStringLiteral("%1 boş bir dosya.").arg(bilgi.fileName()));
    if (bilgi.suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0) {
        // One row more than the limit is read, so a sheet longer than kEnCokSatir can be told
        // apart and refused.
        Tablo tablo = platform::ReadFirstSheet(yol, kEnCokSatir + 1);
        int dolu = 0;
        for (QStringList &satir : tablo) {
            if (BosSatir(satir))
                satir.clear();
            else
                ++dolu;
        }
        SinirKontrol(tablo, dolu);
        if (dolu == 0)
            throw platform::Error(
                QStringLiteral("%1 dosyasının ilk sayfası boş.").arg(bilgi.fileName()));
        return tablo;
    }
    // A list of codes is small; a huge file is no list.
    if (bilgi.size() > 16 * 1024 * 1024)
        throw platform::Error(
            QStringLiteral("%1 bir kod listesi için çok büyük.").arg(bilgi.fileName()));
    QFile dosya(yol);
    if (!dosya.open(QIODevice::ReadOnly))
        throw platform::Error(QStringLiteral("%1 açılamadı: %2").arg(yol, dosya.errorString()));
    const QByteArray bytes = dosya.readAll();
    // These bytes start a ZIP archive, which an .xlsx workbook is. Such a file with another
    // extension is refused rather than parsed as text.
    if (bytes.startsWith("PK\x03\x04"))
        throw platform::Error(
            QStringLiteral("%1 bir CSV dosyası değil (bir Excel dosyası olabilir; "
                           "adı .xlsx ile bitmeli).")
                .arg(bilgi.fileName()));
    Tablo tablo = CsvOku(MetinCoz(bytes));
    // all_of is also true for an empty table, so a file of blank lines only is refused here too.
    if (std::all_of(tablo.begin(), tablo.end(), [](const QStringList &s) { return s.isEmpty(); }))
        throw platform::Error(QStringLiteral("%1 dosyasında satır yok.").arg(bilgi.fileName()));
    return tablo;
}

} // namespace hizlisiparis
