/*
 * Declares three records with one shape: a TypeName, private F-fields with getter and setter
 * pairs, a Kopyala that copies field by field, and a MarshalFields template that hands a visitor
 * each field's wire name and a non-const reference to it. A marshaller drives serialization by
 * passing its visitor to MarshalFields; the visitor may read each field or assign to it. Kopya
 * ties these together: it default-constructs a record, fills it with Kopyala and returns it owned
 * by a unique_ptr.
 */
#pragma once

#include <QString>
#include <memory>

// Records of the session and small server answers. They travel as marshalled objects, so the
// type names and the F-prefixed field names are part of the contract with the server.
//
// None of them is copyable by C++ copy: a copy is always made on purpose with Kopyala, because a
// record handed to a server call is consumed by that call.

// The session record: who is signed in, for which customer account the user acts, at which
// computer, and what the server says about the account.
class TSonucBilgisi
{
public:
    // It is static and constexpr, so a template can read R::TypeName without an instance.
    static constexpr const char *TypeName = "baglantiu.TSonucBilgisi";

    TSonucBilgisi() = default;
    // A user-declared copy constructor also suppresses the implicit move operations, so a record
    // cannot be returned or passed by value except through guaranteed elision. This is why Kopya
    // hands out a unique_ptr.
    TSonucBilgisi(const TSonucBilgisi &) = delete;
    TSonucBilgisi &operator=(const TSonucBilgisi &) = delete;

    // It overwrites every field of this record. A call with the record itself as source leaves it
    // unchanged.
    void Kopyala(const TSonucBilgisi &source);

    // The getters return references into the record, valid while the record lives; the matching
    // setter changes what they show.
    const QString &BILGISAYARID() const { return FBILGISAYARID; }
    void SetBILGISAYARID(const QString &value) { FBILGISAYARID = value; }
    const QString &SaticiMail() const { return FSaticiMail; }
    void SetSaticiMail(const QString &value) { FSaticiMail = value; }
    qint32 Sirano() const { return FSirano; }
    void SetSirano(qint32 value) { FSirano = value; }
    const QString &CariAdi() const { return FCariAdi; }
    void SetCariAdi(const QString &value) { FCariAdi = value; }
    const QString &SIFRE() const { return FSIFRE; }
    void SetSIFRE(const QString &value) { FSIFRE = value; }
    qint32 SaticiNo() const { return FSaticiNo; }
    void SetSaticiNo(qint32 value) { FSaticiNo = value; }
    qint32 CARINO() const { return FCARINO; }
    void SetCARINO(qint32 value) { FCARINO = value; }
    qint32 AKTIF() const { return FAKTIF; }
    void SetAKTIF(qint32 value) { FAKTIF = value; }
    const QString &Kullanicimail() const { return FKullanicimail; }
    void SetKullanicimail(const QString &value) { FKullanicimail = value; }
    const QString &ADI() const { return FADI; }
    void SetADI(const QString &value) { FADI = value; }
    const QString &SaticiTelefon() const { return FSaticiTelefon; }
    void SetSaticiTelefon(const QString &value) { FSaticiTelefon = value; }
    const QString &carikod() const { return Fcarikod; }
    void Setcarikod(const QString &value) { Fcarikod = value; }
    bool Varmi() const { return FVarmi; }
    void SetVarmi(bool value) { FVarmi = value; }
    const QString &SaticiAdi() const { return FSaticiAdi; }
    void SetSaticiAdi(const QString &value) { FSaticiAdi = value; }
    const QString &BilgiSayarAdi() const { return FBilgiSayarAdi; }
    void SetBilgiSayarAdi(const QString &value) { FBilgiSayarAdi = value; }
    const QString &Disip() const { return FDisip; }
    void SetDisip(const QString &value) { FDisip = value; }
    const QString &Icip() const { return FIcip; }
    void SetIcip(const QString &value) { FIcip = value; }
    const QString &BilgisayarKullanici() const { return FBilgisayarKullanici; }
    void SetBilgisayarKullanici(const QString &value) { FBilgisayarKullanici = value; }
    qint32 MusteriTipi() const { return FMusteriTipi; }
    void SetMusteriTipi(qint32 value) { FMusteriTipi = value; }
    qint32 Version() const { return FVersion; }
    void SetVersion(qint32 value) { FVersion = value; }

    // Fields are visited in declaration order. V must accept a const char* name with a QString&, a
    // qint32& and a bool&. The method is non-const, so it cannot be called on a const record, even
    // when the visitor only reads.
    template <class V> void MarshalFields(V &v)
    {
        v("FBILGISAYARID", FBILGISAYARID);
        v("FSaticiMail", FSaticiMail);
        v("FSirano", FSirano);
        v("FCariAdi", FCariAdi);
        v("FSIFRE", FSIFRE);
        v("FSaticiNo", FSaticiNo);
        v("FCARINO", FCARINO);
        v("FAKTIF", FAKTIF);
        v("FKullanicimail", FKullanicimail);
        v("FADI", FADI);
        v("FSaticiTelefon", FSaticiTelefon);
        v("Fcarikod", Fcarikod);
        v("FVarmi", FVarmi);
        v("FSaticiAdi", FSaticiAdi);
        v("FBilgiSayarAdi", FBilgiSayarAdi);
        v("FDisip", FDisip);
        v("FIcip", FIcip);
        v("FBilgisayarKullanici", FBilgisayarKullanici);
        v("FMusteriTipi", FMusteriTipi);
        v("FVersion", FVersion);
    }

private:
    // Strings start empty, integers at 0 and FVarmi at false.
    QString FBILGISAYARID;
    QString FSaticiMail;
    qint32 FSirano = 0;
    QString FCariAdi;
    QString FSIFRE;
    qint32 FSaticiNo = 0;
    qint32 FCARINO = 0;
    qint32 FAKTIF = 0;
    QString FKullanicimail;
    QString FADI;
    QString FSaticiTelefon;
    QString Fcarikod;
    bool FVarmi = false;
    QString FSaticiAdi;
    QString FBilgiSayarAdi;
    QString FDisip;
    QString FIcip;
    QString FBilgisayarKullanici;
    // FMusteriTipi and FVersion start at 1, not 0, so a record never filled still reports 1 for
    // both.
    qint32 FMusteriTipi = 1;
    qint32 FVersion = 1;
};

// Footer data of one order: status, delivery and cargo kinds, who placed it, messages.
class TSiparisDipAyrinti
{
public:
    // The type name pairs with the class name; a record sent under another name would not match
    // it.
    static constexpr const char *TypeName = "baglantiu.TSiparisDipAyrinti";

    TSiparisDipAyrinti() = default;
    TSiparisDipAyrinti(const TSiparisDipAyrinti &) = delete;
    TSiparisDipAyrinti &operator=(const TSiparisDipAyrinti &) = delete;

    void Kopyala(const TSiparisDipAyrinti &source);

    const QString &SizinMesaj() const { return FSizinMesaj; }
    void SetSizinMesaj(const QString &value) { FSizinMesaj = value; }
    const QString &Durumu() const { return FDurumu; }
    void SetDurumu(const QString &value) { FDurumu = value; }
    const QString &Veren() const { return FVeren; }
    void SetVeren(const QString &value) { FVeren = value; }
    const QString &Kargo() const { return FKargo; }
    void SetKargo(const QString &value) { FKargo = value; }
    const QString &BizimMesaj() const { return FBizimMesaj; }
    void SetBizimMesaj(const QString &value) { FBizimMesaj = value; }
    const QString &TeslimCinsi() const { return FTeslimCinsi; }
    void SetTeslimCinsi(const QString &value) { FTeslimCinsi = value; }
    const QString &KargoCinsi() const { return FKargoCinsi; }
    void SetKargoCinsi(const QString &value) { FKargoCinsi = value; }
    const QString &SaticiNotu() const { return FSaticiNotu; }
    void SetSaticiNotu(const QString &value) { FSaticiNotu = value; }

    // All eight fields are QString, so a visitor for this record needs only its QString overload.
    template <class V> void MarshalFields(V &v)
    {
        v("FSizinMesaj", FSizinMesaj);
        v("FDurumu", FDurumu);
        v("FVeren", FVeren);
        v("FKargo", FKargo);
        v("FBizimMesaj", FBizimMesaj);
        v("FTeslimCinsi", FTeslimCinsi);
        v("FKargoCinsi", FKargoCinsi);
        v("FSaticiNotu", FSaticiNotu);
    }

private:
    QString FSizinMesaj;
    QString FDurumu;
    QString FVeren;
    QString FKargo;
    QString FBizimMesaj;
    QString FTeslimCinsi;
    QString FKargoCinsi;
    QString FSaticiNotu;
};

// Order counters by workflow state, for the salesperson's state buttons.
class TTusSonuclari
{
public:
    // This record holds only counters, so a default-constructed one reads as zero for every state.
    static constexpr const char *TypeName = "baglantiu.TTusSonuclari";

    TTusSonuclari() = default;
    TTusSonuclari(const TTusSonuclari &) = delete;
    TTusSonuclari &operator=(const TTusSonuclari &) = delete;

    void Kopyala(const TTusSonuclari &source);

    qint32 Alindi() const { return FAlindi; }
    void SetAlindi(qint32 value) { FAlindi = value; }
    qint32 Onaylandi() const { return FOnaylandi; }
    void SetOnaylandi(qint32 value) { FOnaylandi = value; }
    qint32 ParcaliHazirlandi() const { return FParcaliHazirlandi; }
    void SetParcaliHazirlandi(qint32 value) { FParcaliHazirlandi = value; }
    qint32 SevkEdildi() const { return FSevkEdildi; }
    void SetSevkEdildi(qint32 value) { FSevkEdildi = value; }
    qint32 Hazirlandi() const { return FHazirlandi; }
    void SetHazirlandi(qint32 value) { FHazirlandi = value; }
    qint32 Goruldu() const { return FGoruldu; }
    void SetGoruldu(qint32 value) { FGoruldu = value; }

    // All six fields are qint32, so a visitor needs only its qint32 overload here.
    template <class V> void MarshalFields(V &v)
    {
        v("FAlindi", FAlindi);
        v("FOnaylandi", FOnaylandi);
        v("FParcaliHazirlandi", FParcaliHazirlandi);
        v("FSevkEdildi", FSevkEdildi);
        v("FHazirlandi", FHazirlandi);
        v("FGoruldu", FGoruldu);
    }

private:
    qint32 FAlindi = 0;
    qint32 FOnaylandi = 0;
    qint32 FParcaliHazirlandi = 0;
    qint32 FSevkEdildi = 0;
    qint32 FHazirlandi = 0;
    qint32 FGoruldu = 0;
};

// A fresh copy of a record, made to be handed to a server call that consumes it.
template <class R> std::unique_ptr<R> Kopya(const R &source)
{
    // R must be default-constructible and have a Kopyala member. The caller owns the new record,
    // and moving the unique_ptr into a call transfers only the pointer, never the record's fields.
    auto copy = std::make_unique<R>();
    copy->Kopyala(source);
    return copy;
}
