/*
 * Supplies the tab-page defaults: every tab visible, no per-type rules, no load, no customer
 * reaction, and a count in the caption written through sayfakiti.
 */
#include "sayfa.h"

Sayfa::Sayfa(const SayfaYeri &yer) : QObject(yer.sahip), m_yer(yer) {}

Sayfa::~Sayfa() = default;

bool Sayfa::Gorunur(int) const
{
    return true;
}

void Sayfa::MusteriTipiKurallari(int) {}

void Sayfa::Yukle() {}

void Sayfa::CariDegisti() {}

void Sayfa::Sayac(int adet)
{
    sayfakiti::SekmeBasligi(Sekme(), sayfakiti::SayiliBaslik(adet, SayacAdi()));
}

void Sayfa::BasligaDon()
{
    sayfakiti::SekmeBasligi(Sekme(), Baslik());
}
