/*
 * Client-side stubs that turn each C++ call into a call of a named server method. Every public
 * method gets the command for its method from Prepare, fills the input slots by position, runs
 * Execute, and reads outputs by position into its return value and any reference arguments.
 * Prepare builds a command only on first use and records it in an ordered list, which Birak uses,
 * and in a name map, which Command uses. Later calls of the same method reuse that same command
 * object, so two calls of one method must not run at the same time. The connection given to the
 * constructor must already be connected, and every command is built on it.
 */
#include "proxim.h"

#include "common/contract/mobilstokunit.h"
#include "servercommand.h"
#include "common/records/baglantiu.h"

#include "platform/connection.h"
#include "common/core/error.h"

#include <QObject>

namespace {

// A plain object argument has no fields of ours to send: its class name stands for it.
QJsonObject MarshalPlain(const QObject *object)
{
    // Built from the runtime class name alone: type is the meta-object class name, id is always 1
    // and fields is an empty object. No property is read, so two different objects of the same
    // class marshal identically.
    return QJsonObject{
        {QStringLiteral("type"), QString::fromLatin1(object->metaObject()->className())},
        {QStringLiteral("id"), 1},
        {QStringLiteral("fields"), QJsonObject()}};
}

} // namespace

// Delegates with AInstanceOwner set to true, so this form is the same as passing true explicitly,
// including the connected check in the two-argument constructor.
TServerMethods1Client::TServerMethods1Client(platform::Connection *ADBXConnection)
    : TServerMethods1Client(ADBXConnection, true)
{
}

TServerMethods1Client::TServerMethods1Client(platform::Connection *ADBXConnection,
                                             bool AInstanceOwner)
    : FDBXConnection(ADBXConnection), FInstanceOwner(AInstanceOwner)
{
    // Throws for a null connection and for one that is not yet connected, so no client object is
    // created in either case. Open the connection before constructing. The check runs only here,
    // and every command Prepare builds later uses this same connection.
    if (!FDBXConnection || !FDBXConnection->Connected())
        throw platform::Error(
            QStringLiteral("Connection cannot be nil.  Make sure the connection has been opened."));
}

// Each prepared command is destroyed through its owning unique_ptr member. m_prepared and m_byName
// hold only raw copies of those pointers and delete nothing.
TServerMethods1Client::~TServerMethods1Client() = default;

// Returns the command held in the caller's slot and builds it on first use: the descriptor is
// found by name, a command is made over the shared connection, and its raw pointer is recorded
// twice. Once the slot is filled, none of this runs again, and later calls get the same object
// back. That is why every method below sets all its inputs again on each call.
server::ServerCommand &
TServerMethods1Client::Prepare(std::unique_ptr<server::ServerCommand> &command, const char *method)
{
    if (!command) {
        // The name must match a registered method. Q_ASSERT checks this only in debug builds,
        // where an unknown name stops the program here.
        const server::MethodInfo *info = server::FindMethod(QString::fromLatin1(method));
        Q_ASSERT(info);
        command = std::make_unique<server::ServerCommand>(*FDBXConnection, *info);
        // Recorded in first-use order, which is the order in which Birak later offers a result to
        // the commands.
        m_prepared.push_back(command.get());
        // Keyed by the same text given to FindMethod. For example, Command("SepetVer2") finds the
        // object only after SepetVer2 has been called at least once.
        m_byName.insert(QString::fromLatin1(method), command.get());
    }
    return *command;
}

const server::ServerCommand *TServerMethods1Client::Command(const QString &method) const
{
    // value() falls back to the supplied nullptr, so a method that has not been prepared yet gives
    // nullptr rather than an inserted entry.
    return m_byName.value(method, nullptr);
}

// Offers a pointer to each prepared command in first-use order and stops at the first whose
// Release returns true. Returns false when none does, which is always the case before any method
// has run, because the list is then empty.
bool TServerMethods1Client::Birak(const void *result)
{
    for (server::ServerCommand *command : m_prepared)
        if (command->Release(result))
            return true;
    return false;
}

// Shape used by most table calls here: one integer at input 0, Execute, then the first table
// output. The returned pointer comes from the command and can be offered back through Birak.
platform::DataSet *TServerMethods1Client::SepetVer2(int carino)
{
    server::ServerCommand &command = Prepare(FSepetVer2Command, "SepetVer2");
    command.SetInt(0, carino);
    command.Execute();
    return command.Table(0);
}

// Same single-integer table shape as SepetVer2, but under its own cached command slot and server
// name.
platform::DataSet *TServerMethods1Client::OncekiSiparisler(int carino)
{
    server::ServerCommand &command = Prepare(FOncekiSiparislerCommand, "OncekiSiparisler");
    command.SetInt(0, carino);
    command.Execute();
    return command.Table(0);
}

// Only carino is sent. CariEkstreVer2 further down sends a date range as well.
platform::DataSet *TServerMethods1Client::CariEkstreVer(int carino)
{
    server::ServerCommand &command = Prepare(FCariEkstreVerCommand, "CariEkstreVer");
    command.SetInt(0, carino);
    command.Execute();
    return command.Table(0);
}

// Inputs follow argument order: cario at 0, then satici at 1. Swapping the indexes would send each
// value to the other server parameter without any error here.
platform::DataSet *TServerMethods1Client::KampanyaliVer2(int cario, int satici)
{
    server::ServerCommand &command = Prepare(FKampanyaliVer2Command, "KampanyaliVer2");
    command.SetInt(0, cario);
    command.SetInt(1, satici);
    command.Execute();
    return command.Table(0);
}

// Single integer in, first table out. It is prepared separately from BakiyelerVer because the name
// string differs.
platform::DataSet *TServerMethods1Client::BakiyelerVer2(int carino)
{
    server::ServerCommand &command = Prepare(FBakiyelerVer2Command, "BakiyelerVer2");
    command.SetInt(0, carino);
    command.Execute();
    return command.Table(0);
}

// A string at input 0. The first output is read through Object<TSonucBilgisi>, whose type argument
// selects the class the result is read as.
TSonucBilgisi *TServerMethods1Client::BuyukGetir(const QString &idsi)
{
    server::ServerCommand &command = Prepare(FBuyukGetirCommand, "BuyukGetir");
    command.SetString(0, idsi);
    command.Execute();
    return command.Object<TSonucBilgisi>(0);
}

// Output slots are counted apart from input slots. stokno goes in at input 0, the 64-bit value at
// output 0 is stored in boy, and then the stream at output 1 is returned.
platform::MemoryStream *TServerMethods1Client::ResimVer5(int stokno, qint64 &boy)
{
    server::ServerCommand &command = Prepare(FResimVer5Command, "ResimVer5");
    command.SetInt(0, stokno);
    command.Execute();
    boy = command.Int64(0);
    return command.Stream(1);
}

// Same two-output shape as ResimVer5. boy is always written before the stream is returned, so the
// caller must pass a real qint64 variable.
platform::MemoryStream *TServerMethods1Client::SAnalPosPdfVer(int sirano, qint64 &boy)
{
    server::ServerCommand &command = Prepare(FSAnalPosPdfVerCommand, "SAnalPosPdfVer");
    command.SetInt(0, sirano);
    command.Execute();
    boy = command.Int64(0);
    return command.Stream(1);
}

// The caller's TSonucBilgisi is taken by value and moved into input 1. After the call the caller's
// unique_ptr is empty, so a new one is needed for the next call.
platform::DataSet *TServerMethods1Client::StokAraGetir(const QString &kod,
                                                       std::unique_ptr<TSonucBilgisi> bilgi)
{
    server::ServerCommand &command = Prepare(FStokAraGetirCommand, "StokAraGetir");
    command.SetString(0, kod);
    command.SetObject(1, std::move(bilgi));
    command.Execute();
    return command.Table(0);
}

// Single integer in, first table out. YenilerVer and its variants further down use the same layout
// under other names.
platform::DataSet *TServerMethods1Client::YenilerVer2(int carino)
{
    server::ServerCommand &command = Prepare(FYenilerVer2Command, "YenilerVer2");
    command.SetInt(0, carino);
    command.Execute();
    return command.Table(0);
}

// Fourteen inputs in fixed order: the moved object at 0, the integers and strings through k at 10,
// and the extra doubles ind2 to ind4 at 11 to 13. The result is the first 32-bit integer output.
int TServerMethods1Client::SepetEkle2(std::unique_ptr<TSonucBilgisi> bilgim, int carino, int stokno,
                                      const QString &barkod, const QString &stokadi, double miktar,
                                      double kdv, double fiyat, double ind1, int verenid, int k,
                                      double ind2, double ind3, double ind4)
{
    server::ServerCommand &command = Prepare(FSepetEkle2Command, "SepetEkle2");
    command.SetObject(0, std::move(bilgim));
    command.SetInt(1, carino);
    command.SetInt(2, stokno);
    command.SetString(3, barkod);
    command.SetString(4, stokadi);
    command.SetDouble(5, miktar);
    command.SetDouble(6, kdv);
    command.SetDouble(7, fiyat);
    command.SetDouble(8, ind1);
    command.SetInt(9, verenid);
    command.SetInt(10, k);
    command.SetDouble(11, ind2);
    command.SetDouble(12, ind3);
    command.SetDouble(13, ind4);
    command.Execute();
    return command.Int32(0);
}

// Same slot layout as SepetEkle2 except that slot 10 carries _sepetsirano instead of k. Both keep
// ind2 to ind4 at 11 to 13.
int TServerMethods1Client::SepetGuncelle2(std::unique_ptr<TSonucBilgisi> bilgim, int carino,
                                          int stokno, const QString &barkod, const QString &stokadi,
                                          double miktar, double kdv, double fiyat, double ind1,
                                          int verenid, int _sepetsirano, double ind2, double ind3,
                                          double ind4)
{
    server::ServerCommand &command = Prepare(FSepetGuncelle2Command, "SepetGuncelle2");
    command.SetObject(0, std::move(bilgim));
    command.SetInt(1, carino);
    command.SetInt(2, stokno);
    command.SetString(3, barkod);
    command.SetString(4, stokadi);
    command.SetDouble(5, miktar);
    command.SetDouble(6, kdv);
    command.SetDouble(7, fiyat);
    command.SetDouble(8, ind1);
    command.SetInt(9, verenid);
    command.SetInt(10, _sepetsirano);
    command.SetDouble(11, ind2);
    command.SetDouble(12, ind3);
    command.SetDouble(13, ind4);
    command.Execute();
    return command.Int32(0);
}

// Only the moved TSonucBilgisi is sent. The first integer output is returned.
int TServerMethods1Client::SepetHepsiniSil(std::unique_ptr<TSonucBilgisi> bilgi)
{
    server::ServerCommand &command = Prepare(FSepetHepsiniSilCommand, "SepetHepsiniSil");
    command.SetObject(0, std::move(bilgi));
    command.Execute();
    return command.Int32(0);
}

// The object is at 0, then the integer satirno at 1 and the string aciklamam at 2.
int TServerMethods1Client::SepetSatirSil(std::unique_ptr<TSonucBilgisi> bilgi, int satirno,
                                         const QString &aciklamam)
{
    server::ServerCommand &command = Prepare(FSepetSatirSilCommand, "SepetSatirSil");
    command.SetObject(0, std::move(bilgi));
    command.SetInt(1, satirno);
    command.SetString(2, aciklamam);
    command.Execute();
    return command.Int32(0);
}

// Unlike its neighbours, the first output is read as a bool. There are seven inputs, with
// _kargoyeni last at slot 6.
bool TServerMethods1Client::SiparisKaydet(std::unique_ptr<TSonucBilgisi> BB, int _carino,
                                          int _teslim, int _kargo, const QString &_aciklama,
                                          int _verenid, int _kargoyeni)
{
    server::ServerCommand &command = Prepare(FSiparisKaydetCommand, "SiparisKaydet");
    command.SetObject(0, std::move(BB));
    command.SetInt(1, _carino);
    command.SetInt(2, _teslim);
    command.SetInt(3, _kargo);
    command.SetString(4, _aciklama);
    command.SetInt(5, _verenid);
    command.SetInt(6, _kargoyeni);
    command.Execute();
    return command.Bool(0);
}

// Two integers, carino at 0 and idnosu at 1. SiparisAyrintisi further down has the identical
// layout under a different server name.
platform::DataSet *TServerMethods1Client::SiparisAyrintisi2(int carino, int idnosu)
{
    server::ServerCommand &command = Prepare(FSiparisAyrintisi2Command, "SiparisAyrintisi2");
    command.SetInt(0, carino);
    command.SetInt(1, idnosu);
    command.Execute();
    return command.Table(0);
}

// Same two-integer layout as SiparisAyrintisi2, with the first table returned.
platform::DataSet *TServerMethods1Client::FaturaGetir(int carino, int idnosu)
{
    server::ServerCommand &command = Prepare(FFaturaGetirCommand, "FaturaGetir");
    command.SetInt(0, carino);
    command.SetInt(1, idnosu);
    command.Execute();
    return command.Table(0);
}

// Only idnosu is sent, at input 0.
platform::DataSet *TServerMethods1Client::FaturaAltGetir(int idnosu)
{
    server::ServerCommand &command = Prepare(FFaturaAltGetirCommand, "FaturaAltGetir");
    command.SetInt(0, idnosu);
    command.Execute();
    return command.Table(0);
}

// Single integer in, first table out.
platform::DataSet *TServerMethods1Client::Tahsilat(int idnosu)
{
    server::ServerCommand &command = Prepare(FTahsilatCommand, "Tahsilat");
    command.SetInt(0, idnosu);
    command.Execute();
    return command.Table(0);
}

// Returns an integer output rather than a table, read from output 0.
int TServerMethods1Client::SanalposSiranoVer(int idnosu)
{
    server::ServerCommand &command = Prepare(FSanalposSiranoVerCommand, "SanalposSiranoVer");
    command.SetInt(0, idnosu);
    command.Execute();
    return command.Int32(0);
}

// Seven inputs: the moved object, three integers, two doubles and the barcode string at 6.
// BakiyeDegistir uses the same layout.
int TServerMethods1Client::BakiyeDuzenle(std::unique_ptr<TSonucBilgisi> k, int stokno,
                                         int sepetsirano, int siparissirano, double Adet,
                                         double Bakiye, const QString &barkod)
{
    server::ServerCommand &command = Prepare(FBakiyeDuzenleCommand, "BakiyeDuzenle");
    command.SetObject(0, std::move(k));
    command.SetInt(1, stokno);
    command.SetInt(2, sepetsirano);
    command.SetInt(3, siparissirano);
    command.SetDouble(4, Adet);
    command.SetDouble(5, Bakiye);
    command.SetString(6, barkod);
    command.Execute();
    return command.Int32(0);
}

// Identical slots to BakiyeDuzenle. Only the server name and the cached command differ.
int TServerMethods1Client::BakiyeDegistir(std::unique_ptr<TSonucBilgisi> k, int stokno,
                                          int sepetsirano, int siparissirano, double Adet,
                                          double Bakiye, const QString &barkod)
{
    server::ServerCommand &command = Prepare(FBakiyeDegistirCommand, "BakiyeDegistir");
    command.SetObject(0, std::move(k));
    command.SetInt(1, stokno);
    command.SetInt(2, sepetsirano);
    command.SetInt(3, siparissirano);
    command.SetDouble(4, Adet);
    command.SetDouble(5, Bakiye);
    command.SetString(6, barkod);
    command.Execute();
    return command.Int32(0);
}

// Extends the BakiyeDegistir layout with fiyat at 7 and ind at 8 after the barcode string at 6.
int TServerMethods1Client::BakiyeFiyatDegistir(std::unique_ptr<TSonucBilgisi> k, int stokno,
                                               int sepetsirano, int siparissirano, double Adet,
                                               double Bakiye, const QString &barkod, double fiyat,
                                               double ind)
{
    server::ServerCommand &command = Prepare(FBakiyeFiyatDegistirCommand, "BakiyeFiyatDegistir");
    command.SetObject(0, std::move(k));
    command.SetInt(1, stokno);
    command.SetInt(2, sepetsirano);
    command.SetInt(3, siparissirano);
    command.SetDouble(4, Adet);
    command.SetDouble(5, Bakiye);
    command.SetString(6, barkod);
    command.SetDouble(7, fiyat);
    command.SetDouble(8, ind);
    command.Execute();
    return command.Int32(0);
}

// The string passed to Prepare must be spelled exactly as the server registers it. FindMethod is
// asked for this text, not for the C++ function name.
TSiparisDipAyrinti *TServerMethods1Client::SiparisAytintisiDip(int carino, int siranosu)
{
    server::ServerCommand &command = Prepare(FSiparisAytintisiDipCommand, "SiparisAytintisiDip");
    command.SetInt(0, carino);
    command.SetInt(1, siranosu);
    command.Execute();
    return command.Object<TSiparisDipAyrinti>(0);
}

// The moved object at 0, then the search text aranan at 1, returning the first table.
platform::DataSet *TServerMethods1Client::CariAra(std::unique_ptr<TSonucBilgisi> bil,
                                                  const QString &aranan)
{
    server::ServerCommand &command = Prepare(FCariAraCommand, "CariAra");
    command.SetObject(0, std::move(bil));
    command.SetString(1, aranan);
    command.Execute();
    return command.Table(0);
}

// Only the moved object is sent, and the count-like result is read as the first integer output.
int TServerMethods1Client::SepetSayisi(std::unique_ptr<TSonucBilgisi> bil)
{
    server::ServerCommand &command = Prepare(FSepetSayisiCommand, "SepetSayisi");
    command.SetObject(0, std::move(bil));
    command.Execute();
    return command.Int32(0);
}

// The first output is read as a TTusSonuclari object.
TTusSonuclari *TServerMethods1Client::TusSonuclariVer(std::unique_ptr<TSonucBilgisi> bil)
{
    server::ServerCommand &command = Prepare(FTusSonuclariVerCommand, "TusSonuclariVer");
    command.SetObject(0, std::move(bil));
    command.Execute();
    return command.Object<TTusSonuclari>(0);
}

// The moved object at 0 and the integer n at 1.
platform::DataSet *TServerMethods1Client::CariSepetVer(std::unique_ptr<TSonucBilgisi> bil, int n)
{
    server::ServerCommand &command = Prepare(FCariSepetVerCommand, "CariSepetVer");
    command.SetObject(0, std::move(bil));
    command.SetInt(1, n);
    command.Execute();
    return command.Table(0);
}

// No input is set. The command runs as prepared and the first string output is returned.
QString TServerMethods1Client::KayanYaziGetir()
{
    server::ServerCommand &command = Prepare(FKayanYaziGetirCommand, "KayanYaziGetir");
    command.Execute();
    return command.String(0);
}

// The three banner calls share this size-then-stream shape and differ only in the server name and
// the cached slot.
platform::MemoryStream *TServerMethods1Client::BannerResimVer(qint64 &size)
{
    server::ServerCommand &command = Prepare(FBannerResimVerCommand, "BannerResimVer");
    command.Execute();
    size = command.Int64(0);
    return command.Stream(1);
}

// size is written from output 0 before the stream at output 1 is returned.
platform::MemoryStream *TServerMethods1Client::BannerResimVer2(qint64 &size)
{
    server::ServerCommand &command = Prepare(FBannerResimVer2Command, "BannerResimVer2");
    command.Execute();
    size = command.Int64(0);
    return command.Stream(1);
}

// Same shape as the two calls above, under its own command slot.
platform::MemoryStream *TServerMethods1Client::BannerResimVer3(qint64 &size)
{
    server::ServerCommand &command = Prepare(FBannerResimVer3Command, "BannerResimVer3");
    command.Execute();
    size = command.Int64(0);
    return command.Stream(1);
}

// Seven inputs: four integers, the string at 4 and the two dates as doubles at 5 and 6. size
// receives output 0 and the stream at output 1 is returned.
platform::MemoryStream *TServerMethods1Client::RaporGetir(int raporno, int bolum, int idno,
                                                          int carino, const QString &saticiadi,
                                                          double tarih1, double tarih2,
                                                          qint64 &size)
{
    server::ServerCommand &command = Prepare(FRaporGetirCommand, "RaporGetir");
    command.SetInt(0, raporno);
    command.SetInt(1, bolum);
    command.SetInt(2, idno);
    command.SetInt(3, carino);
    command.SetString(4, saticiadi);
    command.SetDouble(5, tarih1);
    command.SetDouble(6, tarih2);
    command.Execute();
    size = command.Int64(0);
    return command.Stream(1);
}

// Only the moved object is sent. BalonGetir2 further down instead returns its values through
// reference arguments.
platform::DataSet *TServerMethods1Client::BalonGetir(std::unique_ptr<TSonucBilgisi> bil)
{
    server::ServerCommand &command = Prepare(FBalonGetirCommand, "BalonGetir");
    command.SetObject(0, std::move(bil));
    command.Execute();
    return command.Table(0);
}

// Two integers, carino at 0 and stokno at 1.
platform::DataSet *TServerMethods1Client::TumSiparislerVer(int carino, int stokno)
{
    server::ServerCommand &command = Prepare(FTumSiparislerVerCommand, "TumSiparislerVer");
    command.SetInt(0, carino);
    command.SetInt(1, stokno);
    command.Execute();
    return command.Table(0);
}

// Nothing is read back after Execute, so this call has no result of its own.
void TServerMethods1Client::SepetSecimGuncelle(int sirano, int secim)
{
    server::ServerCommand &command = Prepare(FSepetSecimGuncelleCommand, "SepetSecimGuncelle");
    command.SetInt(0, sirano);
    command.SetInt(1, secim);
    command.Execute();
}

// Sixteen strings at slots 0 to 15 in argument order. MailGonserCariNormal uses the same layout
// with konu added at 16.
int TServerMethods1Client::MailGonserCari(const QString &idsi, const QString &baslik,
                                          const QString &firmaadi, const QString &adres1,
                                          const QString &adres2, const QString &ilce,
                                          const QString &sehir, const QString &telefon,
                                          const QString &fax, const QString &vd, const QString &vn,
                                          const QString &yetkili, const QString &kullaniciadi,
                                          const QString &sifre, const QString &mail,
                                          const QString &kargoambar)
{
    server::ServerCommand &command = Prepare(FMailGonserCariCommand, "MailGonserCari");
    command.SetString(0, idsi);
    command.SetString(1, baslik);
    command.SetString(2, firmaadi);
    command.SetString(3, adres1);
    command.SetString(4, adres2);
    command.SetString(5, ilce);
    command.SetString(6, sehir);
    command.SetString(7, telefon);
    command.SetString(8, fax);
    command.SetString(9, vd);
    command.SetString(10, vn);
    command.SetString(11, yetkili);
    command.SetString(12, kullaniciadi);
    command.SetString(13, sifre);
    command.SetString(14, mail);
    command.SetString(15, kargoambar);
    command.Execute();
    return command.Int32(0);
}

// Same sixteen slots as MailGonserCari, plus konu at slot 16.
int TServerMethods1Client::MailGonserCariNormal(
    const QString &idsi, const QString &baslik, const QString &firmaadi, const QString &adres1,
    const QString &adres2, const QString &ilce, const QString &sehir, const QString &telefon,
    const QString &fax, const QString &vd, const QString &vn, const QString &yetkili,
    const QString &kullaniciadi, const QString &sifre, const QString &mail,
    const QString &kargoambar, const QString &konu)
{
    server::ServerCommand &command = Prepare(FMailGonserCariNormalCommand, "MailGonserCariNormal");
    command.SetString(0, idsi);
    command.SetString(1, baslik);
    command.SetString(2, firmaadi);
    command.SetString(3, adres1);
    command.SetString(4, adres2);
    command.SetString(5, ilce);
    command.SetString(6, sehir);
    command.SetString(7, telefon);
    command.SetString(8, fax);
    command.SetString(9, vd);
    command.SetString(10, vn);
    command.SetString(11, yetkili);
    command.SetString(12, kullaniciadi);
    command.SetString(13, sifre);
    command.SetString(14, mail);
    command.SetString(15, kargoambar);
    command.SetString(16, konu);
    command.Execute();
    return command.Int32(0);
}

// An integer at 0 and a string at 1. The first output is read as a TMobilCariBilgisi object.
TMobilCariBilgisi *TServerMethods1Client::MobilCariBilgisiGetir(int sirano, const QString &_idsi)
{
    server::ServerCommand &command =
        Prepare(FMobilCariBilgisiGetirCommand, "MobilCariBilgisiGetir");
    command.SetInt(0, sirano);
    command.SetString(1, _idsi);
    command.Execute();
    return command.Object<TMobilCariBilgisi>(0);
}

// No input is sent, and an integer is returned from output 0.
int TServerMethods1Client::AcilisReklamAdet()
{
    server::ServerCommand &command = Prepare(FAcilisReklamAdetCommand, "AcilisReklamAdet");
    command.Execute();
    return command.Int32(0);
}

// The name string keeps its capital E. Changing the spelling changes which descriptor FindMethod
// is asked for.
TAcilisEkran *TServerMethods1Client::AcilisREklamVer(int sira)
{
    server::ServerCommand &command = Prepare(FAcilisREklamVerCommand, "AcilisREklamVer");
    command.SetInt(0, sira);
    command.Execute();
    return command.Object<TAcilisEkran>(0);
}

// No input is sent. The first output is read as a TAcilisEkranlariki object.
TAcilisEkranlariki *TServerMethods1Client::AcilisEkranlarVer2()
{
    server::ServerCommand &command = Prepare(FAcilisEkranlarVer2Command, "AcilisEkranlarVer2");
    command.Execute();
    return command.Object<TAcilisEkranlariki>(0);
}

// The moved object at input 0, then the two dates as doubles at 1 and 2. The following report call
// uses the same order.
platform::DataSet *
TServerMethods1Client::RaporAlinanSiparisler(std::unique_ptr<TSonucBilgisi> bilgi, double tarih1,
                                             double tarih2)
{
    server::ServerCommand &command =
        Prepare(FRaporAlinanSiparislerCommand, "RaporAlinanSiparisler");
    command.SetObject(0, std::move(bilgi));
    command.SetDouble(1, tarih1);
    command.SetDouble(2, tarih2);
    command.Execute();
    return command.Table(0);
}

// Same object-then-two-dates layout as RaporAlinanSiparisler.
platform::DataSet *
TServerMethods1Client::RaporEnCokSatilanStoklar(std::unique_ptr<TSonucBilgisi> bilgi, double tarih1,
                                                double tarih2)
{
    server::ServerCommand &command =
        Prepare(FRaporEnCokSatilanStoklarCommand, "RaporEnCokSatilanStoklar");
    command.SetObject(0, std::move(bilgi));
    command.SetDouble(1, tarih1);
    command.SetDouble(2, tarih2);
    command.Execute();
    return command.Table(0);
}

// A single integer in, with the first string output returned.
QString TServerMethods1Client::CariDurumVer(int carino)
{
    server::ServerCommand &command = Prepare(FCariDurumVerCommand, "CariDurumVer");
    command.SetInt(0, carino);
    command.Execute();
    return command.String(0);
}

// Same shape as CariDurumVer under a different name.
QString TServerMethods1Client::CariVadeGunGecmismiBul(int carino)
{
    server::ServerCommand &command =
        Prepare(FCariVadeGunGecmismiBulCommand, "CariVadeGunGecmismiBul");
    command.SetInt(0, carino);
    command.Execute();
    return command.String(0);
}

// A non-null Sender is sent as MarshalPlain's class-name object, and a null Sender is sent as an
// explicit null. Slot 0 is therefore filled on both branches before Execute.
void TServerMethods1Client::DSServerModuleCreate(const QObject *Sender)
{
    server::ServerCommand &command = Prepare(FDSServerModuleCreateCommand, "DSServerModuleCreate");
    if (Sender)
        command.SetMarshalled(0, MarshalPlain(Sender));
    else
        command.SetNull(0);
    command.Execute();
}

// Sends Value at input 0 and returns the first string output. ReverseString has the identical
// shape.
QString TServerMethods1Client::EchoString(const QString &Value)
{
    server::ServerCommand &command = Prepare(FEchoStringCommand, "EchoString");
    command.SetString(0, Value);
    command.Execute();
    return command.String(0);
}

// Same layout as EchoString. Only the server name differs.
QString TServerMethods1Client::ReverseString(const QString &Value)
{
    server::ServerCommand &command = Prepare(FReverseStringCommand, "ReverseString");
    command.SetString(0, Value);
    command.Execute();
    return command.String(0);
}

// carino is set with SetString here, not SetInt as in the other calls, so it goes out as text at
// slot 1. satici follows at 2.
platform::DataSet *TServerMethods1Client::StokAra(const QString &kod, const QString &carino,
                                                  int satici)
{
    server::ServerCommand &command = Prepare(FStokAraCommand, "StokAra");
    command.SetString(0, kod);
    command.SetString(1, carino);
    command.SetInt(2, satici);
    command.Execute();
    return command.Table(0);
}

// Single integer in, first table out. It is cached apart from SepetVer2.
platform::DataSet *TServerMethods1Client::SepetVer(int carino)
{
    server::ServerCommand &command = Prepare(FSepetVerCommand, "SepetVer");
    command.SetInt(0, carino);
    command.Execute();
    return command.Table(0);
}

// No input is sent, and the first table is returned.
platform::DataSet *TServerMethods1Client::TeslimVer()
{
    server::ServerCommand &command = Prepare(FTeslimVerCommand, "TeslimVer");
    command.Execute();
    return command.Table(0);
}

// No input is sent, and the first table is returned. KargolarVer instead takes an integer.
platform::DataSet *TServerMethods1Client::KargoVer()
{
    server::ServerCommand &command = Prepare(FKargoVerCommand, "KargoVer");
    command.Execute();
    return command.Table(0);
}

// The integer gn is the only input.
platform::DataSet *TServerMethods1Client::KargolarVer(int gn)
{
    server::ServerCommand &command = Prepare(FKargolarVerCommand, "KargolarVer");
    command.SetInt(0, gn);
    command.Execute();
    return command.Table(0);
}

// Single integer in, first table out.
platform::DataSet *TServerMethods1Client::OncekiSiparisler2(int carino)
{
    server::ServerCommand &command = Prepare(FOncekiSiparisler2Command, "OncekiSiparisler2");
    command.SetInt(0, carino);
    command.Execute();
    return command.Table(0);
}

// The integer carino at 0, then the date range as doubles at 1 and 2.
platform::DataSet *TServerMethods1Client::CariEkstreVer2(int carino, double TARIH1, double TARIH2)
{
    server::ServerCommand &command = Prepare(FCariEkstreVer2Command, "CariEkstreVer2");
    command.SetInt(0, carino);
    command.SetDouble(1, TARIH1);
    command.SetDouble(2, TARIH2);
    command.Execute();
    return command.Table(0);
}

// Sends carino and only the first date, at slots 0 and 1.
platform::DataSet *TServerMethods1Client::CariEkstreVer2Baslik(int carino, double tarih1)
{
    server::ServerCommand &command = Prepare(FCariEkstreVer2BaslikCommand, "CariEkstreVer2Baslik");
    command.SetInt(0, carino);
    command.SetDouble(1, tarih1);
    command.Execute();
    return command.Table(0);
}

// Single integer in, first table out.
platform::DataSet *TServerMethods1Client::YenilerVer(int carino)
{
    server::ServerCommand &command = Prepare(FYenilerVerCommand, "YenilerVer");
    command.SetInt(0, carino);
    command.Execute();
    return command.Table(0);
}

// Same layout as YenilerVer under a different server name.
platform::DataSet *TServerMethods1Client::VastorYenilerVer(int carino)
{
    server::ServerCommand &command = Prepare(FVastorYenilerVerCommand, "VastorYenilerVer");
    command.SetInt(0, carino);
    command.Execute();
    return command.Table(0);
}

// Same layout as YenilerVer under a different server name.
platform::DataSet *TServerMethods1Client::YenilerVerMobile(int carino)
{
    server::ServerCommand &command = Prepare(FYenilerVerMobileCommand, "YenilerVerMobile");
    command.SetInt(0, carino);
    command.Execute();
    return command.Table(0);
}

// Same two-integer layout as KampanyaliVer2: cario at 0, satici at 1.
platform::DataSet *TServerMethods1Client::KampanyaliVer(int cario, int satici)
{
    server::ServerCommand &command = Prepare(FKampanyaliVerCommand, "KampanyaliVer");
    command.SetInt(0, cario);
    command.SetInt(1, satici);
    command.Execute();
    return command.Table(0);
}

// Two integers in, first table out. Only the name differs from KampanyaliVer.
platform::DataSet *TServerMethods1Client::VastorKampanyaliVer(int cario, int satici)
{
    server::ServerCommand &command = Prepare(FVastorKampanyaliVerCommand, "VastorKampanyaliVer");
    command.SetInt(0, cario);
    command.SetInt(1, satici);
    command.Execute();
    return command.Table(0);
}

// Two integers in, first table out.
platform::DataSet *TServerMethods1Client::KampanyaliVermMobil(int cario, int satici)
{
    server::ServerCommand &command = Prepare(FKampanyaliVermMobilCommand, "KampanyaliVermMobil");
    command.SetInt(0, cario);
    command.SetInt(1, satici);
    command.Execute();
    return command.Table(0);
}

// No input is sent. DuyuruVer2 has the same shape under its own slot.
platform::DataSet *TServerMethods1Client::DuyuruVer()
{
    server::ServerCommand &command = Prepare(FDuyuruVerCommand, "DuyuruVer");
    command.Execute();
    return command.Table(0);
}

// No input is sent, and the first table is returned.
platform::DataSet *TServerMethods1Client::DuyuruVer2()
{
    server::ServerCommand &command = Prepare(FDuyuruVer2Command, "DuyuruVer2");
    command.Execute();
    return command.Table(0);
}

// Single integer in, first table out.
platform::DataSet *TServerMethods1Client::BakiyelerVer(int carino)
{
    server::ServerCommand &command = Prepare(FBakiyelerVerCommand, "BakiyelerVer");
    command.SetInt(0, carino);
    command.Execute();
    return command.Table(0);
}

// Like ResimVer5, but the second output is read as a JSON array pointer instead of a stream.
QJsonArray *TServerMethods1Client::ResimVer6(int stokno, qint64 &boy)
{
    server::ServerCommand &command = Prepare(FResimVer6Command, "ResimVer6");
    command.SetInt(0, stokno);
    command.Execute();
    boy = command.Int64(0);
    return command.JsonArray(1);
}

// This call and the next four share one shape: the code string at 0 and the moved TSonucBilgisi at
// 1, returning the first table. They differ only in the server method they name.
platform::DataSet *TServerMethods1Client::StokAraBrisal(const QString &kod,
                                                        std::unique_ptr<TSonucBilgisi> bilgi)
{
    server::ServerCommand &command = Prepare(FStokAraBrisalCommand, "StokAraBrisal");
    command.SetString(0, kod);
    command.SetObject(1, std::move(bilgi));
    command.Execute();
    return command.Table(0);
}

// Same string-then-object layout as the call above.
platform::DataSet *TServerMethods1Client::StokAraPelindo2(const QString &kod,
                                                          std::unique_ptr<TSonucBilgisi> bilgi)
{
    server::ServerCommand &command = Prepare(FStokAraPelindo2Command, "StokAraPelindo2");
    command.SetString(0, kod);
    command.SetObject(1, std::move(bilgi));
    command.Execute();
    return command.Table(0);
}

// Same string-then-object layout as the other search calls.
platform::DataSet *TServerMethods1Client::Tolmerk(const QString &kod,
                                                  std::unique_ptr<TSonucBilgisi> bilgi)
{
    server::ServerCommand &command = Prepare(FTolmerkCommand, "Tolmerk");
    command.SetString(0, kod);
    command.SetObject(1, std::move(bilgi));
    command.Execute();
    return command.Table(0);
}

// Same string-then-object layout as the other search calls.
platform::DataSet *TServerMethods1Client::StokAraVastor(const QString &kod,
                                                        std::unique_ptr<TSonucBilgisi> bilgi)
{
    server::ServerCommand &command = Prepare(FStokAraVastorCommand, "StokAraVastor");
    command.SetString(0, kod);
    command.SetObject(1, std::move(bilgi));
    command.Execute();
    return command.Table(0);
}

// Same string-then-object layout as the other search calls.
platform::DataSet *TServerMethods1Client::StokAraPelindo(const QString &kod,
                                                         std::unique_ptr<TSonucBilgisi> bilgi)
{
    server::ServerCommand &command = Prepare(FStokAraPelindoCommand, "StokAraPelindo");
    command.SetString(0, kod);
    command.SetObject(1, std::move(bilgi));
    command.Execute();
    return command.Table(0);
}

// The eleven-slot layout that SepetEkle2 extends. Here slot 8 holds indirim, and nothing follows k
// at 10.
int TServerMethods1Client::SepetEkle(std::unique_ptr<TSonucBilgisi> bilgim, int carino, int stokno,
                                     const QString &barkod, const QString &stokadi, double miktar,
                                     double kdv, double fiyat, double indirim, int verenid, int k)
{
    server::ServerCommand &command = Prepare(FSepetEkleCommand, "SepetEkle");
    command.SetObject(0, std::move(bilgim));
    command.SetInt(1, carino);
    command.SetInt(2, stokno);
    command.SetString(3, barkod);
    command.SetString(4, stokadi);
    command.SetDouble(5, miktar);
    command.SetDouble(6, kdv);
    command.SetDouble(7, fiyat);
    command.SetDouble(8, indirim);
    command.SetInt(9, verenid);
    command.SetInt(10, k);
    command.Execute();
    return command.Int32(0);
}

// Same as SepetEkle except that slot 10 carries _sepetsirano.
int TServerMethods1Client::SepetGuncelle(std::unique_ptr<TSonucBilgisi> bilgim, int carino,
                                         int stokno, const QString &barkod, const QString &stokadi,
                                         double miktar, double kdv, double fiyat, double indirim,
                                         int verenid, int _sepetsirano)
{
    server::ServerCommand &command = Prepare(FSepetGuncelleCommand, "SepetGuncelle");
    command.SetObject(0, std::move(bilgim));
    command.SetInt(1, carino);
    command.SetInt(2, stokno);
    command.SetString(3, barkod);
    command.SetString(4, stokadi);
    command.SetDouble(5, miktar);
    command.SetDouble(6, kdv);
    command.SetDouble(7, fiyat);
    command.SetDouble(8, indirim);
    command.SetInt(9, verenid);
    command.SetInt(10, _sepetsirano);
    command.Execute();
    return command.Int32(0);
}

// Sends only the moved object and reads nothing back.
void TServerMethods1Client::CikisGonder(std::unique_ptr<TSonucBilgisi> bilgi)
{
    server::ServerCommand &command = Prepare(FCikisGonderCommand, "CikisGonder");
    command.SetObject(0, std::move(bilgi));
    command.Execute();
}

// Single integer in, first table out.
platform::DataSet *TServerMethods1Client::Oncekiler(int carino)
{
    server::ServerCommand &command = Prepare(FOncekilerCommand, "Oncekiler");
    command.SetInt(0, carino);
    command.Execute();
    return command.Table(0);
}

// carino at 0 and idnosu at 1, as in SiparisAyrintisi2.
platform::DataSet *TServerMethods1Client::SiparisAyrintisi(int carino, int idnosu)
{
    server::ServerCommand &command = Prepare(FSiparisAyrintisiCommand, "SiparisAyrintisi");
    command.SetInt(0, carino);
    command.SetInt(1, idnosu);
    command.Execute();
    return command.Table(0);
}

// No input is sent. size receives output 0 and the stream at output 1 is returned.
platform::MemoryStream *TServerMethods1Client::DosyaIndir(qint64 &size)
{
    server::ServerCommand &command = Prepare(FDosyaIndirCommand, "DosyaIndir");
    command.Execute();
    size = command.Int64(0);
    return command.Stream(1);
}

// Three outputs are read in order: size from 0, adi from 1 and the stream from 2. Both reference
// arguments are overwritten on return.
platform::MemoryStream *TServerMethods1Client::BelgeIndir(int sirano, qint64 &size, QString &adi)
{
    server::ServerCommand &command = Prepare(FBelgeIndirCommand, "BelgeIndir");
    command.SetInt(0, sirano);
    command.Execute();
    size = command.Int64(0);
    adi = command.String(1);
    return command.Stream(2);
}

// Same three outputs as BelgeIndir, with a TSonucBilgisi also moved into the command.
platform::MemoryStream *TServerMethods1Client::BelgeIndir2(int sirano, qint64 &size, QString &adi,
                                                           std::unique_ptr<TSonucBilgisi> bilgi)
{
    server::ServerCommand &command = Prepare(FBelgeIndir2Command, "BelgeIndir2");
    command.SetInt(0, sirano);
    command.SetObject(3, std::move(bilgi));
    command.Execute();
    size = command.Int64(0);
    adi = command.String(1);
    return command.Stream(2);
}

// The doubles at outputs 0 and 1 go to usd and eur, and the integer at output 2 is the return
// value.
int TServerMethods1Client::KurlariAl(double &usd, double &eur)
{
    server::ServerCommand &command = Prepare(FKurlariAlCommand, "KurlariAl");
    command.Execute();
    usd = command.Double(0);
    eur = command.Double(1);
    return command.Int32(2);
}

// A string, the moved object and two integers in, with the first output read as TMobilStoklar.
TMobilStoklar *TServerMethods1Client::MobilStokara(const QString &kod,
                                                   std::unique_ptr<TSonucBilgisi> bilgi, int neresi,
                                                   int nekadar)
{
    server::ServerCommand &command = Prepare(FMobilStokaraCommand, "MobilStokara");
    command.SetString(0, kod);
    command.SetObject(1, std::move(bilgi));
    command.SetInt(2, neresi);
    command.SetInt(3, nekadar);
    command.Execute();
    return command.Object<TMobilStoklar>(0);
}

// The integer stokno comes first and the moved object second, the reverse of the string searches.
TMobilStok *TServerMethods1Client::MobilStokNoAra(int stokno, std::unique_ptr<TSonucBilgisi> bilgi)
{
    server::ServerCommand &command = Prepare(FMobilStokNoAraCommand, "MobilStokNoAra");
    command.SetInt(0, stokno);
    command.SetObject(1, std::move(bilgi));
    command.Execute();
    return command.Object<TMobilStok>(0);
}

// Single integer in. The first output is read as TMobilSepetler.
TMobilSepetler *TServerMethods1Client::SepetMobilVer(int carino)
{
    server::ServerCommand &command = Prepare(FSepetMobilVerCommand, "SepetMobilVer");
    command.SetInt(0, carino);
    command.Execute();
    return command.Object<TMobilSepetler>(0);
}

// No input is sent. The first output is read as TAcilisEkranlar, unlike the table read in
// AcilisEkranlariVerData.
TAcilisEkranlar *TServerMethods1Client::AcilisEkranlarVer()
{
    server::ServerCommand &command = Prepare(FAcilisEkranlarVerCommand, "AcilisEkranlarVer");
    command.Execute();
    return command.Object<TAcilisEkranlar>(0);
}

// The callback pointer is set at slot 4, after the integers neresi and nekadar. An integer is
// returned from output 0.
int TServerMethods1Client::MobilStokaraGeri(const QString &kod,
                                            std::unique_ptr<TSonucBilgisi> bilgi, int neresi,
                                            int nekadar, const platform::Callback *geri)
{
    server::ServerCommand &command = Prepare(FMobilStokaraGeriCommand, "MobilStokaraGeri");
    command.SetString(0, kod);
    command.SetObject(1, std::move(bilgi));
    command.SetInt(2, neresi);
    command.SetInt(3, nekadar);
    command.SetCallback(4, geri);
    command.Execute();
    return command.Int32(0);
}

// Six inputs. Three outputs are read in order: kalan from the bool at 0, toplam from the integer
// at 1, then the object at 2 as the return value.
TMobilStoklar *TServerMethods1Client::MobilStokaraAdimli(const QString &kod,
                                                         std::unique_ptr<TSonucBilgisi> bilgi,
                                                         int neresi, int nekadar, int ilk, int Adet,
                                                         bool &kalan, int &toplam)
{
    server::ServerCommand &command = Prepare(FMobilStokaraAdimliCommand, "MobilStokaraAdimli");
    command.SetString(0, kod);
    command.SetObject(1, std::move(bilgi));
    command.SetInt(2, neresi);
    command.SetInt(3, nekadar);
    command.SetInt(4, ilk);
    command.SetInt(5, Adet);
    command.Execute();
    kalan = command.Bool(0);
    toplam = command.Int32(1);
    return command.Object<TMobilStoklar>(2);
}

// No input is sent, and the first table is returned.
platform::DataSet *TServerMethods1Client::DepartmanlariGetir()
{
    server::ServerCommand &command = Prepare(FDepartmanlariGetirCommand, "DepartmanlariGetir");
    command.Execute();
    return command.Table(0);
}

// The string s is the only input.
platform::DataSet *TServerMethods1Client::VastordeAra(const QString &s)
{
    server::ServerCommand &command = Prepare(FVastordeAraCommand, "VastordeAra");
    command.SetString(0, s);
    command.Execute();
    return command.Table(0);
}

// No input is sent. DosyaListesi2 is the same under its own slot.
platform::DataSet *TServerMethods1Client::DosyaListesi()
{
    server::ServerCommand &command = Prepare(FDosyaListesiCommand, "DosyaListesi");
    command.Execute();
    return command.Table(0);
}

// No input is sent, and the first table is returned.
platform::DataSet *TServerMethods1Client::DosyaListesi2()
{
    server::ServerCommand &command = Prepare(FDosyaListesi2Command, "DosyaListesi2");
    command.Execute();
    return command.Table(0);
}

// No input is sent, and the result is a table rather than the object read by AcilisEkranlarVer.
platform::DataSet *TServerMethods1Client::AcilisEkranlariVerData()
{
    server::ServerCommand &command =
        Prepare(FAcilisEkranlariVerDataCommand, "AcilisEkranlariVerData");
    command.Execute();
    return command.Table(0);
}

// Unlike ResimVer5, boy receives a 32-bit integer from output 0, and the result is a string at
// output 1.
QString TServerMethods1Client::BuyukResimVer(int stokno, int &boy)
{
    server::ServerCommand &command = Prepare(FBuyukResimVerCommand, "BuyukResimVer");
    command.SetInt(0, stokno);
    command.Execute();
    boy = command.Int32(0);
    return command.String(1);
}

// Sends stokno and reads no output.
void TServerMethods1Client::HttpResimVer(int stokno)
{
    server::ServerCommand &command = Prepare(FHttpResimVerCommand, "HttpResimVer");
    command.SetInt(0, stokno);
    command.Execute();
}

// Single integer in, and the first string output is returned.
QString TServerMethods1Client::KucukResimVer(int stokno)
{
    server::ServerCommand &command = Prepare(FKucukResimVerCommand, "KucukResimVer");
    command.SetInt(0, stokno);
    command.Execute();
    return command.String(0);
}

// mailvarmi receives the integer at output 0, and the return value is the bool at output 1.
bool TServerMethods1Client::SifremiUnuttum(const QString &idsi, int &mailvarmi)
{
    server::ServerCommand &command = Prepare(FSifremiUnuttumCommand, "SifremiUnuttum");
    command.SetString(0, idsi);
    command.Execute();
    mailvarmi = command.Int32(0);
    return command.Bool(1);
}

// Seven integer outputs. The six reference arguments are filled from outputs 0 to 5 in argument
// order, for example sepet from 0 and dosya from 5, and output 6 is returned.
int TServerMethods1Client::BalonGetir2(int carino, int &sepet, int &yenistok, int &kampnayali,
                                       int &duyuru, int &Bakiye, int &dosya)
{
    server::ServerCommand &command = Prepare(FBalonGetir2Command, "BalonGetir2");
    command.SetInt(0, carino);
    command.Execute();
    sepet = command.Int32(0);
    yenistok = command.Int32(1);
    kampnayali = command.Int32(2);
    duyuru = command.Int32(3);
    Bakiye = command.Int32(4);
    dosya = command.Int32(5);
    return command.Int32(6);
}

// Single integer in, and the first integer output is returned.
int TServerMethods1Client::MobilSiparisKaydet(int idnosu)
{
    server::ServerCommand &command = Prepare(FMobilSiparisKaydetCommand, "MobilSiparisKaydet");
    command.SetInt(0, idnosu);
    command.Execute();
    return command.Int32(0);
}

// The moved object at 0, the code string at 1 and Adet at 2. No output is read.
void TServerMethods1Client::AramaGonderAl(std::unique_ptr<TSonucBilgisi> b, const QString &kod,
                                          int Adet)
{
    server::ServerCommand &command = Prepare(FAramaGonderAlCommand, "AramaGonderAl");
    command.SetObject(0, std::move(b));
    command.SetString(1, kod);
    command.SetInt(2, Adet);
    command.Execute();
}

// No input is sent. The first output is read as a JSON array pointer.
QJsonArray *TServerMethods1Client::CarileriVer()
{
    server::ServerCommand &command = Prepare(FCarileriVerCommand, "CarileriVer");
    command.Execute();
    return command.JsonArray(0);
}

// With no size output, the stream is the only result and is read at output 0, not at 1 as in the
// size-then-stream calls.
platform::MemoryStream *TServerMethods1Client::KavrunVer()
{
    server::ServerCommand &command = Prepare(FKavrunVerCommand, "KavrunVer");
    command.Execute();
    return command.Stream(0);
}

// Single integer in, and the first string output is returned.
QString TServerMethods1Client::SiparisAlinirmi(int carino)
{
    server::ServerCommand &command = Prepare(FSiparisAlinirmiCommand, "SiparisAlinirmi");
    command.SetInt(0, carino);
    command.Execute();
    return command.String(0);
}
