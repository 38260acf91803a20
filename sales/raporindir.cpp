#include "raporindir.h"

#include "common/core/daynumber.h"
#include "common/core/stream.h"
#include "common/records/baglantiu.h"
#include "platform/shell.h"
#include "server/proxy/proxim.h"
#include "session/common/sayfakiti.h"
#include "session/common/sunucucagrisi.h"
#include "session/common/utils.h"

#include <QFile>
#include <QUrl>
#include <exception>

QString RaporDosyasi(int raporno, int carino)
{
    return BelgelerKlasoru() + QStringLiteral("/rapor") + QString::number(raporno + carino) +
           QStringLiteral(".pdf");
}

QString RaporIndir(const SayfaBaglami &baglam, int raporno, int carino, const QDate &tarih1,
                   const QDate &tarih2, const QString &saticiadi)
{
    const QString dosya = RaporDosyasi(raporno, carino);
    // An old file that cannot be deleted (open in the viewer) must not be shown as this
    // request's document: only a file written now is opened.
    QFile::remove(dosya);
    bool yazildi = false;
    SunucuCagrisi(*baglam.bagc)
        .Kuralla(SunucuCagrisi::Kural::BirKez)
        .Calistir([&](TServerMethods1Client &proxy) {
            try {
                qint64 boy = 0;
                platform::MemoryStream *akis = proxy.RaporGetir(
                    raporno, raporno, baglam.sbilgi->Sirano(), carino, saticiadi,
                    platform::DateToDayNumber(tarih1), platform::DateToDayNumber(tarih2), boy);
                const std::optional<QByteArray> belge =
                    akis ? platform::ReadWhole(*akis, boy) : std::nullopt;
                if (!belge)
                    return; // nothing announced, or arrived shorter or longer than announced
                QFile file(dosya);
                yazildi = file.open(QIODevice::WriteOnly) && file.write(*belge) == belge->size();
                file.close();
                if (!yazildi)
                    QFile::remove(dosya); // a half-written document is no document
            } catch (const std::exception &) {
                // The user sees nothing: the viewer opens only for a document written now.
            }
        });
    if (!yazildi || !QFile::exists(dosya))
        return QString();
    BelgeyiAc(dosya);
    return dosya;
}
