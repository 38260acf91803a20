#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TSiparisDipAyrinti;
struct SiparisToplamlari;

// The lower panel under an order's lines (the order detail window and the back-order list):
// the order's status, delivery and cargo, both parties' messages, the totals, and the buttons
// "Kapat" and "Excel Kaydet".
class SiparisDipPaneli : public QWidget
{
    Q_OBJECT

public:
    explicit SiparisDipPaneli(QWidget *parent = nullptr);

    // The footer data of an order; with `saticiNotu` a non-blank seller's note is appended to
    // the receiver's note under a separator line.
    void DipYaz(const TSiparisDipAyrinti &asagi, bool saticiNotu);
    void ToplamYaz(const SiparisToplamlari &toplam);
    // "Kapat" is left out where the panel is part of a tab, not of a window.
    void KapatGoster(bool goster);

signals:
    void Kapat();       // "Kapat"
    void ExcelKaydet(); // "Excel Kaydet"

private:
    QLabel *_sipdurun;
    QLabel *_teslimcinsi;
    QLabel *_kargocinsi;
    QLabel *_kargo;
    QLabel *_veren;
    QPlainTextEdit *_sizin;
    QPlainTextEdit *_bizim;
    QLabel *aratoplaml;
    QLabel *indiriml;
    QLabel *nettutarl;
    QLabel *vergil;
    QLabel *geneltoplaml;
    QPushButton *Button1; // "Kapat"
    QPushButton *Button2; // "Excel Kaydet"
};
