/*
 * Fills a tab with the announcement pictures and follows an announcement's target on a
 * double-click. sTabSheetduyuruShow hands SekmeYukleme a worker step, DuyurulariGetir, which
 * fetches the announcement screens and decodes their pictures off the GUI thread. It also hands it
 * Doldur as the step that takes the result. Doldur writes one row per announcement: the picture in
 * the only visible column, the title and target in hidden ones. ResimHucresi draws the stored
 * picture; a double-click reads the current row's hidden target and passes it to HedefeGit.
 */
#include "duyurular.h"

#include "common/contract/mobilstokunit.h"
#include "platform/busyindicator.h"
#include "platform/connection.h"
#include "platform/pictures.h"
#include "server/proxy/proxim.h"
#include "session/common/sekmeyukleme.h"
#include "session/common/utils.h"

#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Indexes of the table's three columns; the title and target columns are hidden and only carry
// data for the double-click.
enum Kolon { ResimKolonu, BaslikKolonu, AramaKolonu };
// Role under which a row's decoded QImage is stored for the delegate.
constexpr int kResimRolu = Qt::UserRole + 1;

// Draws a row's picture fitted into its cell; the picture is decoded once when the row is made.
class ResimHucresi : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // An 800x400 picture in the 605x405 cell becomes 605x302, centred with about 51 px of white
    // above and below.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The base paint is never called, so cells show no selection highlight; the white fill
        // also covers cells without a picture.
        painter->fillRect(option.rect, Qt::white);
        const QImage image = index.data(kResimRolu).value<QImage>();
        if (image.isNull())
            return;
        const QSize size = image.size().scaled(option.rect.size(), Qt::KeepAspectRatio);
        QRect target(QPoint(), size);
        target.moveCenter(option.rect.center());
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, image);
    }
};

} // namespace

Duyurular::Duyurular(const SayfaYeri &yer, ReklamHedefleri hedefler)
    : Sayfa(yer), m(yer.baglam), m_sayfa(yer.sekme), m_hedefler(std::move(hedefler))
{
    Mesgul()->setObjectName(QStringLiteral("gifduyuru"));
    auto *layout = new QVBoxLayout(m_sayfa);
    layout->setContentsMargins(0, 0, 0, 0);
    cxGridduyuru = new QTableWidget(0, 3, m_sayfa);
    cxGridduyuru->setObjectName(QStringLiteral("cxGridduyuru"));
    cxGridduyuru->horizontalHeader()->hide();
    cxGridduyuru->verticalHeader()->hide();
    cxGridduyuru->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed 405-pixel rows and a 605-pixel picture column give every announcement the same cell to
    // fit into.
    cxGridduyuru->verticalHeader()->setDefaultSectionSize(405);
    cxGridduyuru->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    cxGridduyuru->setColumnWidth(ResimKolonu, 605);
    cxGridduyuru->setColumnHidden(BaslikKolonu, true);
    cxGridduyuru->setColumnHidden(AramaKolonu, true);
    cxGridduyuru->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    cxGridduyuru->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGridduyuru->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGridduyuru->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGridduyuru->setFocusPolicy(Qt::ClickFocus); // no focus rectangle
    cxGridduyuru->setShowGrid(false);
    cxGridduyuru->setItemDelegateForColumn(ResimKolonu, new ResimHucresi(cxGridduyuru));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    cxGridduyuru->setFont(font);
    layout->addWidget(cxGridduyuru);
    connect(cxGridduyuru, &QTableWidget::cellDoubleClicked, this,
            [this] { cxGridduyuruBandedDuyuruDblClick(); });
    SekmeYukleme::Sayfa yukleme;
    yukleme.grid = cxGridduyuru;
    yukleme.mesgul = Mesgul();
    m_yukleme = std::make_unique<SekmeYukleme>(std::move(yukleme));
}

QIcon Duyurular::Resim() const
{
    return platform::pictures::Tab(6);
}

Duyurular::~Duyurular() = default;

void Duyurular::DuyurulariGetir(TServerMethods1Client &proxy, std::vector<Duyuru> &gelen)
{
    const std::unique_ptr<TAcilisEkranlariki> liste = proxy.Devral(proxy.AcilisEkranlarVer2());
    // A missing list leaves gelen empty.
    if (!liste)
        return;
    for (const auto &ekran : liste->Ekranlar()) {
        // Null entries are skipped, so there can be fewer rows than entries in the server's list.
        if (!ekran)
            continue;
        // One picture that is not hexadecimal text fails the whole load. Decoded here, so the
        // page only draws.
        gelen.push_back(
            {ekran->Resim().isEmpty() ? QImage() : QImage::fromData(HexCoz(ekran->Resim())),
             ekran->Baslik(), ekran->Arama()});
    }
}

void Duyurular::sTabSheetduyuruShow()
{
    // Shared so the worker fills the vector and the completion step reads it after the worker
    // ends.
    auto gelen = std::make_shared<std::vector<Duyuru>>();
    m_yukleme->Yukle(
        *m.bagc, [gelen](TServerMethods1Client &proxy) { DuyurulariGetir(proxy, *gelen); },
        [this, gelen] { Doldur(*gelen); });
}

bool Duyurular::Yukleniyor() const
{
    return m_yukleme->Calisiyor();
}

void Duyurular::Doldur(const std::vector<Duyuru> &duyurular)
{
    // Dropping to 0 rows first deletes every old item, so no row of an earlier load survives.
    cxGridduyuru->setRowCount(0);
    cxGridduyuru->setRowCount(int(duyurular.size()));
    for (int row = 0; row < int(duyurular.size()); ++row) {
        const Duyuru &d = duyurular[size_t(row)];
        auto *resim = new QTableWidgetItem;
        resim->setData(kResimRolu, d.resim);
        cxGridduyuru->setItem(row, ResimKolonu, resim);
        cxGridduyuru->setItem(row, BaslikKolonu, new QTableWidgetItem(d.baslik));
        cxGridduyuru->setItem(row, AramaKolonu, new QTableWidgetItem(d.arama));
    }
}

void Duyurular::cxGridduyuruBandedDuyuruDblClick()
{
    const int row = cxGridduyuru->currentRow();
    // With no current row nothing happens.
    if (row < 0)
        return;
    const QTableWidgetItem *hedef = cxGridduyuru->item(row, AramaKolonu);
    // The hidden target is passed untrimmed; HedefeGit ignores a blank one.
    if (hedef)
        HedefeGit(hedef->text(), m_hedefler);
}
