/*
 * Builds a modal dialog that lists the rows of one collection or payment and, when the server
 * reports a card payment number for it, offers its PDF receipt. Yukle fetches the rows and that
 * number inside one server call, formats the amounts, hands the rows to the grid and keeps the
 * number in m_sirano. belgeyazClick uses m_sirano to fetch the receipt, write it to the path from
 * DekontDosyasi and open it, so it only makes sense after Yukle. TahsilatIncele builds, loads and
 * shows the dialog, in that order.
 */
#include "ayrintitahsilatu.h"

#include "common/core/dataset.h"
#include "common/core/error.h"
#include "common/core/stream.h"
#include "platform/connection.h"
#include "platform/gridview.h"
#include "platform/shell.h"
#include "server/proxy/proxim.h"
#include "session/common/hatagoster.h"
#include "session/common/sayfakiti.h"
#include "session/common/sunucucagrisi.h"
#include "session/common/utils.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

platform::ColumnLayout Tayrinti_tahsilat::Kolonlar()
{
    // No captions: the headers show the field names.
    return {
        {.field = "Tarih"},
        {.field = "Türü"},
        {.field = "Cins"},
        {.field = "EvrakNo", .shown = false},
        {.field = "Vade"},
        {.field = "Tutar"},
        {.field = "Kur", .shown = false, .offered = false},
        {.field = "KurTL", .shown = false, .offered = false},
        {.field = "Açıklama"},
        {.field = "Döviz Tutar", .shown = false, .offered = false},
        {.field = "Ref", .shown = false},
        {.field = "Saat", .shown = false},
    };
}

Tayrinti_tahsilat::Tayrinti_tahsilat(const SayfaBaglami &baglam)
    : QDialog(baglam.pencere), m_baglam(baglam)
{
    // Only bagc is checked, because nothing in this dialog reads sbilgi.
    Q_ASSERT(m_baglam.bagc);
    setWindowTitle(QStringLiteral("Evrak Ayrıntı"));
    resize(900, 420);
    auto *layout = new QVBoxLayout(this);
    cxGrid2 = new platform::GridView(Kolonlar(), this);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    cxGrid2->SetRowHeight(40);
    cxGrid2->SetIncrementalSearch(true);
    cxGrid2->SetFilterButtons(true);
    cxGrid2->SetFooter(true);
    sayfakiti::IcerigeGoreDoldurBagla(*cxGrid2);
    layout->addWidget(cxGrid2, 1);

    auto *alt = new QHBoxLayout;
    belgeyaz = new QPushButton(QStringLiteral("PDF Al"), this);
    belgeyaz->setObjectName(QStringLiteral("belgeyaz"));
    belgeyaz->setMinimumHeight(40);
    // The button stays hidden until Yukle finds a card payment number.
    belgeyaz->hide();
    alt->addWidget(belgeyaz, 0, Qt::AlignTop);
    alt->addStretch(1);
    auto *dugmeler = new QVBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Kapat"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Excel Kaydet"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    dugmeler->addWidget(Button1);
    dugmeler->addWidget(Button2);
    alt->addLayout(dugmeler);
    layout->addLayout(alt);

    connect(Button1, &QPushButton::clicked, this, &QDialog::close);
    connect(Button2, &QPushButton::clicked, this, [this] { sayfakiti::ExcelKaydet(*cxGrid2); });
    // Errors raised in belgeyazClick go to HatasiGosterilerek rather than out of the slot.
    connect(belgeyaz, &QPushButton::clicked, this,
            [this] { HatasiGosterilerek([this] { belgeyazClick(); }); });
}

Tayrinti_tahsilat::~Tayrinti_tahsilat() = default;

void Tayrinti_tahsilat::Yukle(int idno)
{
    std::unique_ptr<platform::DataSet> satirlar;
    // numara stays 0 when the call fails, so the button stays hidden and m_sirano becomes 0.
    int numara = 0;
    // Both requests run inside one lambda, so if Tahsilat throws, SanalposSiranoVer is never
    // reached.
    SunucuCagrisi(*m_baglam.bagc).Calistir([&](TServerMethods1Client &proxy) {
        satirlar = proxy.Devral(proxy.Tahsilat(idno));
        numara = proxy.SanalposSiranoVer(idno);
    });
    if (satirlar) {
        // The amounts are formatted before the grid gets the rows, so the grid never shows them
        // unformatted.
        SayiBicimle(*satirlar);
        cxGrid2->SetDataSet(std::move(satirlar));
    }
    belgeyaz->setVisible(numara > 0);
    m_sirano = numara;
}

void Tayrinti_tahsilat::belgeyazClick()
{
    // The file name depends only on the number, so each fetch of the same receipt writes to the
    // same path.
    const QString dosya = DekontDosyasi(m_sirano);
    // A receipt left from an earlier fetch must not open in place of this one.
    if (QFile::exists(dosya))
        QFile::remove(dosya);
    // A connection that does not open reaches the default error display; whatever goes
    // wrong after it only means that no file is saved.
    SunucuCagrisi(*m_baglam.bagc)
        .Kuralla(SunucuCagrisi::Kural::BirKez)
        .Calistir([&](TServerMethods1Client &proxy) {
            try {
                qint64 boy = 0;
                // The call also fills in `boy`, the length that ReadWhole then reads from the
                // stream.
                platform::MemoryStream *akis = proxy.SAnalPosPdfVer(m_sirano, boy);
                if (!akis)
                    return;
                if (const std::optional<QByteArray> pdf = platform::ReadWhole(*akis, boy)) {
                    // Creates the Documents folder, if it is missing, before writing into it.
                    QDir().mkpath(BelgelerKlasoru());
                    QFile out(dosya);
                    // If the file cannot be opened nothing is written and no file exists, so the
                    // check after the call opens nothing.
                    if (out.open(QIODevice::WriteOnly) && out.write(*pdf) != pdf->size()) {
                        out.close();
                        out.remove(); // half a receipt is no receipt
                    }
                }
            } catch (const platform::Error &) {
            }
        });
    // The old file was removed at the start, so a file that exists here was written by this fetch.
    if (QFile::exists(dosya))
        BelgeyiAc(dosya);
}

void TahsilatIncele(const SayfaBaglami &baglam, int idno)
{
    // Unlike FaturaIncele, anything that Yukle throws is not caught here and reaches the caller.
    Tayrinti_tahsilat pencere(baglam);
    pencere.Yukle(idno);
    pencere.exec();
}

QString DekontDosyasi(int sirano)
{
    // For sirano 42 this gives BelgelerKlasoru() followed by "/sanalposodeme42.pdf".
    return BelgelerKlasoru() + QStringLiteral("/sanalposodeme") + QString::number(sirano) +
           QStringLiteral(".pdf");
}
