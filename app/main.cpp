// dorvena-b2b: the dealers' and salespeople's desktop client.

#include "gorunum.h"
#include "unit1.h"

#include "platform/translations.h"
#include "session/common/utils.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The embedded browser shares its drawing context with the windows; asked before the
    // application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dorvena B2B"));
    GorunumUygula(app);
    platform::InstallTurkishTranslations(app);
    MesajKutusunuKur();
    TForm1 Form1;
    if (!Form1.FormCreate())
        return 0;
    Form1.showMaximized();
    return app.exec();
}
