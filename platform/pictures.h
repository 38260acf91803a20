#pragma once

#include <QIcon>
#include <QPixmap>

// The program's small pictures, drawn in code: stock-status pictures, yes/no marks, the
// has-picture mark, tab pictures and the logo.
namespace platform::pictures {

// Status 0 "Yok", 1 "Var", 2 "Telefon Açınız", 3 "Yolda", 4 "Özel Sipariş", 5 "Tedarik Sürecinde";
// a null pixmap for any other value.
QPixmap Status(int status, int size = 16);
QPixmap YesNo(bool yes, int size = 16);
QPixmap HasPicture(int size = 16);
// The picture of the main window's tab `index` (0 stock list ... 8 card payment), each saying
// what its tab holds.
QIcon Tab(int index);
// The picture of the customer picker's counter `index`: 0 every customer, 1 filled baskets,
// then the order states 2 received ... 7 shipped.
QIcon Counter(int index);
QIcon Menu(); // the general menu's button
QPixmap Logo(QSize size);
// The header banner shown until the wholesaler's own arrives.
QPixmap HeaderBanner(QSize size);
QIcon Search(); // a magnifier
QIcon Clear();  // a cross

} // namespace platform::pictures
