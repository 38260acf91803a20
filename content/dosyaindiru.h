#pragma once

#include <QDialog>
#include <memory>

#include "session/common/utils.h"

class QLabel;
class QProgressBar;

namespace platform {
class HttpCancel;
}

// Downloads the new version's installer, starts it silently and ends the program.
class Tdosyaindir : public QDialog
{
    Q_OBJECT

public:
    // The notice names the server's version and this program's own.
    Tdosyaindir(QWidget *owner, int serverVersion);
    ~Tdosyaindir() override;

    static constexpr int kOwnVersion = kProgramSurumu;
    static QString InstallerUrl();  // the download host's "/exe/VelkorSetup.exe"
    static QString InstallerPath(); // "VelkorSetup.exe" in the local application-data folder
    // "Bilgi: %50,00  İndirilen: 1,50/3,00 Mb" under the current locale.
    static QString ProgressText(qint64 received, qint64 total);

    // Whether the download has been started; it starts once, the first time the dialog shows.
    bool Basladi() const { return basladi; }

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();
    void ShowProgress(qint64 received, qint64 total);
    // `failure` is null when an answer arrived, whatever its status.
    void Finished(const QString &failure, const QByteArray &body);

    QString m_url;
    std::shared_ptr<platform::HttpCancel> m_download; // set while the download runs
    bool basladi = false;

    QLabel *sLabel1;
    QLabel *bilgi;
    QProgressBar *ProgressBar1;
};

// Shows the self-update dialog modally for the server's version.
void GuncellemeIndir(QWidget *owner, int serverVersion);
