// The ticker's HTML renderer on arbitrary bytes: parse, measure, draw and collect the links, as
// the ticker does with the server's text. Pictures are made up from the source's name, so no
// file is read.
#include "platform/html/simplehtml.h"
#include "platform/html/simplelinks.h"

#include <QGuiApplication>
#include <QPainter>
#include <cstddef>
#include <cstdint>

namespace {
// Lives until the process ends: destroying it among the exit handlers, after Qt's own globals
// are gone, would crash libFuzzer's exit. The replay ends it properly through B2BFuzzerShutdown.
QGuiApplication *g_app = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_app = new QGuiApplication(*argc, *argv);
    // The font engine's warnings about odd fonts would fill the log, input after input.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

// The replay ends the application before the process exits, as a program's main would.
extern "C" void B2BFuzzerShutdown()
{
    delete g_app;
    g_app = nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    TSimpleHTML document(text);
    document.OnGetImage = [](TSimpleHTML &, const QString &uri, QImage &image) {
        if (uri.size() % 3 != 0) {
            image =
                QImage(int(uri.size() % 40) + 1, int(uri.size() % 17) + 1, QImage::Format_RGB32);
            image.fill(Qt::blue);
        }
    };
    // A small surface: what falls outside is clipped, as in a ticker narrower than its text.
    static QImage surface(96, 24, QImage::Format_ARGB32_Premultiplied);
    static const QFont font = [] {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(16);
        return f;
    }();
    QPainter painter(&surface);
    html::Canvas canvas(&surface, font, Qt::white);
    canvas.painter = &painter;
    const QSize extent = document.Extend(canvas);
    document.Draw(canvas, QRect(QPoint(0, 0), extent.boundedTo(QSize(4096, 256))));
    TSimpleLinks links;
    const int count = document.CollectLinks(canvas, surface.rect(), links);
    if (count != links.Count())
        __builtin_trap(); // the count returned is the number of links added
    return 0;
}
