#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TSonucBilgisi;
struct SayfaBaglami;

namespace platform {
class Connection;
}

// "Mail Gönder": a free-text message to the wholesaler, sent in the background together with
// the computer's registered customer data. The dialog stays open after a send, with its texts,
// and cannot be closed while one runs.
class Tmailform : public QDialog
{
    Q_OBJECT

public:
    // Keeps its own clone of the connection and its own copy of the session record of
    // `baglam`.
    explicit Tmailform(const SayfaBaglami &baglam);
    ~Tmailform() override;

    // The main window's "Mail Gönder": shows the dialog modally and frees it.
    static void Ac(const SayfaBaglami &baglam);

public slots:
    // Refused while a mail is being sent (Esc, the window's close box, "Kapat").
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The memo's lines: its text by line breaks, without the empty line after a last break.
    QStringList Satirlar() const;
    void Button2Click();
    void Button1Click();

    std::unique_ptr<platform::Connection> con;
    std::unique_ptr<TSonucBilgisi> Bilgim;

    QLineEdit *baslik;    // the subject
    QPlainTextEdit *konu; // the body
    QPushButton *Button2; // "Gönder"
    QPushButton *Button1; // "Kapat"
};

// Lines as comma text: joined by commas; a line with a space, a comma, a double quote or a
// control character in double quotes with its inner double quotes doubled; any other line,
// an empty one too, as it is.
QString VirgulluMetin(const QStringList &satirlar);
