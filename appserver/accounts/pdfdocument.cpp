/*
 * Lays out a paged A4 PDF in memory. The constructor chains a QByteArray, a QBuffer writing into
 * it, a QPdfWriter on the buffer and a QPainter on the writer, then draws the first page's footer.
 * Heading, Field, Paragraph, Space and Table draw downward from a cursor m_y in device pixels.
 * Before a block would pass m_bottom, the line kept clear above the footer, they call Need or
 * StartPage to break to a new page. Finish ends the painter and returns the bytes, so all drawing
 * must happen before it.
 */
#include "pdfdocument.h"

#include "common/core/error.h"

#include <QBuffer>
#include <QDateTime>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <numeric>

namespace appserver::accounts {
namespace {

// Every pixel size here follows from this value. At 150 dpi one millimetre is about 5.9 pixels.
constexpr int kDpi = 150;
// Half of this pad goes on each side of a cell's text, and all of it is added to a row's height.
constexpr int kPad = 8; // around a table cell's text, in device pixels

QFont Font(double points, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

// Each object is built on the one before it: buffer on bytes, writer on buffer, painter on writer.
// The first page's footer is drawn before the constructor returns.
PdfDocument::PdfDocument(const QString &title, Orientation orientation) : m_title(title)
{
    // Fonts need the GUI application; without one QPainter would abort the process.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw platform::Error(
            QStringLiteral("PDF belgesi hazırlanamadı: sunucu grafik kipinde çalışmıyor."));
    m_bytes = std::make_unique<QByteArray>();
    m_buffer = std::make_unique<QBuffer>(m_bytes.get());
    m_buffer->open(QIODevice::WriteOnly);
    m_writer = std::make_unique<QPdfWriter>(m_buffer.get());
    m_writer->setResolution(kDpi);
    m_writer->setTitle(title);
    m_writer->setCreator(QStringLiteral("Dorvena B2B"));
    m_writer->setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4),
        orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_writer.get()))
        throw platform::Error(QStringLiteral("PDF belgesi hazırlanamadı."));
    // This is the width inside the 12 mm margins. In portrait that is 186 mm, about 1098 pixels at
    // 150 dpi. Every block uses it as the full line width.
    const QRect page = m_writer->pageLayout().paintRectPixels(kDpi);
    m_width = page.width();
    StartPage();
}

PdfDocument::~PdfDocument()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

// The writer already starts with one page, so only calls after the first ask it for a new page.
// Two footer-font line heights are kept clear at the bottom: a rule sits half a line below
// m_bottom, and the title (left) and page number (right) go on the line after it.
void PdfDocument::StartPage()
{
    if (m_page > 0)
        m_writer->newPage();
    ++m_page;
    const QRect page = m_writer->pageLayout().paintRectPixels(kDpi);
    m_painter->setFont(Font(7));
    const int footer = QFontMetrics(m_painter->font(), m_writer.get()).height();
    m_bottom = page.height() - footer * 2;
    m_painter->setPen(Qt::darkGray);
    m_painter->drawLine(0, m_bottom + footer / 2, m_width, m_bottom + footer / 2);
    m_painter->drawText(QRect(0, m_bottom + footer, m_width, footer),
                        Qt::AlignLeft | Qt::AlignVCenter, m_title);
    m_painter->drawText(QRect(0, m_bottom + footer, m_width, footer),
                        Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Sayfa %1").arg(m_page));
    m_painter->setPen(Qt::black);
    m_y = 0;
}

// A block taller than a whole page still overflows after the break, because only one new page is
// started.
void PdfDocument::Need(int height)
{
    if (m_y + height > m_bottom)
        StartPage();
}

void PdfDocument::Heading(const QString &text)
{
    m_painter->setFont(Font(15, true));
    // Measuring against a 10000-pixel-tall box lets the wrapped text report its full height
    // without clipping.
    const QRect box = m_painter->boundingRect(QRect(0, 0, m_width, 10000), Qt::TextWordWrap, text);
    Need(box.height());
    m_painter->drawText(QRect(0, m_y, m_width, box.height()), Qt::TextWordWrap, text);
    // After a heading, a gap of a third of its height is left.
    m_y += box.height() + box.height() / 3;
}

void PdfDocument::Field(const QString &label, const QString &value)
{
    m_painter->setFont(Font(10, true));
    const QFontMetrics metrics(m_painter->font(), m_writer.get());
    // The bold label takes the left quarter of the line, and the value starts right after it.
    const int labelWidth = m_width / 4;
    Need(metrics.height());
    m_painter->drawText(QRect(0, m_y, labelWidth, metrics.height()),
                        Qt::AlignLeft | Qt::AlignVCenter, label);
    m_painter->setFont(Font(10));
    m_painter->drawText(QRect(labelWidth, m_y, m_width - labelWidth, metrics.height()),
                        Qt::AlignLeft | Qt::AlignVCenter, value);
    m_y += metrics.height() + metrics.height() / 4;
}

void PdfDocument::Paragraph(const QString &text)
{
    m_painter->setFont(Font(10));
    const QRect box = m_painter->boundingRect(QRect(0, 0, m_width, 10000), Qt::TextWordWrap, text);
    Need(box.height());
    m_painter->drawText(QRect(0, m_y, m_width, box.height()), Qt::TextWordWrap, text);
    m_y += box.height();
}

// This moves down one 10-point line without checking the page end. The next block's Need handles
// any overflow.
void PdfDocument::Space()
{
    m_painter->setFont(Font(10));
    m_y += QFontMetrics(m_painter->font(), m_writer.get()).height();
}

// The row does no page check of its own, so callers must have made room. Each column's width is
// its share of the total weight; the last column takes what remains, so rounding leaves no gap.
// For example, weights 2, 3, 3 on 1000 pixels give 250, 375 and 375. Missing cells are drawn
// blank, cells beyond the columns are ignored, and text too wide for its cell is cut off with an
// ellipsis.
void PdfDocument::Row(const std::vector<Column> &columns, const QStringList &cells, bool bold,
                      bool shaded)
{
    m_painter->setFont(Font(8, bold));
    const QFontMetrics metrics(m_painter->font(), m_writer.get());
    const int height = metrics.height() + kPad;
    const int weights = std::accumulate(columns.begin(), columns.end(), 0,
                                        [](int sum, const Column &c) { return sum + c.weight; });
    if (shaded)
        m_painter->fillRect(QRect(0, m_y, m_width, height), QColor(235, 238, 245));
    int x = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        const int width =
            i + 1 == columns.size() ? m_width - x : m_width * columns[i].weight / weights;
        const QRect cell(x + kPad / 2, m_y, width - kPad, height);
        const QString text = int(i) < cells.size() ? cells.at(int(i)) : QString();
        m_painter->drawText(cell,
                            (columns[i].right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                            metrics.elidedText(text, Qt::ElideRight, cell.width()));
        x += width;
    }
    m_y += height;
}

void PdfDocument::Table(const std::vector<Column> &columns, const std::vector<QStringList> &rows,
                        const QStringList &totals)
{
    QStringList header;
    for (const Column &c : columns)
        header << c.caption;
    m_painter->setFont(Font(8, true));
    const int height = QFontMetrics(m_painter->font(), m_writer.get()).height() + kPad;
    // Room is asked for the header plus one row, so the header is never left alone at the bottom
    // of a page.
    Need(height * 2);
    Row(columns, header, true, true);
    bool shaded = false;
    for (const QStringList &row : rows) {
        // On a page break, the header is repeated on the new page and shading restarts with an
        // unshaded row.
        if (m_y + height > m_bottom) {
            StartPage();
            Row(columns, header, true, true);
            shaded = false;
        }
        Row(columns, row, false, shaded);
        shaded = !shaded;
    }
    // When there is a totals row, it is drawn bold below a rule across the full width.
    if (!totals.isEmpty()) {
        Need(height);
        m_painter->drawLine(0, m_y, m_width, m_y);
        Row(columns, totals, true, false);
    }
    m_y += height / 2;
}

// Further calls skip ending the painter and return the same bytes again.
QByteArray PdfDocument::Finish()
{
    if (!m_finished) {
        m_painter->end();
        m_buffer->close();
        m_finished = true;
    }
    return *m_bytes;
}

} // namespace appserver::accounts
