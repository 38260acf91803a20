#pragma once

#include "content/acilisreklamu.h"

class SayfaDizisi;

// The main window's tab pages in their order, and the links between pages of different
// features: the stock detail dialog opened from the lists and the basket, the order movements
// of a stock item. A new page is one `Ekle` line here.
void AnaSayfalar(SayfaDizisi &sayfalar);

// Where an advert or an announcement leads: the campaign or new-items tab, or a stock search.
ReklamHedefleri Hedefler(SayfaDizisi &sayfalar);
