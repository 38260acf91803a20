/*
 * Copies priced stock items and basket lines into the mobile contract objects and their list
 * containers. MobilStoklar prices each item for the customer with PriceFor and converts the result
 * through MobilStok. MobilSepetler copies basket lines whose amounts were already computed. Every
 * object is created with make_unique and its ownership is passed to its list.
 */
#include "mobileobjects.h"

#include "sqlvalues.h"

#include "common/contract/mobilstokunit.h"

namespace appserver::orders {

std::unique_ptr<TMobilStok> MobilStok(const PricedItem &p)
{
    const StockItem &s = p.item;
    auto m = std::make_unique<TMobilStok>();
    // The contract's id fields are 32-bit, so the 64-bit id is cast down.
    m->SetStokNo(qint32(s.id));
    m->SetResimVar(s.resim ? 1 : 0);
    m->SetYeni(s.yeni ? 1 : 0);
    m->SetDepartman(s.departman);
    m->SetVerilenSiparis(s.verilensiparis);
    m->SetAltGrup(s.altgrup);
    m->SetDurum(s.durum);
    m->SetBirim(s.birim);
    m->SetKDV(s.kdv);
    m->SetAlinanSiparis(s.alinansiparis);
    // Only the first four discount rates go to the contract, as Isk1 to Isk4.
    m->SetIsk1(p.price.rates[0]);
    m->SetIsk2(p.price.rates[1]);
    m->SetIsk3(p.price.rates[2]);
    m->SetIsk4(p.price.rates[3]);
    m->SetAnaGrup(s.anagrup);
    m->SetKod(s.kod);
    m->SetListeFiyati(s.listefiyat);
    m->SetNetFiyat(p.price.netFiyat);
    m->SetKDVliFiyat(p.price.kdvDahil);
    m->SetOzelKod(s.ozelkod);
    // Flags travel as the integers 1 and 0.
    m->SetKampnayali(p.price.campaign ? 1 : 0);
    // The barcode field carries the item's `kod`, as BARKOD does in the stock-list table.
    m->SetBarkod(s.kod);
    m->SetIndirimOran(p.price.indirimYuzde);
    m->SetKalan(s.kalan);
    m->SetUreticiKod(s.ureticikodu);
    // Matches KAMPFIYAT in the stock-list table: the item's campaign price is sent only when
    // pricing applied the campaign, and 0 otherwise.
    m->SetKampanyaliFiyat(p.price.campaign ? s.kampfiyat : 0);
    m->SetOemNo(s.oemno);
    bool numeric = false;
    // `barkodno` is text. "00123" gives 123, while "12A" or a number beyond the int range makes
    // toInt fail and sends 0.
    const qint32 barkodNo = s.barkodno.toInt(&numeric);
    m->SetBarkodNo(numeric ? barkodNo : 0);
    m->SetPKod(s.pkod);
    m->SetDpKod(s.dpkod);
    m->SetAdi(s.adi);
    m->SetFiyat(p.price.fiyat);
    return m;
}

std::unique_ptr<TMobilStoklar> MobilStoklar(const std::vector<StockItem> &items,
                                            const DiscountRates &customerRates)
{
    auto list = std::make_unique<TMobilStoklar>();
    // The PricedItem refers to `item`, which lives in `items` for the whole call. MobilStok copies
    // each value into the new object, so nothing refers back to `items` afterwards.
    for (const StockItem &item : items)
        list->Add(MobilStok(PriceFor(item, customerRates)));
    return list;
}

std::unique_ptr<TMobilSepetler> MobilSepetler(const std::vector<BasketLine> &lines)
{
    auto list = std::make_unique<TMobilSepetler>();
    for (const BasketLine &l : lines) {
        const StockItem &s = l.item;
        const LineAmounts &a = l.priced.amounts;
        auto m = std::make_unique<TMobilSepet>();
        m->SetStokNo(qint32(s.id));
        // The same timestamp is sent three ways: as DayOf for TARIH, as DayNumberOf for
        // VERILISTARIHI, and as text from TimeTextOf for SAAT.
        m->SetTARIH(DayOf(l.tarih).toDouble());
        m->SetSIRANO(qint32(l.sirano));
        m->SetCARIADI(l.cariAdi);
        m->SetVERILISTARIHI(DayNumberOf(l.tarih).toDouble());
        m->SetDurum(s.durum);
        m->SetMIKTAR(l.miktar);
        m->SetVERENIDNO(qint32(l.verenId));
        m->SetNETTUTAR(a.netTutar);
        m->SetKDVLITUTAR(a.kdvliTutar);
        m->SetKDV(l.priced.kdv);
        m->SetSAAT(TimeTextOf(l.tarih));
        m->SetVERGITUTARI(a.vergiTutari);
        m->SetPKod(s.pkod);
        m->SetMODEL(s.model);
        m->SetINDIRIMTUTAR(a.indirimTutar);
        m->SetSTOK_STOKNO(qint32(s.id));
        m->SetBIRIMFIYAT(l.priced.birimfiyat);
        m->SetSEC(l.sec);
        m->SetOEM1(s.oem1);
        m->SetOEM2(s.oem2);
        m->SetOEM3(s.oem3);
        m->SetOEM4(s.oem4);
        m->SetAnaGrup(s.anagrup);
        m->SetMARKA(s.marka);
        m->SetVEREN(l.veren);
        m->SetSTOKADI(s.adi);
        m->SetCARINO(qint32(l.cariId));
        // VERENIDNO and VERENSIRANO both carry `verenId`.
        m->SetVERENSIRANO(qint32(l.verenId));
        // Basket lines send only three discount rates, one fewer than the stock objects.
        m->SetINDIRIMORANI1(l.priced.rates[0]);
        m->SetINDIRIMORANI2(l.priced.rates[1]);
        m->SetINDIRIMORANI3(l.priced.rates[2]);
        // The currency is fixed: always TL with a rate of 1.
        m->SetKUR(QStringLiteral("TL"));
        // IDNO repeats the line's `sirano`, as a double.
        m->SetIDNO(double(l.sirano));
        m->SetOzelKod(s.ozelkod);
        m->SetDpKod(s.dpkod);
        m->SetKURTL(1);
        m->SetDIGERADI(s.digeradi);
        m->SetBarkod(s.kod);
        m->SetTUTAR(a.tutar);
        m->SetURETICIKODU(s.ureticikodu);
        m->SetKalan(s.kalan);
        m->SetFINISHKOD(s.finishkod);
        m->SetCARIKOD(l.cariKod);
        m->SetNETBIRIMFIYAT(a.netBirimFiyat);
        m->SetOemNo(s.oemno);
        m->SetResimVar(s.resim ? 1 : 0);
        list->Add(std::move(m));
    }
    return list;
}

} // namespace appserver::orders
