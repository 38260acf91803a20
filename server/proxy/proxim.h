/*
 * Declares a typed client proxy that turns each application-server method into a C++ call. Each
 * method has its own command slot. The first call fills that slot through Prepare, and the command
 * is then listed in m_prepared and m_byName. Any pointer result stays with the command in that
 * slot until Devral lifts it out through Birak. Command looks a slot up by the method's name. All
 * commands share the one connection pointer, so the proxy cannot be copied, and the connection
 * must stay usable for as long as the proxy makes calls.
 */
#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class QJsonArray;
class TSonucBilgisi;
class TSiparisDipAyrinti;
class TTusSonuclari;
class TMobilStok;
class TMobilStoklar;
class TMobilSepetler;
class TMobilCariBilgisi;
class TAcilisEkran;
class TAcilisEkranlar;
class TAcilisEkranlariki;
class QObject;

namespace platform {
class Callback;
class Connection;
class DataSet;
class MemoryStream;
} // namespace platform

namespace server {
class ServerCommand;
}

// The typed proxy of the application server's methods. Create one on an open connection,
// call a method, take over what it returns, and destroy it:
//  - an object argument is consumed by the call (it is marshalled and freed);
//  - a returned object, table, stream or array belongs to the proxy and is released at the
//    next call of the same method on this proxy or when the proxy is destroyed;
//  - output parameters come back through the reference arguments;
//  - each method's command is prepared once per proxy and reused;
//  - a server error or a broken connection raises platform::Error with the reason.
// A proxy and its connection belong to one thread at a time.
class TServerMethods1Client
{
public:
    // Takes the connection as a plain pointer, so the proxy does not take it over through this
    // signature. The caller keeps the connection alive and open for as long as it makes calls
    // through this proxy.
    explicit TServerMethods1Client(platform::Connection *ADBXConnection);
    // AInstanceOwner is stored in FInstanceOwner and can be read back later through
    // InstanceOwner().
    TServerMethods1Client(platform::Connection *ADBXConnection, bool AInstanceOwner);
    ~TServerMethods1Client();
    // Copying is forbidden. Each command slot, and every result it holds, belongs to exactly one
    // proxy, and a copy would share the raw pointers in m_prepared and m_byName.
    TServerMethods1Client(const TServerMethods1Client &) = delete;
    TServerMethods1Client &operator=(const TServerMethods1Client &) = delete;

    bool InstanceOwner() const { return FInstanceOwner; }
    // The prepared command of a method on this proxy, or nullptr before its first call.
    const server::ServerCommand *Command(const QString &method) const;
    // Takes a returned table, stream, array or object over from the proxy, so that it outlives
    // the proxy without a copy; nothing when this proxy does not hold it.
    template <class T> std::unique_ptr<T> Devral(T *result)
    {
        // A null result returns an empty pointer without calling Birak. Take the case where Birak
        // returns false because the pointer is not held here, for example because it was already
        // handed over or already released by a later call. The result is again an empty
        // unique_ptr, and the caller must not delete the original pointer. The conditional stops a
        // pointer from being adopted twice.
        return std::unique_ptr<T>(result && Birak(result) ? result : nullptr);
    }

    // DataSet results are views owned by this method's command. A table from SepetVer2 outlives
    // later calls to other methods, such as OncekiSiparisler. A second SepetVer2 call frees it, so
    // pass it to Devral first to keep it.
    platform::DataSet *SepetVer2(int carino);
    platform::DataSet *OncekiSiparisler(int carino);
    platform::DataSet *CariEkstreVer(int carino);
    platform::DataSet *KampanyaliVer2(int cario, int satici);
    platform::DataSet *BakiyelerVer2(int carino);
    // The returned object comes from unmarshalling the server's answer and is held like a table.
    // Use Devral to keep it past the next BuyukGetir call.
    TSonucBilgisi *BuyukGetir(const QString &idsi);
    // boy only receives a value; whatever it holds on entry is not used as input. The stream and
    // the size come from the same answer, so read them together.
    platform::MemoryStream *ResimVer5(int stokno, qint64 &boy);
    platform::MemoryStream *SAnalPosPdfVer(int sirano, qint64 &boy);
    // bilgi is taken by value as a unique_ptr. The caller must std::move it in and cannot use it
    // after the call, whether the call succeeds or throws. The same holds for every TSonucBilgisi
    // parameter below.
    platform::DataSet *StokAraGetir(const QString &kod, std::unique_ptr<TSonucBilgisi> bilgi);
    platform::DataSet *YenilerVer2(int carino);
    // Sends the full set of basket-line values in one call. The int returned is the server's
    // answer value as given; the proxy does not interpret it.
    int SepetEkle2(std::unique_ptr<TSonucBilgisi> bilgim, int carino, int stokno,
                   const QString &barkod, const QString &stokadi, double miktar, double kdv,
                   double fiyat, double ind1, int verenid, int k, double ind2, double ind3,
                   double ind4);
    int SepetGuncelle2(std::unique_ptr<TSonucBilgisi> bilgim, int carino, int stokno,
                       const QString &barkod, const QString &stokadi, double miktar, double kdv,
                       double fiyat, double ind1, int verenid, int _sepetsirano, double ind2,
                       double ind3, double ind4);
    // The argument is consumed, so build a fresh TSonucBilgisi for each call rather than reusing
    // one across calls.
    int SepetHepsiniSil(std::unique_ptr<TSonucBilgisi> bilgi);
    int SepetSatirSil(std::unique_ptr<TSonucBilgisi> bilgi, int satirno, const QString &aciklamam);
    bool SiparisKaydet(std::unique_ptr<TSonucBilgisi> BB, int _carino, int _teslim, int _kargo,
                       const QString &_aciklama, int _verenid, int _kargoyeni);
    platform::DataSet *SiparisAyrintisi2(int carino, int idnosu);
    platform::DataSet *FaturaGetir(int carino, int idnosu);
    platform::DataSet *FaturaAltGetir(int idnosu);
    platform::DataSet *Tahsilat(int idnosu);
    int SanalposSiranoVer(int idnosu);
    int BakiyeDuzenle(std::unique_ptr<TSonucBilgisi> k, int stokno, int sepetsirano,
                      int siparissirano, double Adet, double Bakiye, const QString &barkod);
    int BakiyeDegistir(std::unique_ptr<TSonucBilgisi> k, int stokno, int sepetsirano,
                       int siparissirano, double Adet, double Bakiye, const QString &barkod);
    int BakiyeFiyatDegistir(std::unique_ptr<TSonucBilgisi> k, int stokno, int sepetsirano,
                            int siparissirano, double Adet, double Bakiye, const QString &barkod,
                            double fiyat, double ind);
    // A marshalled object result with the same lifetime rule as tables. It is freed at the next
    // SiparisAytintisiDip call unless it was handed over through Devral.
    TSiparisDipAyrinti *SiparisAytintisiDip(int carino, int siranosu);
    platform::DataSet *CariAra(std::unique_ptr<TSonucBilgisi> bil, const QString &aranan);
    int SepetSayisi(std::unique_ptr<TSonucBilgisi> bil);
    TTusSonuclari *TusSonuclariVer(std::unique_ptr<TSonucBilgisi> bil);
    platform::DataSet *CariSepetVer(std::unique_ptr<TSonucBilgisi> bil, int n);
    // QString, int and bool results are plain values. They are neither held by the command nor
    // affected by Devral or by later calls.
    QString KayanYaziGetir();
    // All three banner calls use the same shape, a stream plus its size in the reference argument.
    // Each has its own command, so their streams are released independently.
    platform::MemoryStream *BannerResimVer(qint64 &size);
    platform::MemoryStream *BannerResimVer2(qint64 &size);
    platform::MemoryStream *BannerResimVer3(qint64 &size);
    // tarih1 and tarih2 are passed to the server as doubles unchanged. size receives the length
    // that goes with the returned stream.
    platform::MemoryStream *RaporGetir(int raporno, int bolum, int idno, int carino,
                                       const QString &saticiadi, double tarih1, double tarih2,
                                       qint64 &size);
    platform::DataSet *BalonGetir(std::unique_ptr<TSonucBilgisi> bil);
    platform::DataSet *TumSiparislerVer(int carino, int stokno);
    // Returns nothing. The call still waits for the server's answer, so an error surfaces as an
    // exception, not as a return code.
    void SepetSecimGuncelle(int sirano, int secim);
    // Sixteen string arguments are sent by position, so their order here must match the server
    // method's parameter order exactly.
    int MailGonserCari(const QString &idsi, const QString &baslik, const QString &firmaadi,
                       const QString &adres1, const QString &adres2, const QString &ilce,
                       const QString &sehir, const QString &telefon, const QString &fax,
                       const QString &vd, const QString &vn, const QString &yetkili,
                       const QString &kullaniciadi, const QString &sifre, const QString &mail,
                       const QString &kargoambar);
    int MailGonserCariNormal(const QString &idsi, const QString &baslik, const QString &firmaadi,
                             const QString &adres1, const QString &adres2, const QString &ilce,
                             const QString &sehir, const QString &telefon, const QString &fax,
                             const QString &vd, const QString &vn, const QString &yetkili,
                             const QString &kullaniciadi, const QString &sifre, const QString &mail,
                             const QString &kargoambar, const QString &konu);
    // The caller reads the object result through the pointer and must not delete it unless it
    // first took it over through Devral.
    TMobilCariBilgisi *MobilCariBilgisiGetir(int sirano, const QString &_idsi);
    int AcilisReklamAdet();
    TAcilisEkran *AcilisREklamVer(int sira);
    // Returns the server's screen list as one object. AcilisReklamAdet and AcilisREklamVer instead
    // fetch it entry by entry through separate commands.
    TAcilisEkranlariki *AcilisEkranlarVer2();
    platform::DataSet *RaporAlinanSiparisler(std::unique_ptr<TSonucBilgisi> bilgi, double tarih1,
                                             double tarih2);
    platform::DataSet *RaporEnCokSatilanStoklar(std::unique_ptr<TSonucBilgisi> bilgi, double tarih1,
                                                double tarih2);
    QString CariDurumVer(int carino);
    QString CariVadeGunGecmismiBul(int carino);
    void DSServerModuleCreate(const QObject *Sender);
    QString EchoString(const QString &Value);
    QString ReverseString(const QString &Value);
    platform::DataSet *StokAra(const QString &kod, const QString &carino, int satici);
    platform::DataSet *SepetVer(int carino);
    platform::DataSet *TeslimVer();
    platform::DataSet *KargoVer();
    platform::DataSet *KargolarVer(int gn);
    platform::DataSet *OncekiSiparisler2(int carino);
    platform::DataSet *CariEkstreVer2(int carino, double TARIH1, double TARIH2);
    platform::DataSet *CariEkstreVer2Baslik(int carino, double tarih1);
    platform::DataSet *YenilerVer(int carino);
    platform::DataSet *VastorYenilerVer(int carino);
    platform::DataSet *YenilerVerMobile(int carino);
    platform::DataSet *KampanyaliVer(int cario, int satici);
    platform::DataSet *VastorKampanyaliVer(int cario, int satici);
    platform::DataSet *KampanyaliVermMobil(int cario, int satici);
    platform::DataSet *DuyuruVer();
    platform::DataSet *DuyuruVer2();
    platform::DataSet *BakiyelerVer(int carino);
    // The result is a heap QJsonArray held by the command, and it is nullptr when the server
    // answers null.
    QJsonArray *ResimVer6(int stokno, qint64 &boy);
    platform::DataSet *StokAraBrisal(const QString &kod, std::unique_ptr<TSonucBilgisi> bilgi);
    platform::DataSet *StokAraPelindo2(const QString &kod, std::unique_ptr<TSonucBilgisi> bilgi);
    platform::DataSet *Tolmerk(const QString &kod, std::unique_ptr<TSonucBilgisi> bilgi);
    platform::DataSet *StokAraVastor(const QString &kod, std::unique_ptr<TSonucBilgisi> bilgi);
    platform::DataSet *StokAraPelindo(const QString &kod, std::unique_ptr<TSonucBilgisi> bilgi);
    int SepetEkle(std::unique_ptr<TSonucBilgisi> bilgim, int carino, int stokno,
                  const QString &barkod, const QString &stokadi, double miktar, double kdv,
                  double fiyat, double indirim, int verenid, int k);
    int SepetGuncelle(std::unique_ptr<TSonucBilgisi> bilgim, int carino, int stokno,
                      const QString &barkod, const QString &stokadi, double miktar, double kdv,
                      double fiyat, double indirim, int verenid, int _sepetsirano);
    // Consumes its argument even though nothing comes back.
    void CikisGonder(std::unique_ptr<TSonucBilgisi> bilgi);
    platform::DataSet *Oncekiler(int carino);
    platform::DataSet *SiparisAyrintisi(int carino, int idnosu);
    platform::MemoryStream *DosyaIndir(qint64 &size);
    // size and adi are both output values, filled from the same answer as the returned stream.
    platform::MemoryStream *BelgeIndir(int sirano, qint64 &size, QString &adi);
    platform::MemoryStream *BelgeIndir2(int sirano, qint64 &size, QString &adi,
                                        std::unique_ptr<TSonucBilgisi> bilgi);
    // usd and eur only receive values. Under the answer layout ServerCommand documents, they come
    // first, in that order, followed by the int result.
    int KurlariAl(double &usd, double &eur);
    TMobilStoklar *MobilStokara(const QString &kod, std::unique_ptr<TSonucBilgisi> bilgi,
                                int neresi, int nekadar);
    TMobilStok *MobilStokNoAra(int stokno, std::unique_ptr<TSonucBilgisi> bilgi);
    TMobilSepetler *SepetMobilVer(int carino);
    TAcilisEkranlar *AcilisEkranlarVer();
    // geri is passed as a plain const pointer, so the caller keeps ownership of the callback
    // object.
    int MobilStokaraGeri(const QString &kod, std::unique_ptr<TSonucBilgisi> bilgi, int neresi,
                         int nekadar, const platform::Callback *geri);
    // kalan and toplam are outputs filled from the same answer as the returned list. Their values
    // on entry are not inputs.
    TMobilStoklar *MobilStokaraAdimli(const QString &kod, std::unique_ptr<TSonucBilgisi> bilgi,
                                      int neresi, int nekadar, int ilk, int Adet, bool &kalan,
                                      int &toplam);
    platform::DataSet *DepartmanlariGetir();
    platform::DataSet *VastordeAra(const QString &s);
    platform::DataSet *DosyaListesi();
    platform::DataSet *DosyaListesi2();
    platform::DataSet *AcilisEkranlariVerData();
    // boy is an output int that comes with the string result.
    QString BuyukResimVer(int stokno, int &boy);
    void HttpResimVer(int stokno);
    QString KucukResimVer(int stokno);
    // mailvarmi is an output filled alongside the bool result.
    bool SifremiUnuttum(const QString &idsi, int &mailvarmi);
    // With outputs first and the result last, answer positions 0 to 5 hold sepet, yenistok,
    // kampnayali, duyuru, Bakiye and dosya. Position 6 holds the returned int.
    int BalonGetir2(int carino, int &sepet, int &yenistok, int &kampnayali, int &duyuru,
                    int &Bakiye, int &dosya);
    int MobilSiparisKaydet(int idnosu);
    void AramaGonderAl(std::unique_ptr<TSonucBilgisi> b, const QString &kod, int Adet);
    QJsonArray *CarileriVer();
    platform::MemoryStream *KavrunVer();
    QString SiparisAlinirmi(int carino);

private:
    // Gives up the proxy's ownership of a result it holds; false when it holds none such.
    bool Birak(const void *result);
    // Returns the command in the given slot. If the slot is still empty, the command is made there
    // for the given server method and recorded.
    server::ServerCommand &Prepare(std::unique_ptr<server::ServerCommand> &command,
                                   const char *method);

    // Every command is prepared on this connection.
    platform::Connection *FDBXConnection;
    bool FInstanceOwner;
    // Raw pointers into the F...Command slots below. They are valid only while the proxy lives and
    // must never be deleted through this vector.
    std::vector<server::ServerCommand *> m_prepared;  // the commands made so far, for Devral
    QHash<QString, server::ServerCommand *> m_byName; // the same, by method name

    // One slot per server method. It stays empty until that method is first called. Each slot
    // holds only the results of its own method's last call, which gives results of different
    // methods independent lifetimes.
    std::unique_ptr<server::ServerCommand> FSepetVer2Command;
    std::unique_ptr<server::ServerCommand> FOncekiSiparislerCommand;
    std::unique_ptr<server::ServerCommand> FCariEkstreVerCommand;
    std::unique_ptr<server::ServerCommand> FKampanyaliVer2Command;
    std::unique_ptr<server::ServerCommand> FBakiyelerVer2Command;
    std::unique_ptr<server::ServerCommand> FBuyukGetirCommand;
    std::unique_ptr<server::ServerCommand> FResimVer5Command;
    std::unique_ptr<server::ServerCommand> FSAnalPosPdfVerCommand;
    std::unique_ptr<server::ServerCommand> FStokAraGetirCommand;
    std::unique_ptr<server::ServerCommand> FYenilerVer2Command;
    std::unique_ptr<server::ServerCommand> FSepetEkle2Command;
    std::unique_ptr<server::ServerCommand> FSepetGuncelle2Command;
    std::unique_ptr<server::ServerCommand> FSepetHepsiniSilCommand;
    std::unique_ptr<server::ServerCommand> FSepetSatirSilCommand;
    std::unique_ptr<server::ServerCommand> FSiparisKaydetCommand;
    std::unique_ptr<server::ServerCommand> FSiparisAyrintisi2Command;
    std::unique_ptr<server::ServerCommand> FFaturaGetirCommand;
    std::unique_ptr<server::ServerCommand> FFaturaAltGetirCommand;
    std::unique_ptr<server::ServerCommand> FTahsilatCommand;
    std::unique_ptr<server::ServerCommand> FSanalposSiranoVerCommand;
    std::unique_ptr<server::ServerCommand> FBakiyeDuzenleCommand;
    std::unique_ptr<server::ServerCommand> FBakiyeDegistirCommand;
    std::unique_ptr<server::ServerCommand> FBakiyeFiyatDegistirCommand;
    std::unique_ptr<server::ServerCommand> FSiparisAytintisiDipCommand;
    std::unique_ptr<server::ServerCommand> FCariAraCommand;
    std::unique_ptr<server::ServerCommand> FSepetSayisiCommand;
    std::unique_ptr<server::ServerCommand> FTusSonuclariVerCommand;
    std::unique_ptr<server::ServerCommand> FCariSepetVerCommand;
    std::unique_ptr<server::ServerCommand> FKayanYaziGetirCommand;
    std::unique_ptr<server::ServerCommand> FBannerResimVerCommand;
    std::unique_ptr<server::ServerCommand> FBannerResimVer2Command;
    std::unique_ptr<server::ServerCommand> FBannerResimVer3Command;
    std::unique_ptr<server::ServerCommand> FRaporGetirCommand;
    std::unique_ptr<server::ServerCommand> FBalonGetirCommand;
    std::unique_ptr<server::ServerCommand> FTumSiparislerVerCommand;
    std::unique_ptr<server::ServerCommand> FSepetSecimGuncelleCommand;
    std::unique_ptr<server::ServerCommand> FMailGonserCariCommand;
    std::unique_ptr<server::ServerCommand> FMailGonserCariNormalCommand;
    std::unique_ptr<server::ServerCommand> FMobilCariBilgisiGetirCommand;
    std::unique_ptr<server::ServerCommand> FAcilisReklamAdetCommand;
    std::unique_ptr<server::ServerCommand> FAcilisREklamVerCommand;
    std::unique_ptr<server::ServerCommand> FAcilisEkranlarVer2Command;
    std::unique_ptr<server::ServerCommand> FRaporAlinanSiparislerCommand;
    std::unique_ptr<server::ServerCommand> FRaporEnCokSatilanStoklarCommand;
    std::unique_ptr<server::ServerCommand> FCariDurumVerCommand;
    std::unique_ptr<server::ServerCommand> FCariVadeGunGecmismiBulCommand;
    std::unique_ptr<server::ServerCommand> FDSServerModuleCreateCommand;
    std::unique_ptr<server::ServerCommand> FEchoStringCommand;
    std::unique_ptr<server::ServerCommand> FReverseStringCommand;
    std::unique_ptr<server::ServerCommand> FStokAraCommand;
    std::unique_ptr<server::ServerCommand> FSepetVerCommand;
    std::unique_ptr<server::ServerCommand> FTeslimVerCommand;
    std::unique_ptr<server::ServerCommand> FKargoVerCommand;
    std::unique_ptr<server::ServerCommand> FKargolarVerCommand;
    std::unique_ptr<server::ServerCommand> FOncekiSiparisler2Command;
    std::unique_ptr<server::ServerCommand> FCariEkstreVer2Command;
    std::unique_ptr<server::ServerCommand> FCariEkstreVer2BaslikCommand;
    std::unique_ptr<server::ServerCommand> FYenilerVerCommand;
    std::unique_ptr<server::ServerCommand> FVastorYenilerVerCommand;
    std::unique_ptr<server::ServerCommand> FYenilerVerMobileCommand;
    std::unique_ptr<server::ServerCommand> FKampanyaliVerCommand;
    std::unique_ptr<server::ServerCommand> FVastorKampanyaliVerCommand;
    std::unique_ptr<server::ServerCommand> FKampanyaliVermMobilCommand;
    std::unique_ptr<server::ServerCommand> FDuyuruVerCommand;
    std::unique_ptr<server::ServerCommand> FDuyuruVer2Command;
    std::unique_ptr<server::ServerCommand> FBakiyelerVerCommand;
    std::unique_ptr<server::ServerCommand> FResimVer6Command;
    std::unique_ptr<server::ServerCommand> FStokAraBrisalCommand;
    std::unique_ptr<server::ServerCommand> FStokAraPelindo2Command;
    std::unique_ptr<server::ServerCommand> FTolmerkCommand;
    std::unique_ptr<server::ServerCommand> FStokAraVastorCommand;
    std::unique_ptr<server::ServerCommand> FStokAraPelindoCommand;
    std::unique_ptr<server::ServerCommand> FSepetEkleCommand;
    std::unique_ptr<server::ServerCommand> FSepetGuncelleCommand;
    std::unique_ptr<server::ServerCommand> FCikisGonderCommand;
    std::unique_ptr<server::ServerCommand> FOncekilerCommand;
    std::unique_ptr<server::ServerCommand> FSiparisAyrintisiCommand;
    std::unique_ptr<server::ServerCommand> FDosyaIndirCommand;
    std::unique_ptr<server::ServerCommand> FBelgeIndirCommand;
    std::unique_ptr<server::ServerCommand> FBelgeIndir2Command;
    std::unique_ptr<server::ServerCommand> FKurlariAlCommand;
    std::unique_ptr<server::ServerCommand> FMobilStokaraCommand;
    std::unique_ptr<server::ServerCommand> FMobilStokNoAraCommand;
    std::unique_ptr<server::ServerCommand> FSepetMobilVerCommand;
    std::unique_ptr<server::ServerCommand> FAcilisEkranlarVerCommand;
    std::unique_ptr<server::ServerCommand> FMobilStokaraGeriCommand;
    std::unique_ptr<server::ServerCommand> FMobilStokaraAdimliCommand;
    std::unique_ptr<server::ServerCommand> FDepartmanlariGetirCommand;
    std::unique_ptr<server::ServerCommand> FVastordeAraCommand;
    std::unique_ptr<server::ServerCommand> FDosyaListesiCommand;
    std::unique_ptr<server::ServerCommand> FDosyaListesi2Command;
    std::unique_ptr<server::ServerCommand> FAcilisEkranlariVerDataCommand;
    std::unique_ptr<server::ServerCommand> FBuyukResimVerCommand;
    std::unique_ptr<server::ServerCommand> FHttpResimVerCommand;
    std::unique_ptr<server::ServerCommand> FKucukResimVerCommand;
    std::unique_ptr<server::ServerCommand> FSifremiUnuttumCommand;
    std::unique_ptr<server::ServerCommand> FBalonGetir2Command;
    std::unique_ptr<server::ServerCommand> FMobilSiparisKaydetCommand;
    std::unique_ptr<server::ServerCommand> FAramaGonderAlCommand;
    std::unique_ptr<server::ServerCommand> FCarileriVerCommand;
    std::unique_ptr<server::ServerCommand> FKavrunVerCommand;
    std::unique_ptr<server::ServerCommand> FSiparisAlinirmiCommand;
};
