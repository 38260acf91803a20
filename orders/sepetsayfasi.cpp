/*
 * Shows the customer's basket from SepetVer2 in a grid, above a panel of selection buttons with
 * the account-balance warning, and a bottom panel with the note box, totals and action buttons.
 * Toggling a line's SEC mark changes the grid's data and is then mirrored to the server with
 * SepetSecimGuncelle. Totals are recomputed from the grid's data after every reload and mark.
 * Deletes run on the server and then reload the whole basket, as does SepetDegisti from other
 * pages. Sending is handed to SiparisGonderme, together with the data, note, warning text and a
 * reload callback.
 */
#include "sepetsayfasi.h"

#include "caribakiyeuyari.h"
#include "hizlisiparis.h"
#include "sepettoplam.h"
#include "siparisgonder.h"

#include "common/core/dataset.h"
#include "common/records/baglantiu.h"
#include "platform/gridview.h"
#include "platform/pictures.h"
#include "server/proxy/proxim.h"
#include "session/common/sunucucagrisi.h"
#include "session/common/utils.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using platform::CellKind;

namespace {

// The panels under the basket: a ground dark enough for the account warning's fixed red and for
// white captions and totals.
void KoyuZemin(QWidget *panel)
{
    // Dark navy with white text. Autofill makes the panel paint this Window colour instead of
    // showing its parent through.
    QPalette colours = panel->palette();
    colours.setColor(QPalette::Window, QColor(8, 14, 34));
    colours.setColor(QPalette::WindowText, Qt::white);
    panel->setPalette(colours);
    panel->setAutoFillBackground(true);
}

} // namespace

// Column order here is the grid's order. Hidden columns still carry fields the page reads, such as
// SIRANO.
platform::ColumnLayout SepetSayfasi::Kolonlar()
{
    const auto none = QString();
    return {
        {.field = "SEC",
         .caption = "Seç",
         .offered = false,
         .weight = 1,
         .kind = CellKind::CheckBox,
         .searchable = false},
        {.field = "VERILISTARIHI", .caption = "Sipariş Tarihi", .weight = 1},
        {.field = "SIRANO", .caption = none, .shown = false, .offered = false, .weight = 0},
        {.field = "SIPARISNO", .caption = "Sipariş No", .shown = false, .weight = 0},
        {.field = "CARINO", .caption = none, .shown = false, .offered = false, .weight = 0},
        {.field = "TARIH", .caption = "Tarih", .shown = false, .weight = 1},
        {.field = "AKTAR", .caption = none, .shown = false, .offered = false, .weight = 0},
        {.field = "STOKNO", .caption = none, .shown = false, .offered = false, .weight = 0},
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
        {.field = "INDIRIMYAZI",
         .caption = "İndirim Oran",
         .weight = 2,
         .alignment = Qt::AlignCenter},
        {.field = "INDIRIMORANI1",
         .caption = "İndirim Oranı %",
         .shown = false,
         .offered = false,
         .weight = 1},
        {.field = "INDIRIMORANI2", .caption = none, .shown = false, .offered = false, .weight = 1},
        {.field = "INDIRIMORANI3", .caption = none, .shown = false, .offered = false, .weight = 1},
        {.field = "INDIRIMTUTAR",
         .caption = "İndirim Tutar",
         .shown = false,
         .offered = false,
         .weight = 1},
        {.field = "NETBIRIMFIYAT", .caption = "Net Fiyat", .weight = 1},
        {.field = "KDV", .caption = none, .shown = false, .weight = 1},
        {.field = "VERGITUTARI", .caption = "Vergi Tutarı", .shown = false, .weight = 1},
        {.field = "NETTUTAR", .caption = "Net Tutar", .weight = 1},
        {.field = "KUR", .caption = "Kur", .shown = false, .weight = 1},
        {.field = "KURTL", .caption = none, .shown = false, .offered = false, .weight = 1},
        {.field = "VERENIDNO", .caption = none, .shown = false, .offered = false, .weight = 1},
        {.field = "SAAT", .caption = "Saat", .shown = false, .weight = 1},
        {.field = "TESLIMID", .caption = none, .shown = false, .offered = false, .weight = 1},
        {.field = "KARGOID", .caption = none, .shown = false, .offered = false, .weight = 1},
        {.field = "ACIKLAMA", .caption = "Açıklama", .shown = false, .weight = 1},
        {.field = "IDNO", .caption = none, .shown = false, .offered = false, .weight = 1},
        {.field = "VERENSIRANO", .caption = none, .shown = false, .offered = false, .weight = 1},
        {.field = "VEREN", .caption = "Veren", .weight = 1},
        {.field = "CARIKOD", .caption = "Cari Kod", .shown = false, .offered = false, .weight = 1},
        {.field = "CARIADI", .caption = "Cari Adı", .shown = false, .offered = false, .weight = 1},
        {.field = "OEM1", .caption = none, .shown = false, .weight = 1},
        {.field = "OEM2", .caption = none, .shown = false, .weight = 1},
        {.field = "OEM3", .caption = none, .shown = false, .weight = 1},
        {.field = "OEM4", .caption = none, .shown = false, .weight = 1},
        {.field = "STOK_STOKNO", .caption = none, .shown = false, .offered = false, .weight = 1},
        {.field = "URETICIKODU", .caption = none, .shown = false, .offered = false, .weight = 1},
        {.field = "DIGERADI", .caption = none, .shown = false, .weight = 1},
        {.field = "DPKOD", .caption = none, .shown = false, .weight = 1},
        {.field = "MARKA", .caption = "Marka", .shown = false, .weight = 1},
        {.field = "MODEL", .caption = "Model", .shown = false, .weight = 1},
        {.field = "ANAGRUP", .caption = "Ana Grup", .shown = false, .weight = 1},
        {.field = "OZELKOD", .caption = "Özel Kod", .shown = false, .weight = 1},
        {.field = "PKOD", .caption = none, .shown = false, .weight = 1},
        {.field = "DURUM", .caption = "Durum", .weight = 1, .kind = CellKind::StatusPicture},
        {.field = "KALAN", .caption = "Kalan", .shown = false, .offered = false, .weight = 1},
        {.field = "INDIRIMORANI4", .caption = none, .shown = false, .weight = 0},
    };
}

// Customer types 1 and 2 see KALAN, and type 3 loses DURUM; MusteriTipiKurallari applies these
// rules.
platform::ColumnRules SepetSayfasi::MusteriTipiKolonlari()
{
    return {
        {.kinds = {1, 2}, .field = "KALAN", .shown = true},
        {.kinds = {3}, .field = "DURUM", .shown = false},
    };
}

SepetSayfasi::SepetSayfasi(const SayfaYeri &yer)
    : Sayfa(yer), m(yer.baglam), m_sayfa(yer.sekme), m_araedit(yer.arama.araedit)
{
    // A short window scrolls the page rather than leave the list a row or two.
    QWidget *icerik = sayfakiti::KaydirilanIcerik(m_sayfa);
    auto *layout = new QVBoxLayout(icerik);
    layout->setContentsMargins(0, 0, 0, 0);
    cxGrid2 = new platform::GridView(Kolonlar(), icerik);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    platform::GridAppearance look;
    look.showFocusRect = false;
    std::swap(look.evenRow, look.oddRow); // white even rows, grey odd ones
    cxGrid2->SetAppearance(look);
    // The footer counts lines under VERILISTARIHI and sums MIKTAR and NETTUTAR.
    cxGrid2->SetSummaries(
        {{.field = QStringLiteral("VERILISTARIHI"), .kind = platform::SummaryKind::Count},
         {.field = QStringLiteral("MIKTAR"), .kind = platform::SummaryKind::Sum},
         {.field = QStringLiteral("NETTUTAR"), .kind = platform::SummaryKind::Sum}});
    // The grid always keeps room for at least 8 rows.
    cxGrid2->SetMinimumRows(8);
    layout->addWidget(cxGrid2, 1);

    auto *panelsec = new QWidget(icerik);
    KoyuZemin(panelsec);
    auto *sec = new QHBoxLayout(panelsec);
    Button4 = new QPushButton(QStringLiteral("Hepsini Seç"), panelsec);
    Button5 = new QPushButton(QStringLiteral("Seçimleri Kaldır"), panelsec);
    lbluyarbakiye = new QLabel(panelsec);
    // Its own colour whatever the style paints: the warning must stand out.
    lbluyarbakiye->setStyleSheet(QStringLiteral("color: red;"));
    QFont uyari(QStringLiteral("Tahoma"));
    uyari.setBold(true);
    uyari.setPixelSize(16);
    lbluyarbakiye->setFont(uyari);
    lbluyarbakiye->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbluyarbakiye->setWordWrap(true); // a narrow window gets two lines, not half a word
    sec->addWidget(Button4);
    sec->addWidget(Button5);
    sec->addWidget(lbluyarbakiye, 1);
    layout->addWidget(panelsec);

    auto *panel4 = new QWidget(icerik);
    KoyuZemin(panel4);
    auto *bottom = new QHBoxLayout(panel4);
    auto *mesaj = new QGroupBox(QStringLiteral("Mesaj"), panel4);
    auto *mesajLayout = new QVBoxLayout(mesaj);
    aciklamagir = new QPlainTextEdit(mesaj);
    aciklamagir->setStyleSheet(QStringLiteral("background: rgb(246, 249, 251); color: black;"));
    // The note box is fixed at 80 px high.
    aciklamagir->setFixedHeight(80);
    mesajLayout->addWidget(aciklamagir);
    bottom->addWidget(mesaj, 1);

    auto *panel6 = new QWidget(panel4);
    auto *totals = new QGridLayout(panel6);
    // Each total label starts as "0,00", right-aligned and at least 120 px wide, until
    // SepetToplamHesapla fills it.
    const auto value = [panel6] {
        auto *l = new QLabel(QStringLiteral("0,00"), panel6);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(120);
        return l;
    };
    aratoplaml = value();
    indiriml = value();
    nettutarl = value();
    vergil = value();
    geneltoplaml = value();
    Label4 = new QLabel(QStringLiteral("İndirim Toplam:"), panel6);
    Label6 = new QLabel(QStringLiteral("Vergi:"), panel6);
    totals->addWidget(new QLabel(QStringLiteral("Toplam:"), panel6), 0, 0);
    totals->addWidget(aratoplaml, 0, 1);
    totals->addWidget(Label4, 1, 0);
    totals->addWidget(indiriml, 1, 1);
    totals->addWidget(new QLabel(QStringLiteral("Ara Toplam:"), panel6), 2, 0);
    totals->addWidget(nettutarl, 2, 1);
    totals->addWidget(Label6, 3, 0);
    totals->addWidget(vergil, 3, 1);
    totals->addWidget(new QLabel(QStringLiteral("Genel Toplam:"), panel6), 4, 0);
    totals->addWidget(geneltoplaml, 4, 1);
    bottom->addWidget(panel6);
    auto *buttons = new QVBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Gönder"), panel4);
    Button2 = new QPushButton(QStringLiteral("Excel Kaydet"), panel4);
    Button1->setMinimumHeight(40);
    // "Gönder" is the default button: Enter anywhere on the basket page presses it.
    Button1->setDefault(true);
    // Both Return and keypad Enter are bound, and only while focus is inside the page.
    for (const QKeySequence key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto *enter = new QShortcut(key, m_sayfa, Button1, &QPushButton::click);
        enter->setContext(Qt::WidgetWithChildrenShortcut);
    }
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    // A whole list at once, into this basket.
    auto *hizli = new QPushButton(QStringLiteral("Hızlı Sipariş"), panel4);
    hizli->setObjectName(QStringLiteral("hizliSiparisTus"));
    // The quick order is given a callback that reloads this basket when it is done.
    connect(hizli, &QPushButton::clicked, this,
            [this] { HizliSiparisAc(m, [this] { SepetYukle(); }); });
    buttons->addWidget(hizli);
    bottom->addLayout(buttons);
    layout->addWidget(panel4);

    PopupMenu1 = new QMenu(cxGrid2);
    QAction *degistir = PopupMenu1->addAction(QStringLiteral("Satır Değiştir"));
    PopupMenu1->addSeparator();
    QAction *sil = PopupMenu1->addAction(QStringLiteral("Satır Sil"));
    PopupMenu1->addSeparator();
    QAction *hepsi = PopupMenu1->addAction(QStringLiteral("Hepsini Sil"));
    cxGrid2->SetContextMenu(PopupMenu1);
    connect(degistir, &QAction::triggered, this, &SepetSayfasi::Deitir1Click);
    connect(sil, &QAction::triggered, this, &SepetSayfasi::SatrSil1Click);
    connect(hepsi, &QAction::triggered, this, &SepetSayfasi::HepsiniSil1Click);
    connect(cxGrid2, &platform::GridView::DoubleClicked, this,
            [this](int, const QString &) { Deitir1Click(); });
    // Space turns the focused line's mark, as a double click on "Seç" does.
    cxGrid2->SetSpaceSignals(true);
    connect(cxGrid2, &platform::GridView::SpacePressed, this, [this](int row) {
        // A Space on a row the data does not have, or with no data loaded, is ignored.
        if (sepet() && row < sepet()->RecordCount())
            SecimiCevir(row);
    });
    connect(Button4, &QPushButton::clicked, this, &SepetSayfasi::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &SepetSayfasi::Button5Click);
    connect(Button2, &QPushButton::clicked, this, &SepetSayfasi::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &SepetSayfasi::Button1Click);
    sayfakiti::GenislikKuraliBagla(*cxGrid2);
    // The warning object writes its text into lbluyarbakiye; Button1Click reads it back.
    m_uyari = std::make_unique<CariBakiyeUyari>(lbluyarbakiye);
    // Before any basket is loaded, sepet() may be null, and the totals then come from a default
    // SepetToplamlari.
    SepetToplamHesapla();
    // Lines went into the basket from elsewhere: a past order repeated, the quick order.
    connect(Olaylar(), &SayfaOlaylari::SepetDegisti, this, &SepetSayfasi::SepetYukle);
    sayfakiti::Adlandir({{Button4, "Button4"},
                         {Button5, "Button5"},
                         {lbluyarbakiye, "lbluyarbakiye"},
                         {aciklamagir, "aciklamagir"},
                         {aratoplaml, "aratoplaml"},
                         {Label4, "Label4"},
                         {indiriml, "indiriml"},
                         {nettutarl, "nettutarl"},
                         {Label6, "Label6"},
                         {vergil, "vergil"},
                         {geneltoplaml, "geneltoplaml"},
                         {Button1, "Button1"},
                         {Button2, "Button2"},
                         {PopupMenu1, "PopupMenu1"},
                         {degistir, "Deitir1"},
                         {sil, "SatrSil1"},
                         {hepsi, "HepsiniSil1"}});
}

QIcon SepetSayfasi::Resim() const
{
    return platform::pictures::Tab(1);
}

SepetSayfasi::~SepetSayfasi() = default;

platform::DataSet *SepetSayfasi::sepet() const
{
    return cxGrid2->Data();
}

void SepetSayfasi::SepetYukle()
{
    std::unique_ptr<platform::DataSet> rows;
    const int carino = m.sbilgi->CARINO();
    if (!SunucuCagrisi(*m.bagc).Kopyada().Calistir(
            [&](TServerMethods1Client &proxy) { rows = proxy.Devral(proxy.SepetVer2(carino)); }))
        return; // the previous basket stays
    // A call that succeeds but returns no table also keeps the previous basket.
    if (!rows)
        return;
    // Numbers are formatted before the grid takes ownership. The count is read first because rows
    // is empty after the move.
    SayiBicimle(*rows);
    const int count = rows->RecordCount();
    cxGrid2->SetDataSet(std::move(rows));
    Sayac(count);
    // Totals always follow a reload, so they match the new lines.
    SepetToplamHesapla();
}

void SepetSayfasi::SepetToplamHesapla()
{
    SepetToplamlari t;
    if (platform::DataSet *data = sepet())
        t = ::SepetToplamHesapla(*data);
    aratoplaml->setText(TutarYazisi(t.toplam));
    indiriml->setText(TutarYazisi(t.indirim));
    nettutarl->setText(TutarYazisi(t.ara));
    vergil->setText(TutarYazisi(t.vergi));
    geneltoplaml->setText(TutarYazisi(t.genel));
    // The discount and VAT rows are hidden when SepetToplamlari says they have nothing to show.
    Label4->setVisible(t.IndirimGorunur());
    indiriml->setVisible(t.IndirimGorunur());
    Label6->setVisible(t.VergiGorunur());
    vergil->setVisible(t.VergiGorunur());
}

bool SepetSayfasi::SatirSecimGuncelle(int sirano, int secim)
{
    // A failed mirror is not told: the local mark stays as the user set it.
    return SunucuCagrisi(*m.bagc)
        .Kopyada()
        .Kuralla(SunucuCagrisi::Kural::Sessiz)
        .Calistir([&](TServerMethods1Client &proxy) { proxy.SepetSecimGuncelle(sirano, secim); });
}

void SepetSayfasi::Isaretle(int row, int value)
{
    platform::DataSet &data = *sepet();
    // The data's current row must be set before Edit; otherwise a different row would be changed.
    data.SetRow(row);
    data.Edit();
    data.FieldByName(QStringLiteral("SEC")).SetAsInteger(value);
    data.Post();
    // RowsChanged repaints just this row. SIRANO identifies the line on the server.
    cxGrid2->RowsChanged(row, row);
    SatirSecimGuncelle(int(data.FieldByName(QStringLiteral("SIRANO")).IntAt(row)), value);
}

void SepetSayfasi::Deitir1Click()
{
    const int row = cxGrid2->FocusedSourceRow();
    if (row < 0 || !sepet())
        return;
    platform::DataSet &data = *sepet();
    const int sirano = int(data.FieldByName(QStringLiteral("SIRANO")).IntAt(row));
    data.SetRow(row);
    // A double click or "Satır Değiştir" on any column but SEC asks for the line to be opened; on
    // SEC it toggles the mark.
    if (cxGrid2->FocusedField() != QLatin1String("SEC")) {
        emit SatirAc(sirano);
        return;
    }
    SecimiCevir(row);
}

void SepetSayfasi::SecimiCevir(int row)
{
    // A mark of 0 becomes 1; anything else (1, 2, empty) becomes 0.
    const platform::Field &sec = sepet()->FieldByName(QStringLiteral("SEC"));
    const int value = !sec.IsNullAt(row) && sec.IntAt(row) == 0 ? 1 : 0;
    Isaretle(row, value);
    // Totals are recomputed after each single toggle.
    SepetToplamHesapla();
}

void SepetSayfasi::HepsiniIsaretle(int value)
{
    // Rows are marked one at a time, so each row makes its own SepetSecimGuncelle call; totals are
    // computed once at the end.
    if (platform::DataSet *data = sepet())
        for (int row = 0; row < data->RecordCount(); ++row)
            Isaretle(row, value);
    SepetToplamHesapla();
    // Focus returns to an enabled search box with its text selected, ready to be typed over.
    if (m_araedit->isEnabled()) {
        m_araedit->selectAll();
        m_araedit->setFocus();
    }
}

void SepetSayfasi::SatrSil1Click()
{
    const int row = cxGrid2->FocusedSourceRow();
    if (row < 0 || !sepet())
        return;
    platform::DataSet &data = *sepet();
    data.SetRow(row);
    const int sirano = int(data.FieldByName(QStringLiteral("SIRANO")).IntAt(row));
    // The note sent with the delete is "BARKOD-STOKADI", for example "ABC123-Filter".
    const QString not_ = data.FieldByName(QStringLiteral("BARKOD")).StringAt(row) +
                         QLatin1Char('-') +
                         data.FieldByName(QStringLiteral("STOKADI")).StringAt(row);
    // The question defaults to No, so pressing Enter does not delete.
    if (MesajGoster(QStringLiteral("Satırı silmek istiyor musunuz "), 3,
                    {platform::DialogButton::Yes, platform::DialogButton::No},
                    platform::DialogButton::No) != platform::ResultYes)
        return;
    // If the server call fails, the method stops before reloading or confirming.
    if (!SunucuCagrisi(*m.bagc).Calistir([&](TServerMethods1Client &proxy) {
            proxy.SepetSatirSil(Kopya(*m.sbilgi), sirano, not_);
        }))
        return;
    // The line is reloaded away before the confirmation is shown.
    SepetYukle();
    MesajGoster(QStringLiteral("Satır silindi !"), 2, {platform::DialogButton::Ok},
                platform::DialogButton::Ok);
}

void SepetSayfasi::HepsiniSil1Click()
{
    // An empty basket asks nothing.
    if (!KayitVarmi(sepet()))
        return;
    if (MesajGoster(QStringLiteral("Tüm Sepeti Silmek İstiyor musunuz "), 3,
                    {platform::DialogButton::Yes, platform::DialogButton::No},
                    platform::DialogButton::No) != platform::ResultYes)
        return;
    if (!SunucuCagrisi(*m.bagc).Calistir(
            [&](TServerMethods1Client &proxy) { proxy.SepetHepsiniSil(Kopya(*m.sbilgi)); }))
        return;
    // Here the message comes before the reload, unlike the single-line delete.
    MesajGoster(QStringLiteral("Sepet Silindi !"), 2, {platform::DialogButton::Ok},
                platform::DialogButton::Ok);
    SepetYukle();
}

void SepetSayfasi::Button1Click()
{
    SiparisGonderme gonderme;
    gonderme.baglam = m;
    // A raw pointer: the grid keeps ownership, and gonderme lives only for this call.
    gonderme.sepet = sepet();
    gonderme.aciklamagir = aciklamagir;
    gonderme.uyari = m_uyari->Metin();
    gonderme.SepetYukle = [this] { SepetYukle(); };
    gonderme.Button1Click();
}

void SepetSayfasi::Button2Click()
{
    sayfakiti::ExcelKaydet(*cxGrid2);
}

void SepetSayfasi::ssepetShow()
{
    // The balance warning is refreshed before the basket reload on each show.
    m_uyari->CariBakiyeUyariBak(*m.bagc, m.sbilgi->CARINO());
    SepetYukle();
}

void SepetSayfasi::MusteriTipiKurallari(int musteriTipi)
{
    // Shows and hides columns by the customer type passed in, following MusteriTipiKolonlari.
    cxGrid2->ApplyColumnRules(MusteriTipiKolonlari(), musteriTipi);
}
