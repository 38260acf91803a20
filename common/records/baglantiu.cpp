/*
 * Gives each record its explicit copy: Kopyala assigns every field from the source, one field at a
 * time, because the deleted copy operations leave no other way. Each list names the same fields as
 * the record's MarshalFields. A field added to a record but left out here keeps its default in
 * every copy that Kopya makes.
 */
#include "baglantiu.h"

// QString fields are assigned with implicit sharing, so the text is copied only when one side
// later changes.
void TSonucBilgisi::Kopyala(const TSonucBilgisi &source)
{
    FBILGISAYARID = source.FBILGISAYARID;
    FSaticiMail = source.FSaticiMail;
    FSirano = source.FSirano;
    FCariAdi = source.FCariAdi;
    FSIFRE = source.FSIFRE;
    FSaticiNo = source.FSaticiNo;
    FCARINO = source.FCARINO;
    FAKTIF = source.FAKTIF;
    FKullanicimail = source.FKullanicimail;
    FADI = source.FADI;
    FSaticiTelefon = source.FSaticiTelefon;
    Fcarikod = source.Fcarikod;
    FVarmi = source.FVarmi;
    FSaticiAdi = source.FSaticiAdi;
    FBilgiSayarAdi = source.FBilgiSayarAdi;
    FDisip = source.FDisip;
    FIcip = source.FIcip;
    FBilgisayarKullanici = source.FBilgisayarKullanici;
    FMusteriTipi = source.FMusteriTipi;
    FVersion = source.FVersion;
}

void TSiparisDipAyrinti::Kopyala(const TSiparisDipAyrinti &source)
{
    FSizinMesaj = source.FSizinMesaj;
    FDurumu = source.FDurumu;
    FVeren = source.FVeren;
    FKargo = source.FKargo;
    FBizimMesaj = source.FBizimMesaj;
    FTeslimCinsi = source.FTeslimCinsi;
    FKargoCinsi = source.FKargoCinsi;
    FSaticiNotu = source.FSaticiNotu;
}

void TTusSonuclari::Kopyala(const TTusSonuclari &source)
{
    FAlindi = source.FAlindi;
    FOnaylandi = source.FOnaylandi;
    FParcaliHazirlandi = source.FParcaliHazirlandi;
    FSevkEdildi = source.FSevkEdildi;
    FHazirlandi = source.FHazirlandi;
    FGoruldu = source.FGoruldu;
}
