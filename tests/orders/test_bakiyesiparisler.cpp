/*
 * Drives the back-order form against a scripted server that returns canned replies and records the
 * named arguments of each call. Each init scripts a two-line list and an order footer, makes every
 * change method answer 1, and builds and loads the form for customer 1021 of type 2. Tests move
 * focus, queue answers in the recording shell, and answer modal dialogs by polling for them, then
 * compare what the scripted methods received and what the shell recorded. The quantity formatter,
 * the price preview and the footer panel are also checked directly, apart from the form.
 */
#include "orders/bakiyedegistiru.h"
#include "orders/bakiyesiparisleru.h"
#include "orders/fiyatdegistiru.h"
#include "orders/siparisdippaneli.h"

#include "common/core/dataset.h"
#include "common/core/marshal.h"
#include "common/core/numberformat.h"
#include "common/core/wirereply.h"
#include "common/records/baglantiu.h"
#include "platform/connection.h"
#include "platform/gridview.h"
#include "session/common/sayfakiti.h"
#include "support/bul.h"
#include "support/recordingshell.h"
#include "support/scriptedmethods.h"
#include "support/testserver.h"

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

// Registering the enum is what lets BakiyeYeri serve as a column type in a QTest data table.
Q_DECLARE_METATYPE(BakiyeYeri)

using testsupport::Bul;

// The back-order list against a scripted server: what each command sends, what the user is
// asked first, the footer of the focused line, the columns each customer type sees.
class TestBakiyeSiparisler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sendsEachChangeWithTheLinesValues_data();
    void sendsEachChangeWithTheLinesValues();
    void sendsNothingWhenTheUserDeclines_data();
    void sendsNothingWhenTheUserDeclines();
    void asksForTheFooterOnEveryFocusMove();
    void showsTheColumnsOfTheCustomerTypeAndPlace_data();
    void showsTheColumnsOfTheCustomerTypeAndPlace();
    void writesQuantitiesInTheShortestForm_data();
    void writesQuantitiesInTheShortestForm();
    void previewsTheNewPrice_data();
    void previewsTheNewPrice();
    void appendsTheSellersNoteOnlyWhenThereIsOne_data();
    void appendsTheSellersNoteOnlyWhenThereIsOne();

private:
    static std::unique_ptr<platform::DataSet> Lines();
    void Focus(int row);
    // Answers the next modal dialog of type D with `answer` once it shows.
    template <class D> void Answer(std::function<void(D &)> answer);
    testsupport::RecordingShell &Shell() { return **m_shell; }

    appserver::ScriptedMethods m_methods;
    std::unique_ptr<testsupport::TestServer> m_server;
    std::unique_ptr<testsupport::ShellGuard> m_shell;
    platform::Connection m_bagc;
    TSonucBilgisi m_bilgi;
    std::unique_ptr<Tbakiyesiparisler> m_form;
};

// The second line (MIKTAR 3, KALAN 3, BIRIMFIYAT 80, ELDEKI 2.5, KDV 0) is the one the send tests
// expect. The first line (IDNO 71, KDV 20) is the line the load focuses, and its tax drives the
// footer totals.
std::unique_ptr<platform::DataSet> TestBakiyeSiparisler::Lines()
{
    return platform::DecodeTable(
        R"({"columns":[{"name":"STOK_STOKNO","type":"Integer"},{"name":"SIRANO","type":"Integer"},)"
        R"({"name":"STOKHAR_NO","type":"Integer"},{"name":"IDNO","type":"Integer"},)"
        R"({"name":"MIKTAR","type":"Float"},{"name":"KALAN","type":"Float"},)"
        R"({"name":"BIRIMFIYAT","type":"Float"},{"name":"INDIRIMORANI1","type":"Float"},)"
        R"({"name":"TUTAR","type":"Float"},{"name":"INDIRIMTUTAR","type":"Float"},)"
        R"({"name":"BARKOD","type":"String"},{"name":"ACIKLAMA","type":"String"},)"
        R"({"name":"TESLIMEDILEN","type":"Float"},{"name":"ELDEKI","type":"Float"},)"
        R"({"name":"KDV","type":"Float"}],"rows":[)"
        R"([501,11,901,71,12,7,250,10,3000,300,"FRN-1","FREN BALATASI",5,40,20],)"
        R"([502,12,902,72,3,3,80,0,240,0,"FLT-2","YAG FILTRESI",0,2.5,0]]})");
}

void TestBakiyeSiparisler::initTestCase()
{
    // The server is built once on m_methods, so the replies scripted in each init reach it.
    m_server = std::make_unique<testsupport::TestServer>(m_methods);
}

void TestBakiyeSiparisler::init()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    m_shell = std::make_unique<testsupport::ShellGuard>();
    m_bagc = m_server->connection();
    // The customer number is checked later as FCARINO in the record that is sent, and type 2 is
    // the type under which the price command is visible.
    m_bilgi.SetCARINO(1021);
    m_bilgi.SetSirano(7);
    m_bilgi.SetMusteriTipi(2);
    // Lines builds a new table on every call, so each test starts with an unchanged list.
    m_methods.ReturnsTable("BakiyelerVer2", Lines());
    TSiparisDipAyrinti dip;
    dip.SetDurumu(QStringLiteral("Onaylandı"));
    // The footer record is serialized to JSON to become the scripted reply. Its status "Onaylandı"
    // is what the footer label is expected to show.
    m_methods.Returns("SiparisAytintisiDip",
                      QJsonDocument::fromJson(platform::marshal::Writer().Text(dip)).object());
    for (const char *m : {"BakiyeDuzenle", "BakiyeDegistir", "BakiyeFiyatDegistir"})
        m_methods.Returns(QLatin1String(m), 1);
    m_form = std::make_unique<Tbakiyesiparisler>(SayfaBaglami{nullptr, &m_bilgi, &m_bagc},
                                                 BakiyeYeri::Pencere);
    m_form->resize(1300, 700);
    m_form->show();
    m_form->BakiyeAlalim();
}

void TestBakiyeSiparisler::cleanup()
{
    m_form.reset();
    m_shell.reset();
}

void TestBakiyeSiparisler::Focus(int row)
{
    QTableView &table = Bul<platform::GridView>(*m_form, "cxGrid2")->Table();
    table.setCurrentIndex(table.model()->index(row, 1));
}

// The answer polls every 10 ms instead of using a single zero-delay shot, and it matches only
// dialogs of type D, so other modal windows such as the shell's question are passed over. At the
// first match the timer is stopped and scheduled for deletion before the answer runs, so the
// answer runs once.
template <class D> void TestBakiyeSiparisler::Answer(std::function<void(D &)> answer)
{
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [timer, answer] {
        if (auto *dialog = qobject_cast<D *>(QApplication::activeModalWidget())) {
            timer->deleteLater();
            timer->stop();
            answer(*dialog);
        }
    });
    timer->start(10);
}

void TestBakiyeSiparisler::sendsEachChangeWithTheLinesValues_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("method");
    // stokno|sepetsirano|siparissirano|Adet|Bakiye|barkod[|fiyat|ind], from the second line
    // (MIKTAR 3, KALAN 3) after the first was focused, so the focused line is what counts.
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("told");
    // The delete sends the line's ordered and open quantities, 3 and 3, and shows nothing after
    // the question, which is why the expected message is empty.
    QTest::newRow("delete: the ordered and open quantities") << "B1"
                                                             << "BakiyeDuzenle"
                                                             << "502|12|902|3|3|FLT-2"
                                                             << "";
    QTest::newRow("change: the new quantity twice") << "B2"
                                                    << "BakiyeDegistir"
                                                    << "502|12|902|9|9|FLT-2"
                                                    << "Bakiye Değiştirildi !";
    // The price change sends 0 as stokno and the dialog's price and discount, 95.5 and 12.5.
    QTest::newRow("price: item 0 and the ordered quantity twice") << "F1"
                                                                  << "BakiyeFiyatDegistir"
                                                                  << "0|12|902|3|3|FLT-2|95.5|12.5"
                                                                  << "Fiyat Değiştirildi !";
}

void TestBakiyeSiparisler::sendsEachChangeWithTheLinesValues()
{
    QFETCH(QString, command);
    QFETCH(QString, method);
    QFETCH(QString, sent);
    QFETCH(QString, told);
    Focus(0);
    // Focus moves away from the first line and then onto the second, so the values sent must come
    // from the line focused last.
    Focus(1);
    // This is counted after the focus moves, so the later check sees only the reload that the
    // command itself causes.
    const int loads = m_methods.CallCount("BakiyelerVer2");
    Shell().answers.push_back(platform::ResultYes);
    if (command == QLatin1String("B2")) {
        Answer<Tbakiyedegistir>([](Tbakiyedegistir &d) {
            QSpinBox *adet = Bul<QSpinBox>(d, "adet");
            QCOMPARE(adet->value(), 1); // starts at 1, not at the old balance
            // The old balance shows KALAN 3, and the on-hand field shows ELDEKI 2.5 with a Turkish
            // decimal comma.
            QCOMPARE(Bul<QLabel>(d, "eskibakiye")->text(), QStringLiteral("3"));
            QCOMPARE(Bul<QLabel>(d, "elimizde")->text(), QStringLiteral("2,5"));
            adet->setValue(9);
            d.accept();
        });
    } else if (command == QLatin1String("F1")) {
        // F1 is visible because init set customer type 2 for a window, matching the "window,
        // salesperson 2" row below.
        QVERIFY(Bul<QAction>(*m_form, "F1")->isVisible());
        Answer<Tfiyatdegistir>([](Tfiyatdegistir &d) {
            QDoubleSpinBox *fiyat = Bul<QDoubleSpinBox>(d, "_fiyat");
            // The dialog starts at the line's BIRIMFIYAT of 80. Then 95.5 less 12.5 % is 83.5625,
            // which is shown as 83,56.
            QCOMPARE(fiyat->value(), 80.0);
            fiyat->setValue(95.5);
            Bul<QDoubleSpinBox>(d, "_iskonto")->setValue(12.5);
            // The focused line carries no tax: the preview adds none.
            QCOMPARE(Bul<QLabel>(d, "LBLNET")->text(), QStringLiteral("83,56"));
            QCOMPARE(Bul<QLabel>(d, "LABELKDV")->text(), QStringLiteral("83,56"));
            d.accept();
        });
    }
    Bul<QAction>(*m_form, command)->trigger();
    const auto call = m_methods.LastCall(method);
    QVERIFY(call);
    // The named arguments of the recorded call are joined with "|" so that they can be compared
    // with the row's expected string.
    QStringList values{
        QString::number(call->Int("stokno")),        QString::number(call->Int("sepetsirano")),
        QString::number(call->Int("siparissirano")), QString::number(call->Double("Adet")),
        QString::number(call->Double("Bakiye")),     call->String("barkod")};
    if (method == QLatin1String("BakiyeFiyatDegistir"))
        values << QString::number(call->Double("fiyat")) << QString::number(call->Double("ind"));
    QCOMPARE(values.join(QLatin1Char('|')), sent);
    // Argument "k" carries the session record, and its FCARINO must be the customer that init set.
    const QJsonObject record = call->Object("k").toObject().value("fields").toObject();
    QCOMPARE(record.value("FCARINO").toInt(), 1021);
    QCOMPARE(m_methods.CallCount("BakiyelerVer2"), loads + 1); // reloaded after the change
    QCOMPARE(Shell().errors, QStringList{});
    if (told.isEmpty()) {
        QCOMPARE(Shell().messages.size(), 1); // only the question
    } else {
        QCOMPARE(Shell().messages.last().text, told);
        // The shell's standard flag is expected to be set only for the price command's message.
        QCOMPARE(Shell().messages.last().standard, command == QLatin1String("F1"));
    }
}

void TestBakiyeSiparisler::sendsNothingWhenTheUserDeclines_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("dialog"); // the question is answered Yes, the dialog cancelled
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("focused");
    // The delete question puts focus on No, while the change question puts focus on Yes.
    QTest::newRow("delete, No") << "B1" << false << "Sipariş Bakiyesini Silmek İstiyor musunuz ?"
                                << int(platform::DialogButton::No);
    QTest::newRow("change, No") << "B2" << false
                                << "Sipariş Bakiyesini Değiştirmek İstiyor musunuz ?"
                                << int(platform::DialogButton::Yes);
    QTest::newRow("change, Vazgeç")
        << "B2" << true << "Sipariş Bakiyesini Değiştirmek İstiyor musunuz ?"
        << int(platform::DialogButton::Yes);
}

void TestBakiyeSiparisler::sendsNothingWhenTheUserDeclines()
{
    QFETCH(QString, command);
    QFETCH(bool, dialog);
    QFETCH(QString, question);
    QFETCH(int, focused);
    Focus(0);
    const int loads = m_methods.CallCount("BakiyelerVer2");
    const auto changes = [this] {
        return m_methods.CallCount("BakiyeDuzenle") + m_methods.CallCount("BakiyeDegistir") +
               m_methods.CallCount("BakiyeFiyatDegistir");
    };
    const int changesBefore = changes();
    // For the cancelled-dialog row the question is answered Yes and the dialog is rejected;
    // otherwise the question itself is answered No.
    Shell().answers.push_back(dialog ? platform::ResultYes : platform::ResultNo);
    if (dialog)
        Answer<Tbakiyedegistir>([](Tbakiyedegistir &d) { d.reject(); });
    Bul<QAction>(*m_form, command)->trigger();
    // Only the question was shown, with neither a success message nor an error.
    QCOMPARE(Shell().messages.size(), 1);
    QCOMPARE(Shell().messages[0].text, question);
    QCOMPARE(int(Shell().messages[0].focused), focused);
    QCOMPARE(changes(), changesBefore);
    QCOMPARE(m_methods.CallCount("BakiyelerVer2"), loads);
}

void TestBakiyeSiparisler::asksForTheFooterOnEveryFocusMove()
{
    // The load focused the first line and asked for its order's footer.
    QCOMPARE(m_methods.LastCall("SiparisAytintisiDip")->Int("siranosu"), 71);
    QCOMPARE(Bul<QLabel>(*m_form, "_sipdurun")->text(), QStringLiteral("Onaylandı"));
    const int before = m_methods.CallCount("SiparisAytintisiDip");
    // The loop alternates rows 1, 0, 1, … ending on row 0 when i is 10. Each move asks for the
    // footer once, which gives 10 calls, and the last call is for row 0's order number, 71.
    for (int i = 1; i <= 10; ++i)
        Focus(i % 2);
    QCOMPARE(m_methods.CallCount("SiparisAytintisiDip"), before + 10);
    QCOMPARE(m_methods.LastCall("SiparisAytintisiDip")->Int("siranosu"), 71);
    // The footer request sends 0 as carino, not the session's 1021.
    QCOMPARE(m_methods.LastCall("SiparisAytintisiDip")->Int("carino"), 0);
    QCOMPARE(Bul<QLabel>(*m_form, "_sipdurun")->text(), QStringLiteral("Onaylandı"));
    // The list's totals: 3.240,00 less 300,00; each line's net at its own rate (20 % of
    // 2.700,00 and nothing of 240,00), not 18 % of the whole.
    QCOMPARE(Bul<QLabel>(*m_form, "nettutarl")->text(), QStringLiteral("2.940,00"));
    QCOMPARE(Bul<QLabel>(*m_form, "vergil")->text(), QStringLiteral("540,00"));
    // The total 3.480,00 is the net of 2.940,00 plus the tax of 540,00.
    QCOMPARE(Bul<QLabel>(*m_form, "geneltoplaml")->text(), QStringLiteral("3.480,00"));
}

void TestBakiyeSiparisler::showsTheColumnsOfTheCustomerTypeAndPlace_data()
{
    QTest::addColumn<BakiyeYeri>("yer");
    QTest::addColumn<int>("tip");
    QTest::addColumn<QString>("columns"); // ILKFIYAT ELDEKI ALINANSIPARIS VERILENSIPARIS DURUM F1
    QTest::newRow("tab, dealer") << BakiyeYeri::Sekme << 0 << "- - - - D -";
    QTest::newRow("tab, salesperson 1") << BakiyeYeri::Sekme << 1 << "- E A V D -";
    QTest::newRow("tab, salesperson 2") << BakiyeYeri::Sekme << 2 << "I E A V D F";
    QTest::newRow("tab, type 3") << BakiyeYeri::Sekme << 3 << "- - - - - -";
    QTest::newRow("window, salesperson 1") << BakiyeYeri::Pencere << 1 << "- E - - D -";
    QTest::newRow("window, salesperson 2") << BakiyeYeri::Pencere << 2 << "I E - - D F";
    QTest::newRow("window, type 3") << BakiyeYeri::Pencere << 3 << "- - - - - -";
    QTest::newRow("console, dealer") << BakiyeYeri::Konsol << 0 << "- E A V D -";
    QTest::newRow("console, type 3") << BakiyeYeri::Konsol << 3 << "- E A V D -";
    QTest::newRow("console, salesperson 2") << BakiyeYeri::Konsol << 2 << "I E A V D F";
}

void TestBakiyeSiparisler::showsTheColumnsOfTheCustomerTypeAndPlace()
{
    QFETCH(BakiyeYeri, yer);
    QFETCH(int, tip);
    QFETCH(QString, columns);
    // The type is changed before the local form is built, because init's form was built with type
    // 2.
    m_bilgi.SetMusteriTipi(tip);
    // The list is never loaded here, so the columns follow from the customer type and the place
    // alone.
    Tbakiyesiparisler form(SayfaBaglami{nullptr, &m_bilgi, &m_bagc}, yer);
    QStringList seen;
    const platform::GridView &grid = *Bul<platform::GridView>(form, "cxGrid2");
    // Each column's visibility becomes its letter or "-", followed by F1's visibility, and the
    // result is joined with spaces to match the row's string.
    for (const auto &[field, mark] : {std::pair{"ILKFIYAT", "I"},
                                      {"ELDEKI", "E"},
                                      {"ALINANSIPARIS", "A"},
                                      {"VERILENSIPARIS", "V"},
                                      {"DURUM", "D"}}) {
        // Shown and offered in the chooser go together.
        QCOMPARE(grid.IsColumnVisible(field), grid.IsColumnOffered(field));
        seen << (grid.IsColumnVisible(field) ? QLatin1String(mark) : QLatin1String("-"));
    }
    seen << (Bul<QAction>(form, "F1")->isVisible() ? QStringLiteral("F") : QStringLiteral("-"));
    QCOMPARE(seen.join(QLatin1Char(' ')), columns);
}

void TestBakiyeSiparisler::writesQuantitiesInTheShortestForm_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole") << 3.0 << "3";
    QTest::newRow("a fraction") << 2.5 << "2,5";
    // The quantity formatter writes no group separator, uses a decimal comma, and drops trailing
    // zeros, so 12345.25 becomes "12345,25".
    QTest::newRow("a thousand: no separator") << 1000.0 << "1000";
    QTest::newRow("thousands with a fraction") << 12345.25 << "12345,25";
}

void TestBakiyeSiparisler::writesQuantitiesInTheShortestForm()
{
    QFETCH(double, value);
    QFETCH(QString, shown);
    QCOMPARE(KisaSayi(value), shown);
}

void TestBakiyeSiparisler::previewsTheNewPrice_data()
{
    QTest::addColumn<double>("fiyat");
    QTest::addColumn<double>("iskonto");
    QTest::addColumn<double>("kdv"); // the line's own rate
    QTest::addColumn<QString>("net");
    QTest::addColumn<QString>("kdvli");
    QTest::newRow("10 % off, 18 %") << 100.0 << 10.0 << 18.0 << "90,00"
                                    << "106,20";
    QTest::newRow("10 % off, 20 %") << 100.0 << 10.0 << 20.0 << "90,00"
                                    << "108,00";
    QTest::newRow("no discount, no tax") << 100.0 << 0.0 << 0.0 << "100,00"
                                         << "100,00";
    QTest::newRow("a negative discount is ignored") << 100.0 << -5.0 << 20.0 << "100,00"
                                                    << "120,00";
    QTest::newRow("small amounts keep two integer digits") << 5.0 << 0.0 << 18.0 << "05,00"
                                                           << "05,90";
}

void TestBakiyeSiparisler::previewsTheNewPrice()
{
    QFETCH(double, fiyat);
    QFETCH(double, iskonto);
    QFETCH(double, kdv);
    QFETCH(QString, net);
    QFETCH(QString, kdvli);
    // The net is the price less the discount percent, and then the line's tax percent is added.
    // For example, 100 at 10 % off is 90, and 18 % on 90 gives 106,20; a negative discount leaves
    // 100.
    const FiyatOnizlemesi o = FiyatOnizle(fiyat, iskonto, kdv);
    // The format keeps at least two integer digits, so 5 is written "05,00" and 5.90 is written
    // "05,90".
    QCOMPARE(platform::FormatFloat("#,###,##00.00", o.net), net);
    QCOMPARE(platform::FormatFloat("#,###,##00.00", o.kdvDahil), kdvli);
    if (iskonto >= 0) { // what the dialog shows as the user types
        // The same figures are checked again through the dialog's labels, which update as the spin
        // boxes are set.
        Tfiyatdegistir dialog(nullptr, kdv, 0, 0);
        Bul<QDoubleSpinBox>(dialog, "_fiyat")->setValue(fiyat);
        Bul<QDoubleSpinBox>(dialog, "_iskonto")->setValue(iskonto);
        QCOMPARE(Bul<QLabel>(dialog, "LBLNET")->text(), net);
        QCOMPARE(Bul<QLabel>(dialog, "LABELKDV")->text(), kdvli);
    }
}

void TestBakiyeSiparisler::appendsTheSellersNoteOnlyWhenThereIsOne_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("detail"); // the order detail window appends; the list never does
    QTest::addColumn<QString>("bizim");
    // A note made only of spaces counts as no note, so only our message is shown.
    QTest::newRow("blank note") << "   " << true << "Hazırlanıyor";
    QTest::newRow("note, detail window")
        << " Fiyat sabit " << true
        << "Hazırlanıyor\n----------------------\nSatıcı Notu:\n Fiyat sabit ";
    QTest::newRow("note, back-order list") << "Fiyat sabit" << false << "Hazırlanıyor";
}

void TestBakiyeSiparisler::appendsTheSellersNoteOnlyWhenThereIsOne()
{
    QFETCH(QString, note);
    QFETCH(bool, detail);
    QFETCH(QString, bizim);
    TSiparisDipAyrinti dip;
    dip.SetBizimMesaj(QStringLiteral("Hazırlanıyor"));
    dip.SetSaticiNotu(note);
    SiparisDipPaneli panel;
    // The second argument decides whether the seller's note may be appended at all.
    panel.DipYaz(dip, detail);
    QCOMPARE(Bul<QPlainTextEdit>(panel, "_bizim")->toPlainText(), bizim);
}

QTEST_MAIN(TestBakiyeSiparisler)
#include "test_bakiyesiparisler.moc"
