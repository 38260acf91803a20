#pragma once

#include <QColor>
#include <QList>
#include <QTabBar>
#include <QTabWidget>

namespace platform {

// A tab bar that wraps its tabs into as many rows as the width needs, where QTabBar would put
// them in one row behind scroll arrows. It keeps QTabBar's model (texts, icons, visibility, the
// current index and its signals) and its keyboard handling; layout, painting and hit-testing are
// its own. Each tab is at least MinimumTabSize and wide enough for its picture and whole text.
class WrappingTabBar : public QTabBar
{
    Q_OBJECT

public:
    struct Colours
    {
        QColor tab;
        QColor selected;
        QColor hover;
        QColor text;
        QColor accent; // the line under the selected tab
    };

    explicit WrappingTabBar(QWidget *parent = nullptr);

    void SetMinimumTabSize(QSize size);
    const Colours &Renk() const { return m_colours; }

    // Where tab `index` is drawn in this bar; empty for a hidden or unknown tab.
    QRect WrappedTabRect(int index) const;
    int RowCount() const;
    int TabAtPoint(const QPoint &pos) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Layout
    {
        QList<QRect> rects; // one per tab, empty when hidden
        int rows = 0;
        int height = 0;
    };

    Layout Arrange(int width) const;
    int AvailableWidth() const;
    int RowStep(int direction) const;

    QSize m_minimum{120, 45};
    Colours m_colours;
    int m_hover = -1;
    static constexpr int kGap = 2;
    static constexpr int kPadding = 8;
};

// A QTabWidget whose tabs wrap (above). Ctrl+Tab and Ctrl+Shift+Tab move between the visible
// tabs from anywhere in the window, also when a grid inside a page has the focus.
class WrappingTabWidget : public QTabWidget
{
    Q_OBJECT

public:
    explicit WrappingTabWidget(QWidget *parent = nullptr);
    WrappingTabBar *Bar() const { return m_bar; }

private:
    void Step(int direction);

    WrappingTabBar *m_bar;
};

} // namespace platform
