/*
 * Gathers the client's identity, its folders, desktop helpers, the Turkish message box, connection
 * opening with retries and small dataset checks. MesajGoster is the one route to a message. From a
 * worker thread it calls itself again on the application's thread and blocks until the answer
 * comes back. On that thread it builds a request for the shell, which reaches TurkceMesajKutusu
 * once MesajKutusunuKur has installed it. BaglantiAc shows the common connection message through
 * MesajGoster when its retries run out, and BilgisayarIdAl puts a deployment override ahead of
 * BilgisayarIdAlFrom.
 */
#include "utils.h"

#include "platform/connection.h"
#include "common/core/dataset.h"
#include "common/core/error.h"
#include "platform/deployment.h"
#include "platform/osinfo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QThread>
#include <QUrl>
#include <chrono>
#include <thread>

namespace {
// With the 500 ms pause after every failed attempt, including the last, a connection that never
// opens costs at least 11 × 500 ms = 5.5 s before BaglantiAc gives up, plus the time each failed
// Open takes.
constexpr int kOpenAttempts = 11;
constexpr auto kRetryPause = std::chrono::milliseconds(500);
// Names longer than a Windows name may be do not fit the record's field: none then.
QString UpTo15(const QString &name)
{
    // A name of exactly 15 characters is kept; 16 or more gives an empty string rather than a
    // cut-down name, so callers see it as unknown.
    return name.size() <= 15 ? name : QString();
}

} // namespace

Tiptut &Tip()
{
    // Built once, on the first call, and kept until the program exits; every caller gets the same
    // object.
    static Tiptut instance;
    return instance;
}

QString BilgisayarAdiAl()
{
    return UpTo15(platform::os::ComputerName());
}

QString KullaniciAdiAl()
{
    return UpTo15(platform::os::UserName());
}

QString IcIpAl()
{
    const QString address = platform::os::FirstIPv4OfHostName();
    // An empty lookup falls back to the loopback address, so callers get an address string even
    // without a network.
    return address.isEmpty() ? QStringLiteral("127.0.0.1") : address;
}

QString MacAdresiAl()
{
    return platform::os::FirstAdapterAddress();
}

QString DiskSeriNoAl()
{
    // Upper-casing makes the identifier independent of the letter case the system reports; a
    // failed lookup is not caught here but in BilgisayarIdAlFrom.
    return platform::os::FirstDiskSerial().toUpper();
}

QString BilgisayarIdAlFrom(const std::function<QString()> &diskSerial,
                           const std::function<QString()> &macAddress, const QStringList &aliases,
                           const QString &aliasId)
{
    QString id;
    try {
        // Only platform::Error counts as a missing source; any other exception leaves the
        // function.
        id = diskSerial().trimmed();
    } catch (const platform::Error &) {
        id.clear();
    }
    if (id.isEmpty()) {
        try {
            id = macAddress().trimmed();
        } catch (const platform::Error &) {
            id.clear();
        }
    }
    // Blanks are removed after the source is chosen: a serial of only spaces trims to empty and
    // falls back to the adapter, while inner blanks go here, e.g. "WD 12 X" becomes "WD12X".
    id.remove(QLatin1Char(' '));
    // The alias list is matched against the blank-free form, and an empty identifier is returned
    // as it is, never replaced.
    if (!id.isEmpty() && aliases.contains(id))
        id = aliasId;
    return id;
}

QString BilgisayarIdAl()
{
    const platform::Deployment &d = platform::Deployment::Current();
    // A non-empty override wins outright: no disk or adapter is read and no alias mapping applies.
    if (!d.machineIdOverride.isEmpty())
        return d.machineIdOverride;
    return BilgisayarIdAlFrom(DiskSeriNoAl, MacAdresiAl, d.machineAliases, d.machineAliasId);
}

QString VeriKlasoru()
{
    const QString base = platform::os::RoamingDataFolder();
    const QString path = (base.isEmpty() ? QString() : base) + QStringLiteral("/velkor");
    QDir().mkpath(path);
    return path;
}

QString BelgelerKlasoru()
{
    return platform::os::DocumentsFolder();
}

void BelgeyiAc(const QString &dosya)
{
    // Only when the desktop cannot open the file does the information box (kind 2) appear, with
    // the path in native separators.
    if (platform::CurrentShell().OpenUrl(QUrl::fromLocalFile(dosya)))
        return;
    MesajGoster(QStringLiteral("Belge açılamadı. Dosya kaydedildi: ") +
                    QDir::toNativeSeparators(dosya),
                2, {platform::DialogButton::Ok}, platform::DialogButton::Ok);
}

namespace {

// An enumerator not listed here gets an empty label.
QString TurkishLabel(platform::DialogButton b)
{
    using platform::DialogButton;
    switch (b) {
    case DialogButton::Yes:
        return QStringLiteral("Evet");
    case DialogButton::No:
        return QStringLiteral("Hayır");
    case DialogButton::Cancel:
        return QStringLiteral("Vazgeç");
    case DialogButton::Ok:
        return QStringLiteral("Tamam");
    case DialogButton::Abort:
        return QStringLiteral("İptal");
    case DialogButton::Retry:
        return QStringLiteral("Tekrar");
    case DialogButton::Ignore:
        return QStringLiteral("Atla");
    case DialogButton::YesToAll:
        return QStringLiteral("Tümüne Evet");
    case DialogButton::NoToAll:
        return QStringLiteral("Tümüne Hayır");
    case DialogButton::Help:
        return QStringLiteral("Yardım");
    case DialogButton::All:
        return QStringLiteral("Tümü");
    case DialogButton::Close:
        return QStringLiteral("Kapat");
    }
    return QString();
}

// The role decides where Qt places each button in the platform's button order; any button not
// listed gets ActionRole.
QMessageBox::ButtonRole RoleOf(platform::DialogButton b)
{
    using platform::DialogButton;
    switch (b) {
    case DialogButton::Yes:
    case DialogButton::Ok:
    case DialogButton::YesToAll:
    case DialogButton::All:
        return QMessageBox::AcceptRole;
    case DialogButton::No:
    case DialogButton::NoToAll:
        return QMessageBox::NoRole;
    case DialogButton::Cancel:
    case DialogButton::Abort:
    case DialogButton::Close:
        return QMessageBox::RejectRole;
    case DialogButton::Help:
        return QMessageBox::HelpRole;
    default:
        return QMessageBox::ActionRole;
    }
}

} // namespace

int TurkceMesajKutusu(const platform::MessageRequest &request)
{
    // Parented to the active window so that it shows over it; with no active window the box has no
    // parent.
    QMessageBox box(QApplication::activeWindow());
    switch (request.kind) {
    case 0:
        box.setWindowTitle(QStringLiteral("Uyarı"));
        box.setIcon(QMessageBox::Warning);
        break;
    case 1:
        box.setWindowTitle(QStringLiteral("Hata"));
        box.setIcon(QMessageBox::Critical);
        break;
    case 2:
        box.setWindowTitle(QStringLiteral("Bilgi"));
        box.setIcon(QMessageBox::Information);
        break;
    case 3:
        box.setWindowTitle(QStringLiteral("Soru"));
        box.setIcon(QMessageBox::Question);
        break;
    default:
        box.setWindowTitle(QApplication::applicationDisplayName());
        break;
    }
    // Sound plays only for the four known kinds; e.g. kind -1 takes the application's display name
    // as its caption and plays nothing.
    if (request.kind >= 0 && request.kind <= 3)
        platform::CurrentShell().PlaySound(request.kind);
    // Buttons are added after the box's font is set, so each one gets the enlarged font on its own
    // in the loop below.
    QFont font = box.font();
    font.setPointSize(15);
    box.setFont(font);
    box.setText(request.text);
    // Pairs each Qt button with the dialog button it stands for, so the clicked widget can be
    // turned back into a result.
    std::vector<std::pair<QAbstractButton *, platform::DialogButton>> buttons;
    QPushButton *focused = nullptr;
    for (platform::DialogButton b : request.buttons) {
        QPushButton *button = box.addButton(TurkishLabel(b), RoleOf(b));
        button->setFont(font);
        buttons.emplace_back(button, b);
        if (b == request.focused)
            focused = button;
    }
    // When the requested button is not among the buttons, Qt's own default choice stands.
    if (focused) {
        box.setDefaultButton(focused);
        focused->setFocus();
    }
    box.exec();
    for (const auto &[button, b] : buttons)
        if (button == box.clickedButton())
            return platform::ResultOf(b);
    return platform::ResultCancel; // closed without a button
}

void MesajKutusunuKur()
{
    platform::DesktopShell::SetMessageBox(&TurkceMesajKutusu);
}

int MesajGoster(const QString &text, int kind, const QList<platform::DialogButton> &buttons,
                platform::DialogButton focused)
{
    // Background work may need to tell the user something: the box belongs to the main thread,
    // and the worker waits for the answer.
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application object the box is shown on the current thread.
    if (app && QThread::currentThread() != app->thread()) {
        int answer = 0;
        // The blocking queued call runs the lambda on the application's thread and holds this
        // worker until it returns, so capturing the locals by reference stays valid; on the
        // application thread itself this branch is not taken.
        QMetaObject::invokeMethod(
            app, [&] { answer = MesajGoster(text, kind, buttons, focused); },
            Qt::BlockingQueuedConnection);
        return answer;
    }
    platform::MessageRequest request;
    request.text = text;
    request.kind = kind;
    request.buttons = buttons;
    request.focused = focused;
    return platform::CurrentShell().ShowMessage(request);
}

bool BaglantiAc(platform::Connection &connection, int mode)
{
    // Closing first means every attempt starts from a shut connection, even if it was left open
    // earlier.
    connection.Close();
    for (int attempt = 1; attempt <= kOpenAttempts; ++attempt) {
        try {
            connection.Open();
            return true;
        } catch (const platform::Error &) {
            connection.Close();
            std::this_thread::sleep_for(kRetryPause);
        }
    }
    // Any mode other than 1 returns false without a message.
    if (mode == 1)
        MesajGoster(kBaglantiKurulamiyor, 1, {platform::DialogButton::Ok},
                    platform::DialogButton::Ok);
    return false;
}

void SayiBicimle(platform::DataSet &dataset)
{
    for (int i = 0; i < dataset.FieldCount(); ++i) {
        platform::Field &field = dataset.Fields(i);
        // Only floating-point fields get the pattern; e.g. 1234567.5 shows as 1,234,567.50.
        if (field.IsFloatField())
            field.SetDisplayFormat(QStringLiteral("#,###,##0.00"));
    }
}

bool KayitVarmi(const platform::DataSet *dataset)
{
    // A null pointer counts as no records, so callers may pass a dataset that is not set.
    return dataset && dataset->Active() && dataset->RecordCount() > 0;
}

bool SeciliVarmi(platform::DataSet *dataset)
{
    if (!KayitVarmi(dataset))
        return false;
    const platform::Field &sec = dataset->FieldByName(QStringLiteral("SEC"));
    // The scan moves the dataset's cursor and leaves it there; the field reference reads the
    // current row at each step.
    for (dataset->First(); !dataset->Eof(); dataset->Next())
        if (sec.AsInteger() == 1)
            return true;
    return false;
}
