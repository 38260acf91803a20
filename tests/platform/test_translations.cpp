/*
 * Checks that installing the Turkish translations replaces the English captions of the standard
 * dialog buttons: each row builds a button box holding only one standard button and requires that
 * button's caption to be non-empty and different from the English text.
 */
#include "platform/translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

// Qt's own texts in Turkish whatever the system language.
class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void standardButtonsSpeakTurkish_data();
    void standardButtonsSpeakTurkish();
};

void TestTranslations::standardButtonsSpeakTurkish_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("english");
    QTest::newRow("yes") << int(QDialogButtonBox::Yes) << "&Yes";
    QTest::newRow("no") << int(QDialogButtonBox::No) << "&No";
    QTest::newRow("cancel") << int(QDialogButtonBox::Cancel) << "Cancel";
    QTest::newRow("save") << int(QDialogButtonBox::Save) << "Save";
}

void TestTranslations::standardButtonsSpeakTurkish()
{
    QFETCH(int, button);
    QFETCH(QString, english);
    // The static keeps the install to one attempt across all data rows, but its result is still
    // checked on every row.
    static const bool installed = platform::InstallTurkishTranslations(*qApp);
    QVERIFY2(installed, "Qt's Turkish translations are not installed (qt6-translations-l10n)");
    const QDialogButtonBox box{QDialogButtonBox::StandardButtons(button)};
    const QString text = box.button(QDialogButtonBox::StandardButton(button))->text();
    QVERIFY2(!text.isEmpty() && text != english, qPrintable(text));
}

QTEST_MAIN(TestTranslations)
#include "test_translations.moc"
