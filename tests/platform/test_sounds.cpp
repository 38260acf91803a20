#include "platform/shell.h"
#include "platform/sounds.h"

#include <QFileInfo>
#include <QSet>
#include <QTest>

using platform::MessageKind;

// Each kind of message has a sound of its own, and the desktop theme the program installs with
// has it.
class TestSounds : public QObject
{
    Q_OBJECT

private slots:
    void everyKindHasItsOwnThemeSound();
    void outOfRangeKindsAndNoSoundServiceAreHarmless();
};

void TestSounds::everyKindHasItsOwnThemeSound()
{
    const QString theme = QStringLiteral("/usr/share/sounds/freedesktop/stereo/");
    QSet<QString> played;
    for (const MessageKind kind : {MessageKind::Warning, MessageKind::Error,
                                   MessageKind::Information, MessageKind::Question}) {
        QString found;
        for (const QString &event : platform::SoundEvents(kind))
            if (found.isEmpty() && QFileInfo::exists(theme + event + QStringLiteral(".oga")))
                found = event;
        QVERIFY2(!found.isEmpty(), qPrintable(QString::number(int(kind))));
        played.insert(found);
    }
    QCOMPARE(played.size(), 4);
}

void TestSounds::outOfRangeKindsAndNoSoundServiceAreHarmless()
{
    // On a machine without a sound service the player says so and the shell beeps instead;
    // either way a message is never held up.
    platform::SoundPlayer player;
    player.Play(platform::SoundEvents(MessageKind::Error));
    platform::DesktopShell shell;
    for (int kind = -1; kind <= 4; ++kind)
        shell.PlaySound(kind);
}

QTEST_MAIN(TestSounds)
#include "test_sounds.moc"
