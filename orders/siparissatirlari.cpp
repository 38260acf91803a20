/*
 * Builds the column tables of the order-line windows from shared pieces. GorunenSatirlar gives the
 * sixteen visible line columns and GizliSatirlar appends the hidden ones, while small makers
 * (Gizli, Anahtar, Kapali, Durum) set the flags each kind of column needs. Each public table joins
 * these in a fixed order, which becomes the grid's initial column order. The two discount switches
 * must agree so INDIRIMORANI1 is never declared twice: a window that shows it passes false to
 * both, and one that shows INDIRIMYAZI passes true to both. HareketKurallari pairs with
 * HareketKolonlari and turns on, per customer type, what Kapali declared off.
 */
#include "siparissatirlari.h"

using platform::CellKind;
using platform::ColumnLayout;
using platform::GridColumn;

namespace siparissatirlari {
namespace {

// A caption that is present but empty: HeaderText then falls back to the field name, as it does
// with no caption at all.
const auto kNone = QString(); // no caption drawn

// The lines' columns that every window shows, in order.
ColumnLayout GorunenSatirlar(bool indirimYazi)
{
    ColumnLayout c = {
        {.field = "VERILISTARIHI", .caption = "Sipariş Tarihi", .weight = 1},
        {.field = "BARKOD", .caption = "Barkod", .weight = 2},
        {.field = "FINISHKOD", .caption = "FinishKod", .weight = 2},
        {.field = "OEMNO", .caption = "OEMNo", .weight = 2},
        {.field = "STOKADI",
         .caption = "Stok Açıklama",
         .weight = 3,
         .kind = CellKind::WrappedText},
        {.field = "MIKTAR", .caption = "Miktar", .weight = 1},
        {.field = "BIRIMFIYAT", .caption = "Birim Fiyat", .weight = 1},
        {.field = "TUTAR", .caption = "Tutar", .weight = 1},
    };
    // The switch picks the discount column: either the INDIRIMYAZI text, centred and twice as
    // wide, or the INDIRIMORANI1 rate. Both carry the same caption, so the header reads alike in
    // every window.
    if (indirimYazi)
        c.push_back({.field = "INDIRIMYAZI",
                     .caption = "İn.Oranı%",
                     .weight = 2,
                     .alignment = Qt::AlignCenter});
    else
        c.push_back({.field = "INDIRIMORANI1", .caption = "İn.Oranı%", .weight = 1});
    // Appended after the discount column, so the discount sits between TUTAR and NETBIRIMFIYAT;
    // the result is 8 + 1 + 7 = 16 columns.
    const ColumnLayout rest = {
        {.field = "NETBIRIMFIYAT", .caption = "Net Fiyat", .weight = 1},
        {.field = "KDV", .weight = 1}, // the field name as its header
        {.field = "VERGITUTARI", .caption = "Vergi Tutarı", .weight = 1},
        {.field = "NETTUTAR", .caption = "Net Tutar", .weight = 1},
        {.field = "VEREN", .caption = "Veren", .weight = 1},
        {.field = "TESLIMEDILEN", .caption = "Teslim Edilen", .weight = 1},
        {.field = "KALAN", .caption = "Kalan Bakiye", .weight = 1},
    };
    c.insert(c.end(), rest.begin(), rest.end());
    return c;
}

// Hidden at first but still offered in the column chooser, since offered keeps its default true,
// so the user can turn it on.
GridColumn Gizli(const char *field, std::optional<QString> caption = std::nullopt)
{
    return {.field = QString::fromUtf8(field), .caption = std::move(caption), .shown = false};
}

// Bound and used, never shown: the numbers the commands send.
GridColumn Anahtar(const char *field)
{
    // Unlike Gizli, it is also left out of the chooser, so the user cannot turn it on.
    return {.field = QString::fromUtf8(field), .caption = kNone, .shown = false, .offered = false};
}

// The hidden columns the lines carry besides those a window names itself.
void GizliSatirlar(ColumnLayout &c, bool indirimOrani1)
{
    const ColumnLayout hidden = {
        Gizli("SIPARISNO", QStringLiteral("Sipariş No")),
        Gizli("CARINO"),
        Gizli("TARIH", QStringLiteral("Tarih")),
        Gizli("AKTAR"),
        Gizli("STOKNO"),
    };
    c.insert(c.end(), hidden.begin(), hidden.end());
    // Added only when the caller's visible columns lack INDIRIMORANI1; the hidden block is 33
    // columns, or 34 with this one.
    if (indirimOrani1)
        c.push_back(Gizli("INDIRIMORANI1", QStringLiteral("İn.Oranı%")));
    const ColumnLayout more = {
        Gizli("INDIRIMORANI2"),
        Gizli("INDIRIMORANI3"),
        Gizli("INDIRIMORANI4"),
        Gizli("INDIRIMTUTAR", QStringLiteral("İndirim Tutar")),
        Gizli("KUR", QStringLiteral("Kur")),
        Gizli("KURTL"),
        Gizli("VERENIDNO"),
        Gizli("SAAT", QStringLiteral("Saat")),
        Gizli("TESLIMID"),
        Gizli("KARGOID"),
        Gizli("ACIKLAMA", QStringLiteral("Açıklama")),
        Gizli("VERENSIRANO"),
        Gizli("CARIKOD", QStringLiteral("Cari Kod")),
        Gizli("CARIADI", QStringLiteral("Cari Adı")),
        Gizli("OEM1"),
        Gizli("OEM2"),
        Gizli("OEM3"),
        Gizli("OEM4"),
        Gizli("URETICIKODU"),
        Gizli("DIGERADI"),
        Gizli("DPKOD"),
        Gizli("MARKA", QStringLiteral("Marka")),
        Gizli("MODEL", QStringLiteral("Model")),
        Gizli("ANAGRUP", QStringLiteral("Ana Grup")),
        Gizli("OZELKOD", QStringLiteral("Özel Kod")),
        Gizli("PKOD"),
        Gizli("TESLIM"),
        Gizli("KARGO"),
    };
    c.insert(c.end(), more.begin(), more.end());
}

// The stock status as its picture; HareketKurallari hides it for customer type 3.
GridColumn Durum()
{
    return {.field = "DURUM", .caption = "Durum", .weight = 1, .kind = CellKind::StatusPicture};
}

// Switched on by customer type: hidden and not offered until then.
GridColumn Kapali(const char *field, std::optional<QString> caption = std::nullopt)
{
    // Same flags as Anahtar, but a caption can be given, so the header has readable text once a
    // rule shows the column.
    return {.field = QString::fromUtf8(field),
            .caption = std::move(caption),
            .shown = false,
            .offered = false};
}

} // namespace

ColumnLayout OncekiKolonlari()
{
    // One row per order rather than per line, so it is written out here instead of built from the
    // line pieces. CARINO, KUR, KURTL and VERENIDNO stay out of the chooser, while CARIKOD and
    // CARIADI are hidden but can be turned on.
    return {
        {.field = "CARINO", .caption = kNone, .shown = false, .offered = false},
        {.field = "IDNO", .caption = "Sipariş No"},
        {.field = "TARIH", .caption = "Tarih"},
        {.field = "KUR", .caption = "Kur", .shown = false, .offered = false},
        {.field = "KURTL", .caption = "Kur TL", .shown = false, .offered = false},
        {.field = "VERENIDNO", .caption = kNone, .shown = false, .offered = false},
        {.field = "KARGO", .caption = "Kargo Türü"},
        {.field = "TESLIM", .caption = "Teslim"},
        {.field = "VEREN", .caption = "Veren"},
        {.field = "CARIKOD", .caption = "Cari Kod", .shown = false},
        {.field = "CARIADI", .caption = "Cari Adı", .shown = false},
        {.field = "VERGI", .caption = "Vergi Tutarı"},
        {.field = "NETTUTAR", .caption = "Net Tutar"},
        {.field = "TUTAR", .caption = "Tutar"},
        {.field = "DURUM", .caption = "Durum"},
        {.field = "KARGOADI", .caption = "Kargo Adı"},
        {.field = "VERENINNOTU", .caption = "Verenin Notu", .kind = CellKind::Memo},
        {.field = "ALANNOTU", .caption = "Alanın Notu", .kind = CellKind::Memo},
    };
}

ColumnLayout AyrintiKolonlari()
{
    // The detail shows INDIRIMYAZI, so INDIRIMORANI1 comes with the hidden block (true to both).
    // SIRANO sits between the visible and hidden blocks, and IDNO and STOK_STOKNO close the table.
    ColumnLayout c = GorunenSatirlar(true);
    c.push_back(Gizli("SIRANO"));
    GizliSatirlar(c, true);
    c.insert(c.end(), {Gizli("IDNO"), Gizli("STOK_STOKNO")});
    return c;
}

ColumnLayout HareketKolonlari()
{
    // Shows INDIRIMORANI1 itself, so the hidden block leaves it out (false to both). ELDEKI is
    // declared off for HareketKurallari to switch on.
    ColumnLayout c = GorunenSatirlar(false);
    c.push_back(Durum());
    c.push_back(Gizli("SIRANO"));
    GizliSatirlar(c, false);
    c.insert(c.end(),
             {Gizli("IDNO"), Gizli("STOK_STOKNO"), Gizli("ILKFIYAT", QStringLiteral("İlk Fiyat")),
              Gizli("STOKHAR_NO"), Gizli("ALINANSIPARIS"), Gizli("VERILENSIPARIS"),
              Kapali("ELDEKI", QStringLiteral("Eldeki"))});
    return c;
}

platform::ColumnRules HareketKurallari()
{
    // Types 1 and 2 get ELDEKI shown and offered, and type 3 gets DURUM hidden and withdrawn; any
    // other type keeps the layout's own flags.
    return {
        {.kinds = {1, 2}, .field = "ELDEKI", .shown = true},
        {.kinds = {3}, .field = "DURUM", .shown = false},
    };
}

ColumnLayout BakiyeKolonlari()
{
    // Here the key columns come before the hidden block and are made with Anahtar, so they never
    // reach the chooser. The four Kapali columns stay hidden and out of the chooser unless a rule
    // turns them on.
    ColumnLayout c = GorunenSatirlar(true);
    c.push_back(Durum());
    c.insert(c.end(), {Kapali("ILKFIYAT", QStringLiteral("İlk Fiyat")),
                       Kapali("ELDEKI", QStringLiteral("Eldeki")), Kapali("ALINANSIPARIS"),
                       Kapali("VERILENSIPARIS")});
    c.insert(c.end(),
             {Anahtar("SIRANO"), Anahtar("STOK_STOKNO"), Anahtar("STOKHAR_NO"), Anahtar("IDNO")});
    GizliSatirlar(c, true);
    return c;
}

} // namespace siparissatirlari
