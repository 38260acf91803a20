/*
 * Builds a modal dialog that shows one invoice's lines in a grid, with a header panel and a totals
 * panel below it. The constructor lays out the grid, both label panels and the close and export
 * buttons, but loads nothing. Yukle fetches the lines and the totals in two separate server calls:
 * the lines go into the grid and the totals into m_alt. EnIyile has to come after Yukle, because
 * it reads the current row of both datasets into the labels, then formats the grid's amounts and
 * sizes the window. FaturaIncele runs Yukle and then EnIyile inside one HatasiGosterilerek call,
 * and runs exec only when that call does not report a failure.
 */
#include "ayrintifaturau.h"

#include "common/core/dataset.h"
#include "common/core/error.h"
#include "common/core/numberformat.h"
#include "common/records/baglantiu.h"
#include "platform/gridview.h"
#include "platform/shell.h"
#include "server/proxy/proxim.h"
#include "session/common/hatagoster.h"
#include "session/common/sayfakiti.h"
#include "session/common/sunucucagrisi.h"
#include "session/common/utils.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// A caption and value pair of the lower panel; the value shows its text as it stands.
QLabel *Deger(QGridLayout *grid, int row, const QString &caption, const char *name, QWidget *parent,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    // The caption goes in column 0 and the value in column 1 of the given row; both are children
    // of `parent`, so they are deleted with it.
    grid->addWidget(new QLabel(caption, parent), row, 0);
    auto *value = new QLabel(parent);
    // The value label takes the same name as the member that holds it, so it can be found by
    // object name.
    value->setObjectName(QLatin1String(name));
    value->setTextFormat(Qt::PlainText);
    value->setAlignment(alignment);
    // The minimum width keeps the value column from collapsing while the label is still empty,
    // before EnIyile fills it.
    value->setMinimumWidth(120);
    grid->addWidget(value, row, 1);
    return value;
}

// The text of a field on the dataset's current row.
QString Yazi(const platform::DataSet &data, const char *field)
{
    // Which row is read depends on where the dataset's cursor stands; Yukle moves both datasets to
    // their last row before the labels read them.
    return data.FieldByName(QLatin1String(field)).DisplayText();
}

// Always two decimals with thousands grouping: 1234.5 gives 1,234.50 and 0 gives 0.00, because the
// pattern ends in "0.00"; the actual separators are whatever FormatFloat applies.
QString Tutar(const platform::DataSet &data, const char *field)
{
    return platform::FormatFloat(QStringLiteral("#,###,##0.00"),
                                 data.FieldByName(QLatin1String(field)).AsFloat());
}

} // namespace

// The grid's columns, in order: the shown columns, then hidden ones offered in the column chooser,
// then the hidden, unoffered ones that gizli appends in call order.
platform::ColumnLayout Tayrinti_fatura::Kolonlar()
{
    platform::ColumnLayout kolonlar = {
        {.field = "OEMNO", .caption = "Oem No"},
        {.field = "STOKADI", .caption = "Açıklama"},
        {.field = "FINISHKOD", .caption = "Finish Kod"},
        {.field = "MARKA", .caption = "Marka"},
        {.field = "MODEL", .caption = "Model"},
        {.field = "ANAGRUP", .caption = "Ana Grup"},
        {.field = "BIRIM", .caption = "Birim"},
        {.field = "STOKHAR_MIKTAR", .caption = "Miktar"},
        {.field = "STOKHAR_TLBIRIMFIYATI", .caption = "Birim Fiyat"},
        {.field = "STOKHAR_TLTUTAR", .caption = "Tutar"},
        {.field = "STOKHAR_INDIRIM1", .caption = "%İnd1 "},
        {.field = "STOKHAR_INDIRIM2", .caption = "%İnd2"},
        {.field = "KDV", .caption = "Kdv"},
        {.field = "STOKHAR_TOPLAMINDIRIM", .caption = "İndirim Tutarı"},
        {.field = "STOKHAR_TOPLAMMASRAF", .caption = "Masraf Toplamı"},
        {.field = "STOKHAR_NETTLBIRIMFIYATI", .caption = "Net Birim Fiyat"},
        {.field = "STOKHAR_NETTLTUTAR", .caption = "Net Tutar"},
        // Hidden, offered in the column chooser.
        {.field = "OZELKOD", .caption = "Özel Kod", .shown = false},
        {.field = "BARKOD", .caption = "Barkod", .shown = false},
        {.field = "STOKHAR_HAREKETTARIHI", .caption = "Tarih", .shown = false},
        {.field = "STOKHAR_HAREKETTIPI2", .caption = "Türü", .shown = false},
        {.field = "EVRAKNO", .caption = "Evrak No", .shown = false},
        {.field = "STOKHAR_TLVERGI", .caption = "Vergi", .shown = false},
        {.field = "IRSALIYEEVRAKNO", .caption = "İrsaliye No", .shown = false},
        {.field = "STOKHAR_IRSTARIHI", .caption = "İrsaliye Tarihi", .shown = false},
        {.field = "SATIRACIKLMASI", .caption = "Açıklama", .shown = false},
        {.field = "STOKHAR_SAAT", .caption = "Saat", .shown = false},
        {.field = "STOKHAR_VADE", .caption = "Vade(Gün)", .shown = false},
        {.field = "SIPARISEVRAKNO", .caption = "Sipariş EvrakNo", .shown = false},
        {.field = "SIPARISTARIHI", .caption = "Sipariş Tarihi", .shown = false},
        {.field = "IRSALIYETIP2", .caption = "İrsaliye Tipi", .shown = false},
    };
    // Hidden and not offered.
    const auto gizli = [&kolonlar](const QString &field, std::optional<QString> caption) {
        // Each call appends after every column listed above, so the grid's column order is exactly
        // the order of these calls.
        kolonlar.push_back(
            {.field = field, .caption = std::move(caption), .shown = false, .offered = false});
    };
    // Six discount columns, STOKHAR_INDIRIM3 to STOKHAR_INDIRIM8, captioned "%İnd3" to "%İnd8".
    for (int i = 3; i <= 8; ++i)
        gizli(QStringLiteral("STOKHAR_INDIRIM%1").arg(i), QStringLiteral("%İnd%1").arg(i));
    gizli(QStringLiteral("STOKHAR_DOVIZBIRIMFIYATI"), QStringLiteral("Döviz Birim Fiyat"));
    gizli(QStringLiteral("STOKHAR_DOVIZVERGI"), QStringLiteral("Döviz Vergi"));
    gizli(QStringLiteral("STOKHAR_DOVIZTUTAR"), QStringLiteral("Döviz Tutar"));
    gizli(QStringLiteral("STOKHAR_PARTI"), QStringLiteral("Parti"));
    gizli(QStringLiteral("STOKHAR_BEDEN"), QStringLiteral("Beden"));
    gizli(QStringLiteral("STOKHAR_RENK"), QStringLiteral("Renk"));
    gizli(QStringLiteral("STOKHAR_MASRAF1"), QStringLiteral("%Masraf1"));
    gizli(QStringLiteral("STOKHAR_MASRAF2"), QStringLiteral("%Masraf2"));
    gizli(QStringLiteral("STOKHAR_DOVIZTOPLAMINDIRIM"), QStringLiteral("Döviz İndirim Tutar"));
    gizli(QStringLiteral("STOKHAR_DOVIZTOPLAMMASRAF"), QStringLiteral("Döviz Masraf Tutarı"));
    gizli(QStringLiteral("STOKHAR_NETDOVIZBIRIMFIYATI"), QStringLiteral("Net Döviz Birim Fiyat"));
    gizli(QStringLiteral("STOKHAR_NETDOVIZTUTAR"), QStringLiteral("Net Döviz Tutar"));
    gizli(QStringLiteral("STOKHAR_KURTL"), QStringLiteral("KurTL"));
    // These fields get std::nullopt rather than an empty string, so their caption is left unset.
    for (const char *field : {"SIPARISTIPI", "IRSALIYETIPINO", "STOKCARIKOD", "SUBE_NO",
                              "STOKHAR_CARINO", "KUR_KURSIMGE"})
        gizli(QLatin1String(field), std::nullopt);
    gizli(QStringLiteral("SATICIADI"), QStringLiteral("Satıcısı"));
    for (const char *field : {"URETICIKODU", "DPKOD", "ENADI"})
        gizli(QLatin1String(field), std::nullopt);
    return kolonlar;
}

Tayrinti_fatura::Tayrinti_fatura(const SayfaBaglami &baglam)
    : QDialog(baglam.pencere), m_baglam(baglam)
{
    // Yukle dereferences both pointers; the assertion checks this only in debug builds.
    Q_ASSERT(m_baglam.sbilgi && m_baglam.bagc);
    setWindowTitle(QStringLiteral("Evrak Ayrıntısı"));
    auto *layout = new QVBoxLayout(this);
    // The grid's columns are fixed here from Kolonlar; the data arrives later through SetDataSet.
    cxGrid2 = new platform::GridView(Kolonlar(), this);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    cxGrid2->SetRowHeight(40);
    cxGrid2->SetIncrementalSearch(true);
    cxGrid2->SetFilterButtons(true);
    sayfakiti::IcerigeGoreDoldurBagla(*cxGrid2);
    // The summaries are a count of OEMNO values and a sum of STOKHAR_MIKTAR.
    cxGrid2->SetSummaries(
        {{.field = QStringLiteral("OEMNO"), .kind = platform::SummaryKind::Count},
         {.field = QStringLiteral("STOKHAR_MIKTAR"), .kind = platform::SummaryKind::Sum}});
    // A stretch of 1 gives the grid all the spare height, so the lower panel keeps its natural
    // size.
    layout->addWidget(cxGrid2, 1);

    auto *alt = new QWidget(this);
    auto *altSira = new QHBoxLayout(alt);
    auto *bilgiler = new QGroupBox(QStringLiteral("Evrak Bilgileri"), alt);
    auto *b = new QGridLayout(bilgiler);
    _tarih = Deger(b, 0, QStringLiteral("Tarih:"), "_tarih", bilgiler);
    _evrakcinsi = Deger(b, 1, QStringLiteral("Evrak Cinsi:"), "_evrakcinsi", bilgiler);
    _saticiadi = Deger(b, 2, QStringLiteral("Temsilci:"), "_saticiadi", bilgiler);
    _evrakno = Deger(b, 3, QStringLiteral("Evrak No:"), "_evrakno", bilgiler);
    _vadegun = Deger(b, 4, QStringLiteral("Vade (Gün):"), "_vadegun", bilgiler);
    altSira->addWidget(bilgiler);
    // The stretch pushes the totals and the buttons to the right edge, away from the document box.
    altSira->addStretch(1);

    auto *toplamlar = new QWidget(alt);
    auto *t = new QGridLayout(toplamlar);
    // Amounts are right-aligned so their decimal places line up under one another.
    const Qt::Alignment sag = Qt::AlignRight | Qt::AlignVCenter;
    aratoplaml = Deger(t, 0, QStringLiteral("Toplam:"), "aratoplaml", toplamlar, sag);
    indiriml = Deger(t, 1, QStringLiteral("İndirim Toplam:"), "indiriml", toplamlar, sag);
    nettutarl = Deger(t, 2, QStringLiteral("Ara Toplam:"), "nettutarl", toplamlar, sag);
    vergil = Deger(t, 3, QStringLiteral("Vergi:"), "vergil", toplamlar, sag);
    geneltoplaml = Deger(t, 4, QStringLiteral("Genel Toplam:"), "geneltoplaml", toplamlar, sag);
    altSira->addWidget(toplamlar);

    auto *dugmeler = new QVBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Kapat"), alt);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Excel Kaydet"), alt);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1->setMinimumHeight(40);
    Button2->setMinimumHeight(40);
    dugmeler->addWidget(Button1);
    dugmeler->addWidget(Button2);
    // The stretch keeps both buttons at the top of their column.
    dugmeler->addStretch(1);
    altSira->addLayout(dugmeler);
    layout->addWidget(alt);

    // The dialog is run with exec, and close makes exec return.
    connect(Button1, &QPushButton::clicked, this, &QDialog::close);
    // The export works on the grid itself, so it saves what the grid currently holds.
    connect(Button2, &QPushButton::clicked, this, [this] { sayfakiti::ExcelKaydet(*cxGrid2); });
}

Tayrinti_fatura::~Tayrinti_fatura() = default;

platform::DataSet *Tayrinti_fatura::fatura() const
{
    // The grid owns the dataset; the pointer stays valid only until the grid is given another one.
    return cxGrid2->Data();
}

void Tayrinti_fatura::Yukle(int idno)
{
    // Both pointers in m_baglam were asserted in the constructor.
    platform::Connection &bagc = *m_baglam.bagc;
    const int carino = m_baglam.sbilgi->CARINO();
    // A connection that does not open is told and the load skipped; a server's own error
    // reaches the caller with its text.
    std::unique_ptr<platform::DataSet> satirlar;
    // The two calls are independent: the totals are still asked for when the lines failed, so
    // either one can end up present without the other.
    SunucuCagrisi(bagc)
        .Kuralla(SunucuCagrisi::Kural::Yukari)
        .Calistir([&](TServerMethods1Client &proxy) {
            // From here the result is held in a unique_ptr, which frees it if it is never handed
            // on.
            satirlar = proxy.Devral(proxy.FaturaGetir(carino, idno));
        });
    // A null result means the call failed; the grid then keeps whatever dataset it had, which is
    // none on the first load.
    if (satirlar) {
        satirlar->Last(); // the labels read the last row copied
        cxGrid2->SetDataSet(std::move(satirlar));
    }
    std::unique_ptr<platform::DataSet> toplam;
    SunucuCagrisi(bagc)
        .Kuralla(SunucuCagrisi::Kural::Yukari)
        .Calistir([&](TServerMethods1Client &proxy) {
            toplam = proxy.Devral(proxy.FaturaAltGetir(idno));
        });
    // As with the lines, the totals are read from their last row.
    if (toplam) {
        toplam->Last();
        // m_alt is replaced only on success, so a failed call leaves any earlier totals in place.
        m_alt = std::move(toplam);
    }
}

void Tayrinti_fatura::EnIyile()
{
    // A load that failed leaves no fields: the empty dataset raises the missing-field error.
    const platform::DataSet bos;
    const platform::DataSet &alt = m_alt ? *m_alt : bos;
    // The totals are filled first. With no totals, the first Tutar call raises before any label
    // changes. With totals but no lines, the totals labels are filled and the raise comes at the
    // first header label.
    aratoplaml->setText(Tutar(alt, "TOPLAM"));
    indiriml->setText(Tutar(alt, "TOPLAMINDIRIM"));
    nettutarl->setText(Tutar(alt, "MATRAH"));
    geneltoplaml->setText(Tutar(alt, "KDVDAHIL"));
    vergil->setText(Tutar(alt, "KDVTUTAR"));
    const platform::DataSet &satirlar = fatura() ? *fatura() : bos;
    _tarih->setText(Yazi(satirlar, "STOKHAR_HAREKETTARIHI"));
    _evrakcinsi->setText(Yazi(satirlar, "STOKHAR_HAREKETTIPI2"));
    _saticiadi->setText(Yazi(satirlar, "SATICIADI"));
    _evrakno->setText(Yazi(satirlar, "EVRAKNO"));
    _vadegun->setText(Yazi(satirlar, "STOKHAR_VADE"));
    // The header labels above read the values as they came; the grid shows amounts formatted,
    // and fits its columns to the formatted text.
    if (fatura() && fatura()->RecordCount() > 0) {
        SayiBicimle(*fatura());
        // Marks every line as changed so that the grid shows the newly formatted values before
        // BestFit measures them.
        cxGrid2->RowsChanged(0, fatura()->RecordCount() - 1);
    }
    cxGrid2->BestFit();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // On a 1920x1080 screen whose top is 0, this gives x 40, y 75, width 1840 and height 930:
        // 40 pixels free at each side and 75 at the top and bottom.
        setGeometry(40, area.top() + 75, area.width() - 80, area.height() - 150);
    }
}

void FaturaIncele(const SayfaBaglami &baglam, int idno)
{
    // The dialog lives on the stack: exec blocks until it closes, and it is destroyed when the
    // function returns.
    Tayrinti_fatura pencere(baglam);
    // Because both steps run inside one guarded call, an exception from Yukle skips EnIyile as
    // well as exec.
    if (!HatasiGosterilerek([&] {
            pencere.Yukle(idno);
            pencere.EnIyile();
        }))
        return;
    pencere.exec();
}
