/*
 * Downloads one of three banners from the server and checks it against the size the server
 * announced. BannerIndir picks the proxy call by the Banner value and runs it over a copy of the
 * connection. It hands the stream to BannerOku, which reads it from its start. When the call stops
 * before BannerOku runs, the result keeps its default, Degismez.
 */
#include "bannerlar.h"

#include "platform/connection.h"
#include "common/core/stream.h"
#include "server/proxy/proxim.h"
#include "session/common/sunucucagrisi.h"

BannerSonucu BannerOku(platform::MemoryStream *stream, qint64 size)
{
    // Size 0 is checked before the stream, so it gives Yok even when the stream is null.
    if (size == 0)
        return {BannerSonucu::Yok, {}};
    if (!stream)
        return {};
    stream->Seek(0);
    QByteArray bytes = platform::ReadAllInPieces(*stream);
    if (bytes.size() != size)
        return {}; // a short or long picture is not shown
    return {BannerSonucu::Geldi, std::move(bytes)};
}

BannerSonucu BannerIndir(const platform::Connection &bagc, Banner banner)
{
    platform::Connection kopya(bagc);
    BannerSonucu sonuc;
    SunucuCagrisi(kopya)
        .Kuralla(SunucuCagrisi::Kural::Sessiz)
        .Calistir([&](TServerMethods1Client &proxy) {
            qint64 size = 0;
            platform::MemoryStream *stream = nullptr;
            switch (banner) {
            case Banner::Baslik:
                stream = proxy.BannerResimVer(size);
                break;
            case Banner::Ust:
                stream = proxy.BannerResimVer2(size);
                break;
            case Banner::Alt:
                stream = proxy.BannerResimVer3(size);
                break;
            }
            sonuc = BannerOku(stream, size);
        });
    return sonuc;
}
