/*
 * A quick-order dialog turns codes and quantities into preview lines, matches them to stock on the
 * server, and sends them to the basket. The codes can be pasted as text, read from an Excel or CSV
 * file, or taken from an earlier order. Text and files pass through TabloyuOku into Baslat. Baslat
 * and SepeteEkle hand their server work to Calistir, which runs it on a worker thread with a
 * SunucuIsi and then returns to a completion on the GUI thread. Goster then redraws the grid and
 * totals from m_satirlar. While a run is active, m_calisiyor holds the actions back, and the
 * shared Ilerleme carries progress and the cancel flag.
 */
#include "hizlisiparis.h"

#include "hizlisiparisdosyasi.h"
#include "hizlisiparissunucu.h"
#include "sepettoplam.h"

#include "common/core/dataset.h"
#include "common/core/error.h"
#include "common/records/baglantiu.h"
#include "platform/connection.h"
#include "platform/gridview.h"
#include "platform/offthread.h"
#include "platform/shell.h"
#include "server/proxy/proxim.h"
#include "session/common/hatagoster.h"
#include "session/common/sunucucagrisi.h"
#include "session/common/utils.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <cmath>

using namespace hizlisiparis;

namespace {

using platform::CellKind;

// The candidate picker's columns are those of Kolonlar without the line number, typed text,
// quantity, amount, line state and note; the field names match those that AdayTablosu creates.
platform::ColumnLayout AdayKolonlari()
{
    return {
        {.field = "BARKOD", .caption = "Kod", .weight = 2},
        {.field = "ADI", .caption = "Açıklama", .weight = 4},
        {.field = "MARKA", .caption = "Marka", .weight = 2},
        {.field = "FINISHKOD", .caption = "Finish Kod", .weight = 2},
        {.field = "NETFIYAT",
         .caption = "Net Fiyatı",
         .weight = 2,
         .displayFormat = "#,###,##0.00"},
        {.field = "KDVDAHIL",
         .caption = "KDV Dahil Fiyat",
         .weight = 2,
         .displayFormat = "#,###,##0.00"},
        {.field = "DURUM", .caption = "Stok", .weight = 1, .kind = CellKind::StatusPicture},
    };
}

// Fills one row per candidate in the vector's order, so a row of the picker is the same index into
// adaylar, which AdaySec relies on.
std::unique_ptr<platform::DataSet> AdayTablosu(const std::vector<EslesenStok> &adaylar)
{
    using platform::FieldType;
    auto d = std::make_unique<platform::DataSet>();
    platform::Field &barkod = d->AddField(QStringLiteral("BARKOD"), FieldType::String, 50);
    platform::Field &adi = d->AddField(QStringLiteral("ADI"), FieldType::String, 200);
    platform::Field &marka = d->AddField(QStringLiteral("MARKA"), FieldType::String, 50);
    platform::Field &finish = d->AddField(QStringLiteral("FINISHKOD"), FieldType::String, 50);
    platform::Field &net = d->AddField(QStringLiteral("NETFIYAT"), FieldType::Float);
    platform::Field &kdvli = d->AddField(QStringLiteral("KDVDAHIL"), FieldType::Float);
    platform::Field &durum = d->AddField(QStringLiteral("DURUM"), FieldType::Integer);
    for (const EslesenStok &s : adaylar) {
        barkod.AppendString(s.barkod);
        adi.AppendString(s.adi);
        marka.AppendString(s.marka);
        finish.AppendString(s.finishkod);
        net.AppendDouble(s.netfiyat);
        kdvli.AppendDouble(s.kdvdahil);
        durum.AppendInt(s.durum);
    }
    d->EndAppend();
    d->Open();
    return d;
}

// Wraps each input line in a preview line with no candidates yet; Baslat fills those in after the
// server match.
std::vector<OnizlemeSatiri> Onizleme(const std::vector<GirdiSatiri> &girdiler)
{
    std::vector<OnizlemeSatiri> satirlar;
    satirlar.reserve(girdiler.size());
    for (const GirdiSatiri &g : girdiler) {
        OnizlemeSatiri s;
        s.girdi = g;
        satirlar.push_back(std::move(s));
    }
    return satirlar;
}

} // namespace

// The weights are relative widths, applied on each resize by ApplyProportionalWidths.
platform::ColumnLayout THizliSiparis::Kolonlar()
{
    return {
        {.field = "NO", .caption = "Satır", .weight = 1},
        {.field = "YAZILAN", .caption = "Yazılan", .weight = 2},
        {.field = "BARKOD", .caption = "Kod", .weight = 2},
        {.field = "ADI", .caption = "Açıklama", .weight = 4},
        {.field = "MARKA", .caption = "Marka", .weight = 2},
        {.field = "FINISHKOD", .caption = "Finish Kod", .weight = 2},
        {.field = "NETFIYAT",
         .caption = "Net Fiyatı",
         .weight = 2,
         .displayFormat = "#,###,##0.00"},
        {.field = "KDVDAHIL",
         .caption = "KDV Dahil Fiyat",
         .weight = 2,
         .displayFormat = "#,###,##0.00"},
        {.field = "DURUM", .caption = "Stok", .weight = 1, .kind = CellKind::StatusPicture},
        {.field = "MIKTAR", .caption = "Miktar", .weight = 1},
        {.field = "TUTAR", .caption = "Tutar", .weight = 2, .displayFormat = "#,###,##0.00"},
        {.field = "SATIRDURUMU", .caption = "Durum", .weight = 3},
        {.field = "ACIKLAMA", .caption = "Not", .weight = 5},
    };
}

// Needs the context's session record and connection, which are asserted. sepetYenile may be empty,
// and then no basket reload follows an add.
THizliSiparis::THizliSiparis(const SayfaBaglami &baglam, std::function<void()> sepetYenile)
    : QDialog(baglam.pencere), m(baglam), m_sepetYenile(std::move(sepetYenile))
{
    Q_ASSERT(m.sbilgi && m.bagc);
    setWindowTitle(QStringLiteral("Hızlı Sipariş"));
    auto *layout = new QVBoxLayout(this);

    auto *ust = new QHBoxLayout;
    metin = new QPlainTextEdit(this);
    metin->setObjectName(QStringLiteral("metin"));
    metin->setPlaceholderText(
        QStringLiteral("Kodları ve miktarları yapıştırınız: her satıra bir kod ve miktarı "
                       "(Excel'den, ya da aralarında boşluk, ; veya , ile). Miktar yoksa 1 "
                       "sayılır."));
    metin->setMaximumHeight(140);
    ust->addWidget(metin, 1);
    auto *tuslar = new QVBoxLayout;
    eslestirTus = new QPushButton(QStringLiteral("Eşleştir"), this);
    eslestirTus->setObjectName(QStringLiteral("eslestirTus"));
    dosyaTus = new QPushButton(QStringLiteral("Dosyadan Yükle"), this);
    dosyaTus->setObjectName(QStringLiteral("dosyaTus"));
    tuslar->addWidget(eslestirTus);
    tuslar->addWidget(dosyaTus);
    tuslar->addWidget(new QLabel(QStringLiteral("Kod sütunu:"), this));
    kodSutunu = new QComboBox(this);
    kodSutunu->setObjectName(QStringLiteral("kodSutunu"));
    tuslar->addWidget(kodSutunu);
    tuslar->addWidget(new QLabel(QStringLiteral("Miktar sütunu:"), this));
    miktarSutunu = new QComboBox(this);
    miktarSutunu->setObjectName(QStringLiteral("miktarSutunu"));
    tuslar->addWidget(miktarSutunu);
    tuslar->addStretch(1);
    ust->addLayout(tuslar);
    layout->addLayout(ust);

    grid = new platform::GridView(Kolonlar(), this);
    grid->setObjectName(QStringLiteral("hizliGrid"));
    grid->SetRowHeight(28);
    connect(grid, &platform::GridView::Resized, grid, [this] { grid->ApplyProportionalWidths(); });
    layout->addWidget(grid, 1);

    bilgi = new QLabel(this);
    bilgi->setObjectName(QStringLiteral("bilgi"));
    bilgi->setWordWrap(true);
    layout->addWidget(bilgi);
    auto *alt = new QHBoxLayout;
    toplamlar = new QLabel(this);
    toplamlar->setObjectName(QStringLiteral("toplamlar"));
    alt->addWidget(toplamlar, 1);
    ekleTus = new QPushButton(QStringLiteral("Sepete Ekle"), this);
    ekleTus->setObjectName(QStringLiteral("ekleTus"));
    kapatTus = new QPushButton(QStringLiteral("Kapat"), this);
    kapatTus->setObjectName(QStringLiteral("kapatTus"));
    ekleTus->setMinimumHeight(36);
    alt->addWidget(ekleTus);
    alt->addWidget(kapatTus);
    layout->addLayout(alt);

    connect(eslestirTus, &QPushButton::clicked, this, &THizliSiparis::Eslestir);
    connect(dosyaTus, &QPushButton::clicked, this, [this] {
        const QString yol = QFileDialog::getOpenFileName(
            this, QStringLiteral("Dosyadan Yükle"), QString(),
            QStringLiteral("Excel veya CSV (*.xlsx *.csv *.txt);;Tüm dosyalar (*)"));
        if (!yol.isEmpty())
            DosyaYukle(yol);
    });
    connect(ekleTus, &QPushButton::clicked, this, &THizliSiparis::SepeteEkle);
    connect(kapatTus, &QPushButton::clicked, this, &QDialog::close);
    connect(grid, &platform::GridView::DoubleClicked, this,
            [this](int satir, const QString &) { AdaySor(satir); });
    // A changed column choice reads the same table again.
    const auto sutunDegisti = [this] {
        // There is nothing to re-read while no table is held, as after an order load or a
        // successful add, and nothing reruns while a worker is active.
        if (m_tablo.empty() || m_calisiyor)
            return;
        m_sutunlar.kod = kodSutunu->currentIndex();
        // Entry 0 of the quantity box is "(yok: 1 adet)", so the index minus one is the column:
        // entry 2 selects column 1, and entry 0 gives -1, meaning no quantity column.
        m_sutunlar.miktar = miktarSutunu->currentIndex() - 1;
        Baslat(Onizleme(hizlisiparis::Satirlar(m_tablo, m_sutunlar)));
    };
    connect(kodSutunu, QOverload<int>::of(&QComboBox::activated), this, sutunDegisti);
    connect(miktarSutunu, QOverload<int>::of(&QComboBox::activated), this, sutunDegisti);
    // Any edit makes the next Eşleştir parse the text again instead of reusing m_tablo.
    connect(metin, &QPlainTextEdit::textChanged, this, [this] { m_tabloMetinden = true; });
    resize(1200, 680);
    Goster();
}

THizliSiparis::~THizliSiparis()
{
    // The progress record is shared with the worker, which is how the stop request reaches it.
    if (m_ilerleme)
        m_ilerleme->iptal = true; // a worker still running stops at its next line
}

void THizliSiparis::closeEvent(QCloseEvent *event)
{
    // Closing during a run only asks the worker to stop and keeps the window open; the user closes
    // again once the completion has run.
    if (m_calisiyor) {
        if (m_ilerleme)
            m_ilerleme->iptal = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void THizliSiparis::reject()
{
    // Escape goes through reject, so it is held back the same way.
    if (m_calisiyor) {
        if (m_ilerleme)
            m_ilerleme->iptal = true;
        return;
    }
    QDialog::reject();
}

void THizliSiparis::Eslestir()
{
    if (m_calisiyor)
        return;
    // A file's table whose text copy has not been edited since is matched again with the current
    // column choice, rather than parsed from the text with fresh column detection.
    if (!m_tabloMetinden && !m_tablo.empty()) {
        Baslat(Onizleme(hizlisiparis::Satirlar(m_tablo, m_sutunlar)));
        return;
    }
    try {
        TabloyuOku(YapistirilanMetin(metin->toPlainText()), true);
    } catch (const platform::Error &e) {
        // A read error is shown in a message box.
        MesajGoster(e.Message(), 0, {platform::DialogButton::Ok}, platform::DialogButton::Ok);
    }
}

void THizliSiparis::DosyaYukle(const QString &yol)
{
    if (m_calisiyor)
        return;
    try {
        Tablo tablo = DosyaOku(yol);
        // The file's rows go into the text box too, so they can be corrected there.
        QStringList satirlar;
        for (const QStringList &s : tablo)
            satirlar << s.join(QLatin1Char('\t'));
        // The signals are blocked so the textChanged handler does not mark the text as the source;
        // the next line marks the file's table as the one to reuse.
        const QSignalBlocker sessiz(metin);
        metin->setPlainText(satirlar.join(QLatin1Char('\n')));
        m_tabloMetinden = false;
        TabloyuOku(std::move(tablo), true);
    } catch (const platform::Error &e) {
        MesajGoster(e.Message(), 0, {platform::DialogButton::Ok}, platform::DialogButton::Ok);
    }
}

// Keeps the table, detects the columns only when asked, and refills both boxes with one entry per
// column of the widest row, so a short first row cannot hide later columns.
void THizliSiparis::TabloyuOku(Tablo tablo, bool sutunlariBul)
{
    m_tablo = std::move(tablo);
    if (sutunlariBul)
        m_sutunlar = SutunlariBul(m_tablo);
    qsizetype genislik = 0;
    for (const QStringList &s : m_tablo)
        genislik = std::max(genislik, s.size());
    const QSignalBlocker a(kodSutunu), b(miktarSutunu);
    kodSutunu->clear();
    miktarSutunu->clear();
    miktarSutunu->addItem(QStringLiteral("(yok: 1 adet)"));
    // When a header row was found, each entry gets that row's trimmed cell in parentheses, unless
    // the cell is blank.
    const QStringList *baslik = m_sutunlar.baslik ? &m_tablo[m_sutunlar.baslikSatiri] : nullptr;
    for (int i = 0; i < genislik; ++i) {
        QString ad = SutunAdi(i);
        if (baslik && i < baslik->size() && !(*baslik)[i].trimmed().isEmpty())
            ad += QStringLiteral(" (%1)").arg((*baslik)[i].trimmed());
        kodSutunu->addItem(ad);
        miktarSutunu->addItem(ad);
    }
    kodSutunu->setCurrentIndex(m_sutunlar.kod);
    // Uses the same one-entry offset as the column handler: quantity column -1 selects "(yok: 1
    // adet)".
    miktarSutunu->setCurrentIndex(m_sutunlar.miktar + 1);
    Baslat(Onizleme(hizlisiparis::Satirlar(m_tablo, m_sutunlar)));
}

// Builds the preview straight from an order's lines, at most kEnCokSatir of them, with no table
// behind them. The text box gets each line as code, tab, quantity, so it can be edited and matched
// again.
void THizliSiparis::SiparisSatirlariniYukle(const platform::DataSet &siparis)
{
    std::vector<OnizlemeSatiri> satirlar;
    QStringList metinSatirlari;
    const platform::Field &barkod = siparis.FieldByName(QStringLiteral("BARKOD"));
    const platform::Field &adi = siparis.FieldByName(QStringLiteral("STOKADI"));
    const platform::Field &stokno = siparis.FieldByName(QStringLiteral("STOKNO"));
    const platform::Field &miktar = siparis.FieldByName(QStringLiteral("MIKTAR"));
    for (int r = 0; r < siparis.RecordCount() && r < kEnCokSatir; ++r) {
        OnizlemeSatiri s;
        s.girdi.no = r + 1;
        s.girdi.kod = barkod.StringAt(r);
        s.girdi.yazilan = s.girdi.kod + QStringLiteral("  ") + adi.StringAt(r);
        // A null quantity counts as 0, and llround rounds halves away from zero, so 2.5 becomes 3.
        // A result outside kEnAzMiktar..kEnCokMiktar marks the line with an error naming the
        // original value.
        const double m = miktar.IsNullAt(r) ? 0 : miktar.FloatAt(r);
        s.girdi.miktar = int(std::llround(m));
        if (s.girdi.miktar < kEnAzMiktar || s.girdi.miktar > kEnCokMiktar)
            s.girdi.hata = QStringLiteral("Siparişteki miktar kullanılamaz: %1").arg(m);
        s.beklenenStokno = int(stokno.IntAt(r));
        metinSatirlari << s.girdi.kod + QLatin1Char('\t') + QString::number(s.girdi.miktar);
        satirlar.push_back(std::move(s));
    }
    {
        const QSignalBlocker sessiz(metin);
        metin->setPlainText(metinSatirlari.join(QLatin1Char('\n')));
    }
    // No table is held now and the text is the source, so the next Eşleştir parses the box.
    m_tablo.clear();
    m_tabloMetinden = true;
    setWindowTitle(QStringLiteral("Hızlı Sipariş - Tekrar Sipariş"));
    Baslat(std::move(satirlar));
}

// Replaces the lines and draws them unmatched at once; the codes are copied out so the worker
// never touches m_satirlar.
void THizliSiparis::Baslat(std::vector<OnizlemeSatiri> satirlar)
{
    m_satirlar = std::move(satirlar);
    QStringList kodlar;
    for (const OnizlemeSatiri &s : m_satirlar)
        kodlar << s.girdi.kod;
    Goster();
    if (m_satirlar.empty()) {
        bilgi->setText(QStringLiteral("Listede kod yok."));
        // With no lines, no worker starts, but Bitti is still emitted, as after every run.
        emit Bitti();
        return;
    }
    // Shared between the worker, which writes one candidate list per code, and the completion,
    // which reads them on the GUI thread.
    auto sonuc = std::make_shared<std::vector<std::vector<EslesenStok>>>();
    Calistir(
        QStringLiteral("Kodlar eşleştiriliyor..."),
        [kodlar, sonuc](SunucuIsi &isi, Ilerleme &ilerleme) {
            *sonuc = isi.Eslestir(kodlar, ilerleme);
        },
        [this, sonuc](std::exception_ptr hata) {
            if (hata) {
                // On failure the lines stay unmatched and only the message changes.
                bilgi->setText(QStringLiteral("Eşleştirilemedi: ") + platform::ErrorText(hata));
            } else {
                // Result i belongs to line i; bounding by both sizes leaves lines past a shorter
                // result without candidates.
                for (size_t i = 0; i < m_satirlar.size() && i < sonuc->size(); ++i)
                    AdaylariYaz(m_satirlar[i], std::move((*sonuc)[i]));
                int bulunan = 0;
                for (const OnizlemeSatiri &s : m_satirlar)
                    bulunan += s.Durumu() == Durum::Bulundu ? 1 : 0;
                bilgi->setText(QStringLiteral("%1 satırın %2 tanesi bulundu.")
                                   .arg(m_satirlar.size())
                                   .arg(bulunan));
            }
            Goster();
        });
}

// Runs one server job. It disables the five inputs, opens a progress window, and runs `is` on a
// worker with a SunucuIsi over copies of the session record and connection. Then, on the GUI
// thread, it re-enables the inputs, calls `sonra` with any exception and emits Bitti.
void THizliSiparis::Calistir(const QString &baslik, std::function<void(SunucuIsi &, Ilerleme &)> is,
                             std::function<void(std::exception_ptr)> sonra)
{
    m_calisiyor = true;
    for (QWidget *w : {static_cast<QWidget *>(eslestirTus), static_cast<QWidget *>(dosyaTus),
                       static_cast<QWidget *>(ekleTus), static_cast<QWidget *>(kodSutunu),
                       static_cast<QWidget *>(miktarSutunu)})
        w->setEnabled(false);
    auto ilerleme = std::make_shared<Ilerleme>();
    m_ilerleme = ilerleme;
    // The worker gets copies: the live session record and connection stay on this thread.
    std::shared_ptr<const TSonucBilgisi> kayit(Kopya(*m.sbilgi));
    auto baglanti = std::make_shared<platform::Connection>(*m.bagc);
    // Starts from what earlier runs learnt: once a run finds TopluVar false, m_topluYok makes
    // later runs start with false.
    auto toplu = std::make_shared<std::atomic<bool>>(!m_topluYok);

    // Progress for long lists, with a way to stop; bound to this window.
    auto *pencere = new QProgressDialog(baslik, QStringLiteral("İptal"), 0, 0, this);
    pencere->setWindowTitle(QStringLiteral("Hızlı Sipariş"));
    pencere->setWindowModality(Qt::WindowModal);
    // Short jobs finish before the progress window appears. A maximum of 0 shows it as busy until
    // the timer reads a total.
    pencere->setMinimumDuration(400);
    // The window neither closes nor resets on reaching the maximum; only the completion removes
    // it.
    pencere->setAutoClose(false);
    pencere->setAutoReset(false);
    auto *saat = new QTimer(pencere);
    connect(saat, &QTimer::timeout, pencere, [pencere, ilerleme] {
        pencere->setMaximum(ilerleme->toplam);
        // Clamped so that a count past the total never exceeds the maximum.
        pencere->setValue(std::min(ilerleme->yapilan.load(), ilerleme->toplam.load()));
    });
    connect(pencere, &QProgressDialog::canceled, pencere, [ilerleme, pencere] {
        // Only requests the stop; the window stays, with its new label, until the completion
        // deletes it.
        ilerleme->iptal = true;
        pencere->setLabelText(QStringLiteral("Durduruluyor..."));
    });
    saat->start(100);

    platform::OffGuiThread(
        this,
        [kayit, baglanti, toplu, ilerleme, is] {
            const bool acildi = SunucuCagrisi(*baglanti)
                                    .Kuralla(SunucuCagrisi::Kural::SessizAcYukari)
                                    .Calistir([&](TServerMethods1Client &proxy) {
                                        SunucuIsi isi(*baglanti, proxy, *kayit, *toplu);
                                        // Learnt even when the work fails half way.
                                        struct Ogren
                                        {
                                            SunucuIsi &isi;
                                            std::atomic<bool> &toplu;
                                            // The destructor writes the learnt value back both on
                                            // a normal return and while an exception unwinds out
                                            // of `is`.
                                            ~Ogren() { toplu = isi.TopluVar(); }
                                        } ogren{isi, *toplu};
                                        is(isi, *ilerleme);
                                    });
            // A false result from Calistir becomes a ConnectionError with kBaglantiKurulamiyor,
            // which reaches `sonra` as the exception.
            if (!acildi)
                throw platform::ConnectionError(kBaglantiKurulamiyor);
        },
        [this, pencere, toplu, sonra](std::exception_ptr hata) {
            // Deleting the window also deletes its child timer, so polling stops.
            delete pencere;
            m_topluYok = !*toplu;
            m_calisiyor = false;
            for (QWidget *w :
                 {static_cast<QWidget *>(eslestirTus), static_cast<QWidget *>(dosyaTus),
                  static_cast<QWidget *>(ekleTus), static_cast<QWidget *>(kodSutunu),
                  static_cast<QWidget *>(miktarSutunu)})
                w->setEnabled(true);
            if (sonra)
                sonra(hata);
            emit Bitti();
        });
}

// Redraws from m_satirlar. The focused row survives if it is still in range, and "Sepete Ekle" is
// enabled only when no run is active and some line is addable.
void THizliSiparis::Goster()
{
    const int odak = grid->FocusedSourceRow();
    grid->SetDataSet(OnizlemeTablosu(m_satirlar, QLocale()));
    if (odak >= 0 && odak < int(m_satirlar.size()))
        grid->SetFocusedSourceRow(odak);
    grid->ApplyProportionalWidths();
    const SepetToplamlari t = Toplamlar(m_satirlar, QLocale());
    int eklenecek = 0;
    for (const OnizlemeSatiri &s : m_satirlar)
        eklenecek += s.Eklenebilir() ? 1 : 0;
    toplamlar->setText(QStringLiteral("Eklenecek: %1 satır   Toplam: %2   İndirim: %3   "
                                      "KDV: %4   Genel Toplam: %5")
                           .arg(eklenecek)
                           .arg(TutarYazisi(t.toplam), TutarYazisi(t.indirim), TutarYazisi(t.vergi),
                                TutarYazisi(t.genel)));
    ekleTus->setEnabled(!m_calisiyor && eklenecek > 0);
}

// Opens the picker only for a line not yet added that has two or more candidates; the focus starts
// on the current choice, or on the first candidate.
void THizliSiparis::AdaySor(int satir)
{
    if (m_calisiyor || satir < 0 || satir >= int(m_satirlar.size()))
        return;
    const OnizlemeSatiri &s = m_satirlar[size_t(satir)];
    if (s.eklendi || s.adaylar.size() < 2)
        return;
    QDialog secici(this);
    secici.setWindowTitle(QStringLiteral("Eşleşen ürünler: %1").arg(s.girdi.kod));
    auto *layout = new QVBoxLayout(&secici);
    auto *liste = new platform::GridView(AdayKolonlari(), &secici);
    liste->SetRowHeight(28);
    liste->SetDataSet(AdayTablosu(s.adaylar));
    liste->SetFocusedSourceRow(s.secilen ? int(*s.secilen) : 0);
    connect(liste, &platform::GridView::Resized, liste,
            [liste] { liste->ApplyProportionalWidths(); });
    layout->addWidget(liste, 1);
    auto *tuslar = new QHBoxLayout;
    auto *sec = new QPushButton(QStringLiteral("Seç"), &secici);
    auto *vazgec = new QPushButton(QStringLiteral("Vazgeç"), &secici);
    tuslar->addStretch(1);
    tuslar->addWidget(sec);
    tuslar->addWidget(vazgec);
    layout->addLayout(tuslar);
    connect(sec, &QPushButton::clicked, &secici, &QDialog::accept);
    connect(vazgec, &QPushButton::clicked, &secici, &QDialog::reject);
    connect(liste, &platform::GridView::DoubleClicked, &secici, [&secici] { secici.accept(); });
    secici.resize(900, 360);
    // FocusedSourceRow is -1 when nothing is focused, and then the choice is left alone.
    if (secici.exec() == QDialog::Accepted && liste->FocusedSourceRow() >= 0)
        AdaySec(satir, liste->FocusedSourceRow());
}

void THizliSiparis::AdaySec(int satir, int aday)
{
    // Checks again because the indices come from the caller; an added line keeps its stock.
    if (satir < 0 || satir >= int(m_satirlar.size()))
        return;
    OnizlemeSatiri &s = m_satirlar[size_t(satir)];
    if (s.eklendi || aday < 0 || aday >= int(s.adaylar.size()))
        return;
    s.secilen = size_t(aday);
    Goster();
}

void THizliSiparis::MetniYenile()
{
    // Only the lines not added stay in the box, so a second "Eşleştir" cannot add one again.
    QStringList kalan;
    // The table's header row, if one was found, is kept as the first line.
    if (m_sutunlar.baslik && m_sutunlar.baslikSatiri < m_tablo.size())
        kalan << m_tablo[m_sutunlar.baslikSatiri].join(QLatin1Char('\t'));
    for (const OnizlemeSatiri &s : m_satirlar) {
        if (s.eklendi)
            continue;
        // A line as the user gave it where the table still has it.
        if (s.girdi.no - 1 < int(m_tablo.size()))
            kalan << m_tablo[size_t(s.girdi.no - 1)].join(QLatin1Char('\t'));
        else
            kalan << s.girdi.kod + QLatin1Char('\t') + QString::number(s.girdi.miktar);
    }
    const QSignalBlocker sessiz(metin);
    metin->setPlainText(kalan.join(QLatin1Char('\n')));
    // The box is now the only source, so the next Eşleştir parses it with fresh column detection.
    m_tablo.clear();
    m_tabloMetinden = true;
}

// Sends each addable line with its chosen stock and quantity; hangileri maps position j of the
// request back to the line, and those lines' old errors are cleared first.
void THizliSiparis::SepeteEkle()
{
    if (m_calisiyor)
        return;
    std::vector<SunucuIsi::EklenecekSatir> eklenecek;
    std::vector<size_t> hangileri;
    for (size_t i = 0; i < m_satirlar.size(); ++i) {
        if (!m_satirlar[i].Eklenebilir())
            continue;
        eklenecek.push_back({*m_satirlar[i].Stok(), m_satirlar[i].girdi.miktar});
        hangileri.push_back(i);
    }
    if (eklenecek.empty()) {
        MesajGoster(QStringLiteral("Sepete eklenecek satır yok."), 0, {platform::DialogButton::Ok},
                    platform::DialogButton::Ok);
        return;
    }
    for (size_t i : hangileri)
        m_satirlar[i].hata.clear();
    auto sonuc = std::make_shared<SunucuIsi::Eklenen>();
    Calistir(
        QStringLiteral("Satırlar sepete ekleniyor..."),
        [eklenecek, sonuc](SunucuIsi &isi, Ilerleme &ilerleme) {
            *sonuc = isi.Ekle(eklenecek, ilerleme);
        },
        [this, sonuc, hangileri](std::exception_ptr hata) {
            int eklenen = 0, reddedilen = 0;
            // Each position is either added, rejected with a reason, or neither. For example, 10
            // sent, 6 added and 1 rejected leaves eklenmeyen at 3.
            for (size_t j = 0; j < hangileri.size() && j < sonuc->eklendi.size(); ++j) {
                OnizlemeSatiri &s = m_satirlar[hangileri[j]];
                if (sonuc->eklendi[j]) {
                    s.eklendi = true;
                    ++eklenen;
                } else if (!sonuc->hata[qsizetype(j)].isEmpty()) {
                    s.hata = sonuc->hata[qsizetype(j)];
                    ++reddedilen;
                }
            }
            const int eklenmeyen = int(hangileri.size()) - eklenen - reddedilen;
            QStringList ozet;
            ozet << QStringLiteral("%1 satır sepete eklendi.").arg(eklenen);
            if (reddedilen)
                ozet << QStringLiteral("%1 satırı sunucu kabul etmedi (nedeni listede).")
                            .arg(reddedilen);
            // An exception replaces the cancel and interruption sentences; the count of added
            // lines is still reported.
            if (hata)
                ozet << QStringLiteral("Hiçbir satır eklenemedi: ") + platform::ErrorText(hata);
            else if (sonuc->iptal && eklenmeyen)
                ozet << QStringLiteral("İptal edildi: %1 satır eklenmedi.").arg(eklenmeyen);
            else if (!sonuc->kesinti.isEmpty())
                ozet << QStringLiteral("%1 satır eklenemedi: %2")
                            .arg(eklenmeyen)
                            .arg(sonuc->kesinti);
            bilgi->setText(ozet.join(QLatin1Char(' ')));
            // Only when something went in is the text trimmed and the basket reloaded.
            if (eklenen) {
                MetniYenile();
                // The basket reloads once, whatever part of the list went in.
                if (m_sepetYenile)
                    m_sepetYenile();
            }
            Goster();
            MesajGoster(ozet.join(QLatin1Char('\n')), eklenen && ozet.size() == 1 ? 2 : 0,
                        {platform::DialogButton::Ok}, platform::DialogButton::Ok);
        });
}

// Modal on the stack; returns when the window closes.
void HizliSiparisAc(const SayfaBaglami &baglam, std::function<void()> sepetYenile)
{
    THizliSiparis pencere(baglam, std::move(sepetYenile));
    pencere.exec();
}

void TekrarSiparisVer(const SayfaBaglami &baglam, const platform::DataSet &siparis,
                      std::function<void()> sepetYenile)
{
    THizliSiparis pencere(baglam, std::move(sepetYenile));
    // Loading starts the match at once, so it is already under way when the window shows.
    pencere.SiparisSatirlariniYukle(siparis);
    pencere.exec();
}

void TekrarSiparisVer(const SayfaBaglami &baglam, int idno, std::function<void()> sepetYenile)
{
    std::unique_ptr<platform::DataSet> satirlar;
    const int carino = baglam.sbilgi->CARINO();
    // Fetches the order's lines for the session customer; if HatasiGosterilerek returns false or
    // no dataset came back, no window opens.
    if (!HatasiGosterilerek([&] {
            SunucuCagrisi(*baglam.bagc)
                .Kuralla(SunucuCagrisi::Kural::Yukari)
                .Calistir([&](TServerMethods1Client &proxy) {
                    satirlar = proxy.Devral(proxy.SiparisAyrintisi2(carino, idno));
                });
        }) ||
        !satirlar)
        return;
    TekrarSiparisVer(baglam, *satirlar, std::move(sepetYenile));
}
