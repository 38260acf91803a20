#pragma once

#include "platform/columnlayout.h"

// The column tables of the windows that list order lines. They share the order detail's
// columns and differ in a few.
namespace siparissatirlari {

// The previous-orders list (one row per order).
platform::ColumnLayout OncekiKolonlari();
// The order detail window: the lines of one order.
platform::ColumnLayout AyrintiKolonlari();
// The order movements window: lines across orders, with the first discount rate, the item's
// status and (for salespeople) the stock at hand.
platform::ColumnLayout HareketKolonlari();
platform::ColumnRules HareketKurallari();
// The back-order list.
platform::ColumnLayout BakiyeKolonlari();

} // namespace siparissatirlari
