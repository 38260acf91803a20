/*
 * Checks the simple HTML document: how markup parses into a node tree and when it counts as valid,
 * the nesting limit, behaviour on every prefix and on hostile input, what is drawn after a parse
 * fault, per-tag styling of the canvas, colour parsing, picture sizing with its callback, link
 * collection, re-measuring after changes, and pauses. Dump flattens a tree so each parse row
 * compares one string. Surface gives a fixed-dpi white image, and Render draws markup onto one so
 * two documents can be compared pixel by pixel. StyleOf flattens a canvas's font, colours and
 * flags for the styling rows.
 */
#include "platform/html/simplehtml.h"
#include "platform/html/simplelinks.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QTest>

namespace {

// A node as one compact string: TAG{NAME=value,...}"own text"[children].
QString Dump(const TSimpleHTMLNode &node)
{
    // Text nodes have an empty tag name, so they appear only as quoted text: "a<B>b</B>c" dumps as
    // HTML["a",B"b","c"].
    QString out = node.TagName();
    if (!node.Attributes().isEmpty()) {
        QStringList attributes;
        // The expected rows list attributes in source order (COLOR, SIZE, FACE), not
        // alphabetically.
        for (const auto &[name, value] : node.Attributes())
            attributes << name + u'=' + value;
        out += u'{' + attributes.join(u',') + u'}';
    }
    if (!node.Text().isEmpty())
        out += u'"' + node.Text() + u'"';
    if (node.HasChildren()) {
        QStringList children;
        for (int i = 0; i < node.ChildCount(); ++i)
            children << Dump(*node.GetChildren(i));
        out += u'[' + children.join(u',') + u']';
    }
    return out;
}

// A 96 dpi surface, as the ticker's pictures are.
QImage Surface(QSize size = QSize(1, 1))
{
    // 3780 dots per metre × 0.0254 m per inch gives about 96 dpi. The white fill gives Render a
    // known background.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    return image;
}

// The styling rows start from this font, which is why their default reads pt=10 face=Arial.
QFont BaseFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    return font;
}

// The painter is attached to the canvas before Draw, and the whole image is the drawing rectangle.
QImage Render(const QString &markup)
{
    QImage image = Surface(QSize(300, 30));
    TSimpleHTML document(markup);
    QPainter painter(&image);
    html::Canvas canvas(&image, BaseFont(), Qt::black);
    canvas.painter = &painter;
    document.Draw(canvas, image.rect());
    return image;
}

// The canvas after a node's own styling, as one compact string.
QString StyleOf(const html::Canvas &c)
{
    // bg reads "none" while the brush colour is invalid, that is, while no background colour has
    // been set.
    return QStringLiteral("pt=%1 face=%2 b=%3 i=%4 u=%5 s=%6 color=%7 bg=%8 rtl=%9 sup=%10 sub=%11")
        .arg(c.PointSize())
        .arg(c.font.family())
        .arg(int(c.font.bold()))
        .arg(int(c.font.italic()))
        .arg(int(c.font.underline()))
        .arg(int(c.font.strikeOut()))
        .arg(c.textColor.name())
        .arg(c.brushColor.isValid() ? c.brushColor.name() : QStringLiteral("none"))
        .arg(int(c.rightToLeft))
        .arg(int(c.superscript))
        .arg(int(c.subscript));
}

} // namespace

class TestSimpleHtml : public QObject
{
    Q_OBJECT

private slots:
    void parsesIntoTheTree_data();
    void parsesIntoTheTree();
    void stopsAtTheNestingLimitKeepingWhatCameBefore();
    void everyPrefixOfADocumentParsesAndDraws();
    void rendersOnlyWhatWasParsedBeforeAFault_data();
    void rendersOnlyWhatWasParsedBeforeAFault();
    void stylesTheCanvasForItsSubtree_data();
    void stylesTheCanvasForItsSubtree();
    void readsColours_data();
    void readsColours();
    void measuresPicturesAndAsksForEachSourceOnce();
    void collectsLinksWhereTheyAreDrawn();
    void measuresAgainAfterAChange();
    void pausesOnlyThroughItsOwner();
    void survivesHostileMarkup_data();
    void survivesHostileMarkup();
};

// The rows lay down the rules. Decimal references are decoded, even beyond the BMP; hexadecimal
// ones, code 0 and codes beyond Unicode stay as written. Named references are case-sensitive, and
// unknown ones stay in text but are dropped from attribute values. Tag and attribute names are
// upper-cased, and a repeated attribute keeps its last value. Empty or valueless attributes are
// not stored. On a fault, parsing stops, IsValid is false, and only what came before is kept.
void TestSimpleHtml::parsesIntoTheTree_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<bool>("valid");
    // The literals hold non-ASCII characters, so they are decoded as UTF-8.
    const auto row = [](const char *name, const char *markup, const char *tree, bool valid) {
        QTest::newRow(name) << QString::fromUtf8(markup) << QString::fromUtf8(tree) << valid;
    };
    row("plain text is the root's own", "Hoş geldiniz", "HTML\"Hoş geldiniz\"", true);
    row("decimal reference", "&#65;BC", "HTML\"ABC\"", true);
    row("decimal reference beyond the BMP", "&#128512;", "HTML\"😀\"", true);
    row("hexadecimal reference kept", "&#x41;", "HTML\"&#x41;\"", true);
    row("code zero kept", "&#0;", "HTML\"&#0;\"", true);
    row("code beyond Unicode kept", "&#99999999;", "HTML\"&#99999999;\"", true);
    row("named characters", "&lt;&amp;&gt;&euro;&bull;&nbsp;&divide;", "HTML\"<&>€•\u00a0÷\"",
        true);
    row("unknown name kept in text", "a&foo;b", "HTML\"a&foo;b\"", true);
    row("names are case-sensitive", "&AMP;&Dagger;", "HTML\"&AMP;‡\"", true);
    row("ampersand without a name", "a & b &;", "HTML\"a & b &;\"", true);
    // An element with only text keeps it as its own text. Once it has a child element, its text is
    // split into text nodes around that child.
    row("text and elements side by side", "a<B>b</B>c", "HTML[\"a\",B\"b\",\"c\"]", true);
    row("element's text around a child", "<B>a<I>b</I>c</B>", "HTML[B[\"a\",I\"b\",\"c\"]]", true);
    row("tag names in any case", "<b>x</B>", "HTML[B\"x\"]", true);
    row("self-closing element", "<BR/>x", "HTML[BR,\"x\"]", true);
    // An unquoted value runs on into the '/', so this BR is not self-closing and takes "x" up to
    // its closing tag.
    row("an unquoted value takes the slash", "<BR CLEAR=all/>x</BR>", "HTML[BR{CLEAR=all/}\"x\"]",
        true);
    row("attributes quoted or not", "<FONT color='red' SIZE=+2 face=\"Arial Black\">x</FONT>",
        "HTML[FONT{COLOR=red,SIZE=+2,FACE=Arial Black}\"x\"]", true);
    row("white space around the equals sign", "<B\tX = \"1\"\r\n>x</B>", "HTML[B{X=1}\"x\"]", true);
    row("a repeated name keeps the last value", "<B X=1 x=2 />", "HTML[B{X=2}]", true);
    row("references decoded in a value", "<A HREF=\"a?b=1&amp;c=&#50;\">l</A>",
        "HTML[A{HREF=a?b=1&c=2}\"l\"]", true);
    row("unknown name dropped from a value", "<A HREF=\"x&foo;y&#x41;z\">l</A>",
        "HTML[A{HREF=xyz}\"l\"]", true);
    row("an empty HREF is not stored", "<A HREF=\"\">l</A>", "HTML[A\"l\"]", true);
    row("an attribute without a value is not stored", "<A HREF>l</A>", "HTML[A\"l\"]", true);
    row("comment", "a<!-- <B> -->b", "HTML[\"a\",\"b\"]", true);
    // An unclosed element keeps its node but loses its text. An element closed by the wrong tag
    // keeps its text, but nothing after that tag is parsed.
    row("unclosed B keeps nothing of its text", "<B>text", "HTML[B]", false);
    row("B closed by I keeps its text and stops", "<B>bold</I>after", "HTML[B\"bold\"]", false);
    row("closing tag with nothing open", "a</B>b", "HTML\"a\"", false);
    row("closing the root", "a</HTML>", "HTML\"a\"", false);
    row("comment without its end", "a<!-- x", "HTML[\"a\"]", false);
    row("quoted value without its end", "x<A HREF=\"http://a>y", "HTML[\"x\"]", false);
    row("unquoted value to the end", "<A HREF=x", "HTML", false);
    row("less-than sign opening no tag", "1 < 2", "HTML[\"1 \"]", false);
    row("slash not followed by greater-than", "<BR / >", "HTML", false);
    row("attribute without a name", "<B =1>x</B>", "HTML", false);
    row("tag without its end", "ok<B", "HTML[\"ok\"]", false);
    row("closing tag with a blank", "<B>x</B >", "HTML[B\"x\"]", false);
}

void TestSimpleHtml::parsesIntoTheTree()
{
    QFETCH(QString, markup);
    QFETCH(QString, tree);
    QFETCH(bool, valid);
    const TSimpleHTML document(markup);
    QCOMPARE(Dump(document), tree);
    QCOMPARE(document.IsValid(), valid);
}

// kMaxDepth nested B elements parse as valid, and one more level makes the document invalid. The
// walk down the first children counts kMaxDepth nodes that have children, so the tree is cut at
// the limit and keeps the levels above it.
void TestSimpleHtml::stopsAtTheNestingLimitKeepingWhatCameBefore()
{
    const int depth = TSimpleHTML::kMaxDepth;
    const QString inside =
        QStringLiteral("<B>").repeated(depth) + u'x' + QStringLiteral("</B>").repeated(depth);
    QVERIFY(TSimpleHTML(inside).IsValid());
    const TSimpleHTML deeper(QStringLiteral("<I>") + inside + QStringLiteral("</I>"));
    QVERIFY(!deeper.IsValid());
    int levels = 0;
    for (const TSimpleHTMLNode *n = &deeper; n->HasChildren(); n = n->GetChildren(0))
        ++levels;
    QCOMPARE(levels, depth);
}

// Every cut of the document, from empty to whole, must measure to a non-negative size, draw, and
// yield at most one link, since the whole text holds a single A. Only the complete text has to be
// valid.
void TestSimpleHtml::everyPrefixOfADocumentParsesAndDraws()
{
    const QString whole = QStringLiteral(
        "<B><FONT COLOR=\"#FFD700\" SIZE=+2>Dorvena</FONT></B> &bull; <!-- not shown --> "
        "<SUP>1</SUP><SUB>2</SUB> <IMG SRC='logo' WIDTH=16 HEIGHT=8 /> "
        "<A HREF=\"http://127.0.0.1:8080/\"><U>Web</U></A>");
    for (qsizetype length = 0; length <= whole.size(); ++length) {
        const QString prefix = whole.left(length);
        TSimpleHTML document(prefix);
        QImage image = Surface(QSize(200, 20));
        QPainter painter(&image);
        html::Canvas canvas(&image, BaseFont(), Qt::black);
        canvas.painter = &painter;
        const QSize size = document.Extend(canvas);
        QVERIFY2(size.width() >= 0 && size.height() >= 0, qPrintable(prefix));
        document.Draw(canvas, image.rect());
        TSimpleLinks links;
        QVERIFY(document.CollectLinks(canvas, image.rect(), links) <= 1);
        if (length == whole.size())
            QVERIFY(document.IsValid());
    }
}

// Each faulty document must draw exactly like a valid one that holds only what was parsed before
// the fault.
void TestSimpleHtml::rendersOnlyWhatWasParsedBeforeAFault_data()
{
    QTest::addColumn<QString>("faulty");
    QTest::addColumn<QString>("sameAs");
    QTest::newRow("B closed by I shows the text bold, nothing after")
        << QStringLiteral("<B>bold</I>after") << QStringLiteral("<B>bold</B>");
    QTest::newRow("unclosed B shows nothing of its text") << QStringLiteral("<B>text") << QString();
    QTest::newRow("a bad tag after text keeps the text")
        << QStringLiteral("before <B =1>x</B>") << QStringLiteral("before ");
}

void TestSimpleHtml::rendersOnlyWhatWasParsedBeforeAFault()
{
    QFETCH(QString, faulty);
    QFETCH(QString, sameAs);
    // The first check shows that bold draws differently from plain, so equal renders really mean
    // equal styling.
    QVERIFY(Render(QStringLiteral("<B>bold</B>")) != Render(QStringLiteral("bold")));
    QVERIFY(Render(faulty) == Render(sameAs));
}

// Builds the expected style by replacing each given key=value in the default string. For "pt=7",
// indexOf(" pt=") is -1, so at becomes 0 and the first field is replaced. '_' stands for a space
// inside a face name. Per the rows, SIZE=+n adds, -n subtracts and a plain number sets the size. A
// size that is not a number is ignored, and the size never falls below 1. DIR=rtl works on any
// tag, and tags without styling only group their content.
void TestSimpleHtml::stylesTheCanvasForItsSubtree_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("style");
    const auto row = [](const char *name, const char *markup, const char *changed) {
        QString style = QStringLiteral("pt=10 face=Arial b=0 i=0 u=0 s=0 color=#000000 "
                                       "bg=none rtl=0 sup=0 sub=0");
        for (const QString &part : QString::fromUtf8(changed).split(u' ', Qt::SkipEmptyParts)) {
            const QString key = part.section(u'=', 0, 0) + u'=';
            const qsizetype at = style.indexOf(u' ' + key) + 1;
            const qsizetype end = style.indexOf(u' ', at + key.size());
            style.replace(at, (end < 0 ? style.size() : end) - at, part);
        }
        QTest::newRow(name) << QString::fromUtf8(markup) << style.replace(u'_', u' ');
    };
    row("size added", "<FONT SIZE=+2>", "pt=12");
    row("size taken away", "<FONT SIZE=-3>", "pt=7");
    row("size set", "<FONT SIZE=14>", "pt=14");
    row("size not a number", "<FONT SIZE=big>", "");
    row("size step not a number", "<FONT SIZE=+x>", "");
    row("size kept above nothing", "<FONT SIZE=-40>", "pt=1");
    row("face", "<FONT FACE=\"Liberation Serif\">", "face=Liberation_Serif");
    row("colours", "<FONT COLOR=#0f0 BGCOLOR=navy>", "color=#00ff00 bg=#000080");
    row("bad colour leaves it", "<FONT COLOR=#GG0000>", "");
    row("bold", "<B>", "b=1");
    row("strong", "<STRONG>", "b=1");
    row("italic", "<I>", "i=1");
    row("underline", "<U>", "u=1");
    row("strike-out", "<S>", "s=1");
    row("strike", "<STRIKE>", "s=1");
    row("superscript", "<SUP>", "pt=7 sup=1");
    row("subscript", "<SUB>", "pt=7 sub=1");
    row("small rounds", "<SMALL>", "pt=8");
    row("big rounds", "<BIG>", "pt=13");
    row("right-to-left on any tag", "<SPAN DIR=rtl>", "rtl=1");
    row("other tags only group", "<P ALIGN=center>", "");
}

// The trailing x gives the element content. It stays child 0 even though its tag is never closed.
// TCanvasRecall restores the canvas when its scope ends, which the last check shows.
void TestSimpleHtml::stylesTheCanvasForItsSubtree()
{
    QFETCH(QString, markup);
    QFETCH(QString, style);
    const TSimpleHTML document(markup + QStringLiteral("x"));
    QImage surface = Surface();
    html::Canvas canvas(&surface, BaseFont(), Qt::black);
    {
        html::TCanvasRecall recall(canvas);
        document.GetChildren(0)->ApplyStyle(canvas);
        QCOMPARE(StyleOf(canvas), style);
    }
    // The style reaches only the node's own subtree.
    QCOMPARE(StyleOf(canvas), QStringLiteral("pt=10 face=Arial b=0 i=0 u=0 s=0 "
                                             "color=#000000 bg=none rtl=0 sup=0 sub=0"));
}

// Accepted forms are #RRGGBB in any case, #RGB with each digit doubled, and colour names in any
// case, including extra names. Anything else leaves the colour as it was, here #123456.
void TestSimpleHtml::readsColours_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("colour");
    const QString unchanged = QStringLiteral("#123456");
    QTest::newRow("six digits") << QStringLiteral("#FF8000") << QStringLiteral("#ff8000");
    QTest::newRow("six digits lower case") << QStringLiteral("#ff8000") << "#ff8000";
    QTest::newRow("three digits doubled") << QStringLiteral("#F80") << QStringLiteral("#ff8800");
    QTest::newRow("basic name") << QStringLiteral("Red") << QStringLiteral("#ff0000");
    QTest::newRow("name in any case") << QStringLiteral("nAVY") << QStringLiteral("#000080");
    QTest::newRow("extra name") << QStringLiteral("MoneyGreen") << QStringLiteral("#c0dcc0");
    QTest::newRow("bad digit") << QStringLiteral("#FG0000") << unchanged;
    QTest::newRow("five digits") << QStringLiteral("#FF000") << unchanged;
    QTest::newRow("digits without #") << QStringLiteral("FF0000") << unchanged;
    QTest::newRow("with the platform's prefix") << QStringLiteral("clRed") << unchanged;
    QTest::newRow("unknown name") << QStringLiteral("Blurple") << unchanged;
    QTest::newRow("empty") << QString() << unchanged;
}

void TestSimpleHtml::readsColours()
{
    QFETCH(QString, value);
    QFETCH(QString, colour);
    QColor c(0x12, 0x34, 0x56);
    // The return value is ignored here; the row only checks whether c changed.
    html::ParseColor(value, c);
    QCOMPARE(c.name(), colour);
    // A system colour follows the application's palette.
    QColor face;
    // A system colour name returns true and takes the application palette's Button colour.
    QVERIFY(html::ParseColor(QStringLiteral("BtnFace"), face));
    QCOMPARE(face, QGuiApplication::palette().color(QPalette::Button));
}

// Source p answers 30×12 and q gets no image. HSPACE counts on both sides and VSPACE above and
// below: 30 + 2·2 = 34 and 12 + 2·3 = 18. q uses WIDTH and HEIGHT, 20 + 2·1 = 22 by 10. A WIDTH
// that is not a number gives width 0 but keeps the picture's height of 12. The document adds the
// widths and takes the tallest height. Across Extend and Draw, each source is asked for once.
void TestSimpleHtml::measuresPicturesAndAsksForEachSourceOnce()
{
    TSimpleHTML document(QStringLiteral("<IMG SRC=p /><IMG SRC=p HSPACE=2 VSPACE=3 />"
                                        "<IMG SRC=q WIDTH=20 HEIGHT=10 HSPACE=1 />"
                                        "<IMG SRC=p WIDTH=wide />"));
    QStringList asked;
    document.OnGetImage = [&](TSimpleHTML &, const QString &uri, QImage &image) {
        asked << uri;
        if (uri == QLatin1String("p"))
            image = QImage(30, 12, QImage::Format_RGB32);
    };
    QImage surface = Surface(QSize(200, 40));
    QPainter painter(&surface);
    html::Canvas canvas(&surface, BaseFont(), Qt::black);
    canvas.painter = &painter;
    const auto sizeOf = [&](int child) { return document.GetChildren(child)->Extend(canvas); };
    QCOMPARE(sizeOf(0), QSize(30, 12));
    QCOMPARE(sizeOf(1), QSize(34, 18));
    QCOMPARE(sizeOf(2), QSize(22, 10));
    QCOMPARE(sizeOf(3), QSize(0, 12));
    QCOMPARE(document.Extend(canvas), QSize(30 + 34 + 22 + 0, 18));
    document.Draw(canvas, surface.rect());
    QCOMPARE(asked, QStringList({"p", "q"}));
}

// Only three links are collected: the empty HREF stores none, the B inside the second A still
// belongs to that link, and the SUP link sits at the top. The link rectangles come from the
// children laid out left to right from x = 10. The A without a link still takes its width, and a
// point in " two " hits no link. No painter is attached, so measuring and collecting here work
// without one.
void TestSimpleHtml::collectsLinksWhereTheyAreDrawn()
{
    TSimpleHTML document(QStringLiteral("<A HREF=\"http://a/\">one</A> two "
                                        "<A HREF='mailto:x@y'><B>three</B></A><A HREF=\"\">none</A>"
                                        "<SUP><A HREF=up>up</A></SUP>"));
    QImage surface = Surface(QSize(600, 40));
    html::Canvas canvas(&surface, BaseFont(), Qt::black);
    const QRect rect(10, 0, 580, 40);
    TSimpleLinks links;
    QCOMPARE(document.CollectLinks(canvas, rect, links), 3);
    const auto width = [&](int child) {
        return document.GetChildren(child)->Extend(canvas).width();
    };
    const int height = document.GetChildren(0)->Extend(canvas).height();
    QCOMPARE(links.GetLinks(0), QStringLiteral("http://a/"));
    QCOMPARE(links.GetBounds(0), QRect(10, (40 - height) / 2, width(0), height));
    QCOMPARE(links.GetLinks(1), QStringLiteral("mailto:x@y"));
    QCOMPARE(links.GetBounds(1).left(), 10 + width(0) + width(1));
    QCOMPARE(links.GetBounds(1).width(), width(2));
    QCOMPARE(links.GetLinks(2), QStringLiteral("up"));
    QCOMPARE(links.GetBounds(2).top(), 0); // superscript sits at the top
    QCOMPARE(links.GetBounds(2).left(), 10 + width(0) + width(1) + width(2) + width(3));
    QCOMPARE(links.IndexOfLinkAt(12, 20), 0);
    QCOMPARE(links.IndexOfLinkAt(10 + width(0) + 2, 20), -1);
    QCOMPARE(links.IndexOfLinkAt(links.GetBounds(1).center().x(), 20), 1);
    links.Clear();
    QCOMPARE(links.Count(), 0);
}

// Extend reflects a text change and a point size change, so sizes are measured again. Once the B
// has a child picture 7 pixels wide, the width is 7 and the B's own text no longer counts.
void TestSimpleHtml::measuresAgainAfterAChange()
{
    TSimpleHTML document(QStringLiteral("<I><B>ab</B></I>"));
    QImage surface = Surface();
    html::Canvas canvas(&surface, BaseFont(), Qt::black);
    const QSize before = document.Extend(canvas);
    TSimpleHTMLNode *bold = document.GetChildren(0)->GetChildren(0);
    bold->SetText(QStringLiteral("abab"));
    const QSize longer = document.Extend(canvas);
    QVERIFY(longer.width() > before.width());
    canvas.SetPointSize(20);
    QVERIFY(document.Extend(canvas).height() > longer.height());
    canvas.SetPointSize(10);
    bold->AddChild(QStringLiteral("IMG"))
        ->SetAttribute(QStringLiteral("WIDTH"), QStringLiteral("7"));
    QCOMPARE(document.Extend(canvas).width(), 7); // its own text now gives way to its children
}

// Both the DUR with content and the self-closing one report 500 ms each, but only once OnPause is
// set; the first Draw runs without a handler.
void TestSimpleHtml::pausesOnlyThroughItsOwner()
{
    TSimpleHTML document(QStringLiteral("a<DUR>b</DUR><DUR/>c"));
    QImage surface = Surface(QSize(100, 20));
    QPainter painter(&surface);
    html::Canvas canvas(&surface, BaseFont(), Qt::black);
    canvas.painter = &painter;
    document.Draw(canvas, surface.rect()); // without a handler nothing waits
    QList<int> pauses;
    document.OnPause = [&pauses](int ms) { pauses << ms; };
    document.Draw(canvas, surface.rect());
    QCOMPARE(pauses, QList<int>({500, 500}));
}

// The rows cover huge or repeated font sizes, huge picture sizes, a picture path that names a
// device, NUL and lone surrogates, thousands of pictures, a flood of '<', and nesting far past
// kMaxDepth.
void TestSimpleHtml::survivesHostileMarkup_data()
{
    QTest::addColumn<QString>("markup");
    QTest::newRow("huge font") << QStringLiteral("<FONT SIZE=2000000000>x</FONT>");
    QTest::newRow("many size steps") << QStringLiteral("<FONT SIZE=+99999>").repeated(50) + u'x' +
                                            QStringLiteral("</FONT>").repeated(50);
    QTest::newRow("huge picture") << QStringLiteral("<IMG WIDTH=2147483647 HEIGHT=99999999 "
                                                    "HSPACE=2147483647 SRC=/dev/zero />");
    QTest::newRow("picture from a device") << QStringLiteral("<IMG SRC=/dev/zero />");
    QTest::newRow("nul and lone surrogates") << QString::fromUtf16(u"a\0b\xD800<B>\xDC00</B>", 11);
    QTest::newRow("many pictures")
        << QStringLiteral("<IMG WIDTH=4096 HEIGHT=4096 SRC=x />").repeated(2000);
    QTest::newRow("a flood of less-than signs") << QStringLiteral("<").repeated(5000);
    QTest::newRow("deep nesting") << QStringLiteral("<B>").repeated(100000);
}

// Each row must measure within 1 << 22 = 4194304 pixels wide and 10000 pixels high, and must get
// through Draw and CollectLinks.
void TestSimpleHtml::survivesHostileMarkup()
{
    QFETCH(QString, markup);
    TSimpleHTML document(markup);
    QImage surface = Surface(QSize(100, 20));
    QPainter painter(&surface);
    html::Canvas canvas(&surface, BaseFont(), Qt::black);
    canvas.painter = &painter;
    const QSize size = document.Extend(canvas);
    QVERIFY(size.width() >= 0 && size.width() <= (1 << 22));
    QVERIFY(size.height() >= 0 && size.height() <= 10000);
    document.Draw(canvas, surface.rect());
    TSimpleLinks links;
    document.CollectLinks(canvas, surface.rect(), links);
}

QTEST_MAIN(TestSimpleHtml)
#include "test_simplehtml.moc"
