/*
 * Keeps the one installed Shell, through which messages, sounds, links, save dialogs and process
 * exit go, and implements DesktopShell, the Qt desktop version. CurrentShell returns the installed
 * shell, a DesktopShell until InstallShell swaps in another and hands back the old one.
 * ShowMessage builds a QMessageBox from a MessageRequest and maps the clicked button back to a
 * DialogResult, and a hook set by SetMessageBox can take over requests that are not standard.
 * OpenWebLink lets only http, https and mailto targets through to the current shell.
 */
#include "shell.h"

#include "osinfo.h"
#include "sounds.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <mutex>

namespace platform {
namespace {

std::unique_ptr<Shell> &Installed()
{
    // The shell is created on first use, so CurrentShell never finds it empty before any
    // InstallShell.
    static std::unique_ptr<Shell> shell = std::make_unique<DesktopShell>();
    return shell;
}

DesktopShell::MessageBoxFunction &MessageBoxHook()
{
    // The hook is shared by every DesktopShell and stays null until SetMessageBox sets it.
    static DesktopShell::MessageBoxFunction hook = nullptr;
    return hook;
}

QMessageBox::StandardButton ToStandard(DialogButton b)
{
    switch (b) {
    case DialogButton::Yes:
        return QMessageBox::Yes;
    case DialogButton::No:
        return QMessageBox::No;
    case DialogButton::Ok:
        return QMessageBox::Ok;
    case DialogButton::Cancel:
        return QMessageBox::Cancel;
    case DialogButton::Abort:
        return QMessageBox::Abort;
    case DialogButton::Retry:
        return QMessageBox::Retry;
    case DialogButton::Ignore:
        return QMessageBox::Ignore;
    case DialogButton::All:
        return QMessageBox::YesToAll;
    case DialogButton::NoToAll:
        return QMessageBox::NoToAll;
    case DialogButton::YesToAll:
        return QMessageBox::YesToAll;
    case DialogButton::Help:
        return QMessageBox::Help;
    case DialogButton::Close:
        return QMessageBox::Close;
    }
    // This is reached only for a value outside the enumeration, which falls back to Ok.
    return QMessageBox::Ok;
}

} // namespace

DialogResult ResultOf(DialogButton button)
{
    switch (button) {
    case DialogButton::Yes:
        return ResultYes;
    case DialogButton::No:
        return ResultNo;
    case DialogButton::Ok:
        return ResultOk;
    case DialogButton::Cancel:
        return ResultCancel;
    case DialogButton::Abort:
        return ResultAbort;
    case DialogButton::Retry:
        return ResultRetry;
    case DialogButton::Ignore:
        return ResultIgnore;
    case DialogButton::All:
        return ResultAll;
    case DialogButton::NoToAll:
        return ResultNoToAll;
    case DialogButton::YesToAll:
        return ResultYesToAll;
    case DialogButton::Help:
        return ResultHelp;
    case DialogButton::Close:
        return ResultClose;
    }
    // A value outside the enumeration gives ResultNone.
    return ResultNone;
}

bool IsWebLink(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // Web links need a host, so "http:foo" is refused; mailto needs a path, the address, so a bare
    // "mailto:" is refused.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return scheme == QLatin1String("mailto") && !url.path().isEmpty();
}

bool OpenWebLink(const QString &target)
{
    // StrictMode leaves malformed text invalid instead of repairing it, so IsWebLink refuses it.
    const QUrl url(target.trimmed(), QUrl::StrictMode);
    return IsWebLink(url) && CurrentShell().OpenUrl(url);
}

Shell &CurrentShell()
{
    return *Installed();
}

std::unique_ptr<Shell> InstallShell(std::unique_ptr<Shell> shell)
{
    // The shell must not be null, because CurrentShell dereferences it; Q_ASSERT checks this only
    // in debug builds.
    Q_ASSERT(shell);
    // The caller owns the returned shell. References obtained from CurrentShell earlier still
    // point to it and stay valid only while the caller keeps it.
    std::unique_ptr<Shell> previous = std::move(Installed());
    Installed() = std::move(shell);
    return previous;
}

void DesktopShell::SetMessageBox(MessageBoxFunction function)
{
    MessageBoxHook() = function;
}

int DesktopShell::ShowMessage(const MessageRequest &request)
{
    // Standard requests always use QMessageBox; only the others go to a hook, when one is set.
    if (MessageBoxHook() && !request.standard)
        return MessageBoxHook()(request);
    QMessageBox box(QApplication::activeWindow());
    box.setText(request.text);
    // Without a hook, a non-standard request gets neither title nor icon, only its text and
    // buttons.
    if (request.standard) {
        box.setWindowTitle(request.caption);
        switch (request.kind) {
        case int(MessageKind::Warning):
            box.setIcon(QMessageBox::Warning);
            break;
        case int(MessageKind::Error):
            box.setIcon(QMessageBox::Critical);
            break;
        case int(MessageKind::Information):
            box.setIcon(QMessageBox::Information);
            break;
        case int(MessageKind::Question):
            box.setIcon(QMessageBox::Question);
            break;
        default:
            break;
        }
    }
    QPushButton *focus = nullptr;
    QList<std::pair<QAbstractButton *, DialogButton>> map;
    for (DialogButton b : request.buttons) {
        // The map records which added button stands for which DialogButton, so the click can be
        // translated back.
        QAbstractButton *button = box.addButton(ToStandard(b));
        map.append({button, b});
        if (b == request.focused)
            focus = qobject_cast<QPushButton *>(button);
    }
    if (focus)
        box.setDefaultButton(focus);
    box.exec();
    for (const auto &[button, b] : map)
        if (button == box.clickedButton())
            return ResultOf(b);
    // Closing the box without a listed button gives ResultCancel.
    return ResultCancel;
}

void DesktopShell::ShowError(const QString &text)
{
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), text);
}

void DesktopShell::Terminate(int exitCode)
{
    os::EndProcessNow(exitCode);
}

bool DesktopShell::OpenUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

// These are defined here, where SoundPlayer from sounds.h is complete, which destroying m_sounds
// requires.
DesktopShell::DesktopShell() = default;
DesktopShell::~DesktopShell() = default;

void DesktopShell::PlaySound(int kind)
{
    // Only kinds from 0 up to MessageKind::Question play; any other value is silently ignored.
    if (kind < 0 || kind > int(MessageKind::Question))
        return;
    // The player is created at the first sound and belongs to this shell.
    if (!m_sounds)
        m_sounds = std::make_unique<SoundPlayer>();
    // If the sound cannot be played, the system beep is used instead.
    if (!m_sounds->Play(SoundEvents(MessageKind(kind))))
        QApplication::beep();
}

} // namespace platform

namespace platform {

QString DesktopShell::SaveFileName(const QString &filter)
{
    QFileDialog dialog(QApplication::activeWindow(), QString(), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets the filter's own, so the file written is the one
    // the user sees ("Excel (*.xlsx)" gives "xlsx").
    static const QRegularExpression suffix(QStringLiteral("\\*\\.([A-Za-z0-9]+)\\)"));
    // The extension must be followed directly by ")", so "Text (*.txt *.csv)" gives "csv"; a
    // filter with no match sets no default suffix.
    if (const QRegularExpressionMatch m = suffix.match(filter); m.hasMatch())
        dialog.setDefaultSuffix(m.captured(1));
    // Cancelling, or accepting with no file chosen, gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace platform
