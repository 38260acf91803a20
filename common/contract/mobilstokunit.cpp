/*
 * Holds the field-by-field Kopyala of the three transfer classes that offer it, and HexCoz, which
 * turns hexadecimal picture text into bytes. Each Kopyala is a plain assignment of fields onto an
 * existing object and touches no list or ownership. HexCoz walks the text two characters at a time
 * through HexDigit and reports the first bad character through NotHex, which always throws.
 */
#include "mobilstokunit.h"

#include "common/core/error.h"

// Assigns onto this object field by field, the picture text in Resim included; copying an item
// onto itself leaves it as it was.
void TMobilStok::Kopyala(const TMobilStok &source)
{
    FStokNo = source.FStokNo;
    FResimVar = source.FResimVar;
    FResim = source.FResim;
    FYeni = source.FYeni;
    FDepartman = source.FDepartman;
    FVerilenSiparis = source.FVerilenSiparis;
    FAltGrup = source.FAltGrup;
    FDurum = source.FDurum;
    FRenk = source.FRenk;
    FBirim = source.FBirim;
    FKDV = source.FKDV;
    FAlinanSiparis = source.FAlinanSiparis;
    FIsk2 = source.FIsk2;
    FAnaGrup = source.FAnaGrup;
    FKod = source.FKod;
    FIsk3 = source.FIsk3;
    FListeFiyati = source.FListeFiyati;
    FBeden = source.FBeden;
    FNetFiyat = source.FNetFiyat;
    FIsk1 = source.FIsk1;
    FKDVliFiyat = source.FKDVliFiyat;
    FIsk4 = source.FIsk4;
    FOzelKod = source.FOzelKod;
    FKampnayali = source.FKampnayali;
    FBarkod = source.FBarkod;
    FIndirimOran = source.FIndirimOran;
    FKalan = source.FKalan;
    FUreticiKod = source.FUreticiKod;
    FKampanyaliFiyat = source.FKampanyaliFiyat;
    FOemNo = source.FOemNo;
    FBarkodNo = source.FBarkodNo;
    FAdi = source.FAdi;
    FFiyat = source.FFiyat;
}

// Unlike TMobilStok::Kopyala, this one copies all 53 fields, PKod and DpKod included.
void TMobilSepet::Kopyala(const TMobilSepet &source)
{
    FKARGOID = source.FKARGOID;
    FStokNo = source.FStokNo;
    FTARIH = source.FTARIH;
    FSIRANO = source.FSIRANO;
    FCARIADI = source.FCARIADI;
    FVERILISTARIHI = source.FVERILISTARIHI;
    FDurum = source.FDurum;
    FMIKTAR = source.FMIKTAR;
    FVERENIDNO = source.FVERENIDNO;
    FNETTUTAR = source.FNETTUTAR;
    FKDVLITUTAR = source.FKDVLITUTAR;
    FKDV = source.FKDV;
    FAKTAR = source.FAKTAR;
    FSAAT = source.FSAAT;
    FVERGITUTARI = source.FVERGITUTARI;
    FPKod = source.FPKod;
    FMODEL = source.FMODEL;
    FINDIRIMTUTAR = source.FINDIRIMTUTAR;
    FSTOK_STOKNO = source.FSTOK_STOKNO;
    FBIRIMFIYAT = source.FBIRIMFIYAT;
    FSEC = source.FSEC;
    FOEM2 = source.FOEM2;
    FOEM3 = source.FOEM3;
    FAnaGrup = source.FAnaGrup;
    FMARKA = source.FMARKA;
    FVEREN = source.FVEREN;
    FSTOKADI = source.FSTOKADI;
    FOEM1 = source.FOEM1;
    FCARINO = source.FCARINO;
    FVERENSIRANO = source.FVERENSIRANO;
    FACIKLAMA = source.FACIKLAMA;
    FINDIRIMORANI2 = source.FINDIRIMORANI2;
    FOEM4 = source.FOEM4;
    FKUR = source.FKUR;
    FINDIRIMORANI3 = source.FINDIRIMORANI3;
    FSIPARISNO = source.FSIPARISNO;
    FIDNO = source.FIDNO;
    FOzelKod = source.FOzelKod;
    FDpKod = source.FDpKod;
    FKURTL = source.FKURTL;
    FINDIRIMORANI1 = source.FINDIRIMORANI1;
    FDIGERADI = source.FDIGERADI;
    FBarkod = source.FBarkod;
    FTUTAR = source.FTUTAR;
    FURETICIKODU = source.FURETICIKODU;
    FKalan = source.FKalan;
    FFINISHKOD = source.FFINISHKOD;
    FCARIKOD = source.FCARIKOD;
    FNETBIRIMFIYAT = source.FNETBIRIMFIYAT;
    FOemNo = source.FOemNo;
    FTESLIMID = source.FTESLIMID;
    FResimVar = source.FResimVar;
    FResim = source.FResim;
}

// Copies all 30 fields of the account card; none is held back.
void TMobilCariBilgisi::Kopyala(const TMobilCariBilgisi &source)
{
    FBILGISAYARID = source.FBILGISAYARID;
    FSEHIR = source.FSEHIR;
    FFAX1 = source.FFAX1;
    FSATICIMAIL = source.FSATICIMAIL;
    FSATICIADI = source.FSATICIADI;
    FCARIADI = source.FCARIADI;
    FEMAIL = source.FEMAIL;
    FVERGIDAIRESI = source.FVERGIDAIRESI;
    FYETKILI = source.FYETKILI;
    FAltGrup = source.FAltGrup;
    FTEL2 = source.FTEL2;
    FSIFRE = source.FSIFRE;
    FGSM = source.FGSM;
    FTEL1 = source.FTEL1;
    FADRES2 = source.FADRES2;
    FTLBORC = source.FTLBORC;
    FTLALACAK = source.FTLALACAK;
    FADRES1 = source.FADRES1;
    FULKE = source.FULKE;
    FAnaGrup = source.FAnaGrup;
    FCARINO = source.FCARINO;
    FTLBAKIYE = source.FTLBAKIYE;
    FVERGINO = source.FVERGINO;
    FMAIL = source.FMAIL;
    FOzelKod = source.FOzelKod;
    FKULLANICIADI = source.FKULLANICIADI;
    FSATICITELEFON = source.FSATICITELEFON;
    FCARIKOD = source.FCARIKOD;
    FFAX2 = source.FFAX2;
    FILCE = source.FILCE;
}

namespace {

// Only the ASCII digits and letters count; QChar::isDigit would also let through other scripts'
// digits.
int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    // Lower and upper case map alike: 'b' and 'B' both give 11.
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    // -1 is the only failure signal, so callers test for a negative result.
    return -1;
}

// Reports a 1-based position and the characters being read: for "0Gx1" it names the pair "0G" at
// position 1. Being [[noreturn]], it lets HexCoz go on without a return after the call.
[[noreturn]] void NotHex(const QString &text, qsizetype at, qsizetype length)
{
    throw platform::ConversionError(
        QStringLiteral("Conversion error: '%1' at position %2 is not a hexadecimal number")
            .arg(text.mid(at, length))
            .arg(at + 1));
}

} // namespace

QByteArray HexCoz(const QString &text)
{
    QByteArray bytes;
    // Room for one byte per two characters, rounded up: 5 characters reserve 3 bytes.
    bytes.reserve((text.size() + 1) / 2);
    qsizetype i = 0;
    // i + 1 < size ends the loop once fewer than two characters remain, leaving an odd last
    // character for the step below; empty text skips both and gives an empty array.
    for (; i + 1 < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            NotHex(text, i, 2);
        // The high digit times 16 plus the low one: "7f" gives 7 * 16 + 15 = 127.
        bytes.append(char(high * 16 + low));
    }
    // Odd length: "ABC" gives 0xAB and then 0x0C, the last digit standing alone as a byte of 0 to
    // 15.
    if (i < text.size()) {
        const int last = HexDigit(text[i]);
        if (last < 0)
            NotHex(text, i, 1);
        bytes.append(char(last));
    }
    return bytes;
}
