/*
 * Parses a small HTML subset into a tree of TSimpleHTMLNode under a TSimpleHTML root, then
 * measures, draws and collects links over that tree as one line of boxes side by side. The Parser
 * runs once, from the TSimpleHTML constructor, and m_valid records whether it reached the end
 * without a fault. Extend, Draw and CollectLinksIn each apply a node's style inside a
 * TCanvasRecall, so the style reaches only that node's subtree. Children advance from the left, or
 * from the right when right-to-left. Each node caches its measured size. Any change to text,
 * attributes or children clears that cache on the node and its ancestors. Pictures come through
 * the document, which caches them by source.
 */
#include "simplehtml.h"

#include "platform/html/simplelinks.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {

using html::Canvas;

// No drawing is wider or higher than this: the sums of many large pieces stay far from overflow.
constexpr int kMaxExtent = 1 << 22;
// A picture box larger than this is not asked of the painter.
constexpr int kMaxPictureSide = 4096;

struct NamedCharacter
{
    const char *name;
    char32_t code;
};

// The HTML 4 characters the markup may name (names are case-sensitive).
constexpr NamedCharacter kNamedCharacters[] = {
    {"nbsp", 160},   {"copy", 169},    {"reg", 174},     {"trade", 8482},  {"sup1", 185},
    {"sup2", 178},   {"sup3", 179},    {"quot", 34},     {"amp", 38},      {"lt", 60},
    {"gt", 62},      {"ndash", 8211},  {"mdash", 8212},  {"lsquo", 8216},  {"rsquo", 8217},
    {"ldquo", 8220}, {"rdquo", 8221},  {"bull", 8226},   {"dagger", 8224}, {"Dagger", 8225},
    {"prime", 8242}, {"Prime", 8243},  {"lsaquo", 8249}, {"rsaquo", 8250}, {"tilde", 732},
    {"circ", 710},   {"spades", 9824}, {"clubs", 9827},  {"hearts", 9829}, {"diams", 9830},
    {"loz", 9674},   {"larr", 8592},   {"rarr", 8594},   {"uarr", 8593},   {"darr", 8595},
    {"harr", 8596},  {"not", 172},     {"frac14", 188},  {"frac12", 189},  {"frac34", 190},
    {"plusmn", 177}, {"laquo", 171},   {"raquo", 187},   {"deg", 176},     {"ordf", 170},
    {"ordm", 186},   {"iexcl", 161},   {"iquest", 191},  {"euro", 8364},   {"cent", 162},
    {"pound", 163},  {"yen", 165},     {"curren", 164},  {"sect", 167},    {"para", 182},
    {"macr", 175},   {"middot", 183},  {"micro", 181},   {"times", 215},   {"divide", 247},
};
// Guards the table's entry count, so adding or removing a name must also update this number.
static_assert(std::size(kNamedCharacters) == 60);

// Letters and digits of any script; any other character ends a tag, attribute or entity name.
bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber();
}

// The only characters skipped between a tag name, its attributes and '='.
bool IsSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Adds in 64 bits and caps the result at kMaxExtent, so summing many child widths cannot overflow
// int. Example: 4,000,000 + 1,000,000 gives 4,194,304.
int AddClamped(int a, int b)
{
    return int(std::min<qint64>(qint64(a) + b, kMaxExtent));
}

// A numeric attribute: a non-number counts as 0, and the value is kept within sane bounds.
int Number(const TSimpleHTMLNode &node, const QString &name)
{
    bool ok = false;
    const int value = node.GetAttributes(name).toInt(&ok);
    // Example: WIDTH="5000" gives 4096, while "-3", "abc" and an absent attribute all give 0.
    return ok ? std::clamp(value, 0, kMaxPictureSide) : 0;
}

// Rounded integer multiply-then-divide, as the size rules are written.
int Scaled(int value, int numerator, int denominator)
{
    // Adds half the denominator before dividing, which rounds to nearest. Example: 10 points at
    // 70/100 gives (700 + 50) / 100 = 7, and 9 points gives (630 + 50) / 100 = 6.
    return int((qint64(value) * numerator + denominator / 2) / denominator);
}

// None means no well-formed reference starts here, so the '&' is literal. Known fills both
// character and length. Unknown is well formed but not recognised, and fills only length.
enum class Entity { None, Known, Unknown };

// At text[pos] == '&': whether "&name;" follows, and what it stands for. `length` is the length
// of the whole reference when one follows.
Entity ReadEntity(const QString &text, qsizetype pos, QString &character, qsizetype &length)
{
    // The form read is an optional '#', then one or more name characters, then a ';' that must
    // follow them.
    qsizetype end = pos + 1;
    if (end < text.size() && text.at(end) == u'#')
        ++end;
    const qsizetype nameStart = end;
    while (end < text.size() && IsNameChar(text.at(end)))
        ++end;
    // "&;", "&#;" and a missing ';' are all None; character and length are then left unset.
    if (end == nameStart || end >= text.size() || text.at(end) != u';')
        return Entity::None;
    // Example: "&amp;" at pos 0 stops end at 4, which gives length 5 and name "amp".
    length = end + 1 - pos;
    const QString name = text.mid(pos + 1, end - pos - 1);
    if (name.startsWith(u'#')) {
        // Decimal only, a real character: a code of more than seven digits is none.
        const QString digits = name.mid(1);
        // Only decimal digits pass. A form such as "&#x41;" still passes the name scan, because x
        // and digits are letters or digits, but fails here and is Unknown.
        bool ok = digits.size() <= 7 && std::all_of(digits.begin(), digits.end(),
                                                    [](QChar c) { return c >= u'0' && c <= u'9'; });
        const uint code = ok ? digits.toUInt(&ok) : 0;
        // Code 0, codes past the Unicode range and surrogate halves are all Unknown rather than
        // None, so the whole reference is consumed.
        if (!ok || code == 0 || code > 0x10FFFF || QChar::isSurrogate(code))
            return Entity::Unknown;
        const char32_t c = code;
        character = QString::fromUcs4(&c, 1);
        return Entity::Known;
    }
    // Exact, case-sensitive match, so "Dagger" and "dagger" name different characters.
    for (const NamedCharacter &n : kNamedCharacters)
        if (name == QLatin1String(n.name)) {
            character = QString::fromUcs4(&n.code, 1);
            return Entity::Known;
        }
    return Entity::Unknown;
}

// Decodes the references of an attribute value; names that are not known are dropped.
QString DecodeValue(const QString &raw)
{
    // Unlike text content, where an unknown reference keeps its '&' and the rest stays literal,
    // here the whole Unknown reference is removed. Example: "a&foo;b" becomes "ab".
    QString out;
    out.reserve(raw.size());
    for (qsizetype pos = 0; pos < raw.size();) {
        QString character;
        qsizetype length = 0;
        switch (raw.at(pos) == u'&' ? ReadEntity(raw, pos, character, length) : Entity::None) {
        case Entity::Known:
            out += character;
            pos += length;
            break;
        case Entity::Unknown:
            pos += length;
            break;
        case Entity::None:
            out += raw.at(pos++);
            break;
        }
    }
    return out;
}

// One pass over the text, building the tree under the document; stops at the first fault.
class Parser
{
public:
    // m_text is held by reference, so the text must outlive the parser. It does, because the
    // constructor builds and runs the parser in one expression.
    Parser(const QString &text, TSimpleHTML &document)
        : m_text(text), m_document(document), m_current(&document)
    {
    }

    // Characters outside tags gather in m_pending until markup or the end flushes them. Any fault
    // returns false at once, and the nodes added so far stay in the tree. An element left open
    // also fails. Trailing text becomes the document's own text only when the document has no
    // child at all.
    bool Run()
    {
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (c == u'&') {
                Reference();
            } else if (c != u'<') {
                m_pending += c;
                ++m_pos;
            } else if (!Markup()) {
                return false;
            }
        }
        if (m_current != &m_document)
            return false;
        Flush(!m_document.HasChildren());
        return true;
    }

private:
    void Reference()
    {
        QString character;
        qsizetype length = 0;
        // An Unknown or malformed reference keeps only the '&' here; the characters after it are
        // then read as ordinary text.
        if (ReadEntity(m_text, m_pos, character, length) == Entity::Known) {
            m_pending += character;
            m_pos += length;
        } else {
            m_pending += u'&';
            ++m_pos;
        }
    }

    // The text gathered since the last tag: the node's own text when it has no children and its
    // closing tag follows, a text child otherwise.
    void Flush(bool ownText)
    {
        if (m_pending.isEmpty())
            return;
        if (ownText)
            m_current->SetText(m_pending);
        else
            m_current->AddChild(QString())->SetText(m_pending);
        m_pending.clear();
    }

    // Compares in place through a view, without copying the rest of the text.
    bool At(QLatin1String s) const { return QStringView(m_text).mid(m_pos).startsWith(s); }

    QString Name()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && IsNameChar(m_text.at(m_pos)))
            ++m_pos;
        // Upper-cased, so names compare with the uppercase ones ApplyStyle and Close expect
        // whatever case the markup used. The result is empty when the next character is not a name
        // character.
        return m_text.mid(start, m_pos - start).toUpper();
    }

    void SkipSpaces()
    {
        while (m_pos < m_text.size() && IsSpace(m_text.at(m_pos)))
            ++m_pos;
    }

    bool Markup()
    {
        // Pending text is flushed as a separate child first, so text on the two sides of a comment
        // never merges. The search starts after "<!--", so "<!-->" does not close itself.
        if (At(QLatin1String("<!--"))) {
            Flush(false);
            const qsizetype end = m_text.indexOf(QLatin1String("-->"), m_pos + 4);
            if (end < 0)
                return false;
            m_pos = end + 3;
            return true;
        }
        if (At(QLatin1String("</"))) {
            // Text becomes the element's own only when no child was added. Example: in "<B>b</B>",
            // "b" is B's text; in "<B><I>x</I>y</B>", "y" becomes an untagged child of B.
            Flush(!m_current->HasChildren());
            return Close();
        }
        // Before an opening tag the pending text always becomes a child, because the element is
        // about to have a child after it.
        Flush(false);
        return Open();
    }

    bool Close()
    {
        m_pos += 2;
        const QString name = Name();
        // Needs an exact match with the innermost open element and '>' straight after the name,
        // with no spaces between. The Parent() check makes "</HTML>" at the top fail rather than
        // close the document root.
        if (name.isEmpty() || name != m_current->TagName() || m_pos >= m_text.size() ||
            m_text.at(m_pos) != u'>' || !m_current->Parent())
            return false;
        ++m_pos;
        m_current = m_current->Parent();
        --m_depth;
        return true;
    }

    bool Open()
    {
        ++m_pos;
        const QString name = Name();
        if (name.isEmpty())
            return false;
        // Attributes are gathered first and set only after AddChild, so a tag that fails part-way
        // adds no element.
        QList<QPair<QString, QString>> attributes;
        for (;;) {
            SkipSpaces();
            if (m_pos >= m_text.size())
                return false;
            const QChar c = m_text.at(m_pos);
            if (c == u'>' || c == u'/') {
                const bool enter = c == u'>';
                // A '/' must be followed by '>'; a lone '/' fails the parse.
                if (!enter && !At(QLatin1String("/>")))
                    return false;
                m_pos += enter ? 1 : 2;
                // Depth is checked only for elements that are entered; a self-closing element adds
                // a child without raising the depth.
                if (enter && m_depth >= TSimpleHTML::kMaxDepth)
                    return false;
                TSimpleHTMLNode *element = m_current->AddChild(name);
                for (const auto &[key, value] : attributes)
                    element->SetAttribute(key, value);
                if (enter) {
                    m_current = element;
                    ++m_depth;
                }
                return true;
            }
            if (!Attribute(attributes))
                return false;
        }
    }

    // A name with no '=' is read and dropped. A quoted value runs to the next matching quote, with
    // no escapes. An unquoted value runs to a space or '>'.
    bool Attribute(QList<QPair<QString, QString>> &attributes)
    {
        const QString name = Name();
        if (name.isEmpty())
            return false;
        SkipSpaces();
        if (m_pos >= m_text.size() || m_text.at(m_pos) != u'=')
            return true; // no value: not stored
        ++m_pos;
        SkipSpaces();
        if (m_pos >= m_text.size())
            return false;
        QString raw;
        const QChar quote = m_text.at(m_pos);
        if (quote == u'"' || quote == u'\'') {
            const qsizetype end = m_text.indexOf(quote, m_pos + 1);
            if (end < 0)
                return false;
            raw = m_text.mid(m_pos + 1, end - m_pos - 1);
            m_pos = end + 1;
        } else {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() && m_text.at(m_pos) != u' ' && m_text.at(m_pos) != u'>')
                ++m_pos;
            // Reaching the end of the text inside an unquoted value fails the parse.
            if (m_pos >= m_text.size())
                return false;
            raw = m_text.mid(start, m_pos - start);
        }
        const QString value = DecodeValue(raw);
        // A value that decodes to empty is dropped, just as SetAttribute ignores empty values.
        if (!value.isEmpty())
            attributes.append({name, value});
        return true;
    }

    const QString &m_text;
    TSimpleHTML &m_document;
    TSimpleHTMLNode *m_current;
    QString m_pending;
    qsizetype m_pos = 0;
    // Counts the elements open below the document, for the kMaxDepth check in Open.
    int m_depth = 0;
};

// Where a box of `height` sits across the rectangle: at the top for superscript, at the bottom
// for subscript, else centred.
int Across(const Canvas &canvas, const QRect &rect, int height, int margin = 0)
{
    // The margin applies only to superscript and subscript. Example: with rect top 0, height 20
    // and a box 14 high, the box is centred at 3; as subscript it sits at 19 + 1 - 14 = 6.
    if (canvas.superscript)
        return rect.top() + margin;
    if (canvas.subscript)
        return rect.bottom() + 1 - height - margin;
    return rect.top() + (rect.height() - height) / 2;
}

// The next child's rectangle: the edge moves past the child just drawn.
void Advance(const Canvas &canvas, QRect &rect, int width)
{
    // A child wider than what remains can push the width to zero or below. DrawStyled and
    // CollectLinksIn stop at that point.
    if (canvas.rightToLeft)
        rect.setRight(rect.right() - width);
    else
        rect.setLeft(rect.left() + width);
}

} // namespace

TSimpleHTMLNode::TSimpleHTMLNode(TSimpleHTMLNode *parent, const QString &tagName)
    : m_parent(parent), m_tagName(tagName)
{
}

TSimpleHTMLNode::~TSimpleHTMLNode() = default;

// Searches the parent's children in order. Returns -1 for the root and for a node its parent does
// not list.
int TSimpleHTMLNode::Index() const
{
    if (!m_parent)
        return -1;
    const auto &siblings = m_parent->m_children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return int(i);
    return -1;
}

// Walks up to the topmost node. Returns null when that node is a plain TSimpleHTMLNode rather than
// a document.
TSimpleHTML *TSimpleHTMLNode::Document()
{
    TSimpleHTMLNode *node = this;
    while (node->m_parent)
        node = node->m_parent;
    return dynamic_cast<TSimpleHTML *>(node);
}

// Returns the first case-insensitive match, or an empty string when the attribute is absent, the
// same as for an empty value.
QString TSimpleHTMLNode::GetAttributes(const QString &name) const
{
    for (const auto &[key, value] : m_attributes)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return QString();
}

bool TSimpleHTMLNode::HasAttribute(const QString &name) const
{
    return std::any_of(m_attributes.begin(), m_attributes.end(), [&](const auto &a) {
        return a.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

void TSimpleHTMLNode::SetAttribute(const QString &name, const QString &value)
{
    // Empty values are ignored, so an attribute cannot be set to empty here. Changed runs even
    // when the same value is set again. New names are stored upper-cased, while an existing entry
    // keeps its key.
    if (value.isEmpty())
        return;
    Changed();
    for (auto &[key, v] : m_attributes)
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            v = value;
            return;
        }
    m_attributes.append({name.toUpper(), value});
}

TSimpleHTMLNode *TSimpleHTMLNode::GetChildren(int index) const
{
    // An index out of range gives nullptr instead of failing.
    return index >= 0 && index < ChildCount() ? m_children[size_t(index)].get() : nullptr;
}

TSimpleHTMLNode *TSimpleHTMLNode::AddChild(const QString &tagName)
{
    // The child is owned by m_children, and its tag name is stored upper-cased.
    m_children.push_back(std::make_unique<TSimpleHTMLNode>(this, tagName.toUpper()));
    Changed();
    return m_children.back().get();
}

void TSimpleHTMLNode::RemoveChild(int index)
{
    if (index >= 0 && index < ChildCount()) {
        // Erasing destroys the child and its whole subtree, so pointers into it are left dangling.
        m_children.erase(m_children.begin() + index);
        Changed();
    }
}

void TSimpleHTMLNode::RemoveAllChildren()
{
    m_children.clear();
    Changed();
}

void TSimpleHTMLNode::ApplyStyle(Canvas &canvas) const
{
    // DIR works on any tag. A value other than RTL or LTR keeps the inherited direction.
    if (HasAttribute(QStringLiteral("DIR"))) {
        const QString dir = GetAttributes(QStringLiteral("DIR"));
        if (dir.compare(QLatin1String("RTL"), Qt::CaseInsensitive) == 0)
            canvas.rightToLeft = true;
        else if (dir.compare(QLatin1String("LTR"), Qt::CaseInsensitive) == 0)
            canvas.rightToLeft = false;
    }
    const QString &tag = m_tagName;
    if (tag == QLatin1String("FONT")) {
        if (HasAttribute(QStringLiteral("FACE")))
            canvas.font.setFamily(GetAttributes(QStringLiteral("FACE")));
        if (HasAttribute(QStringLiteral("SIZE"))) {
            const QString size = GetAttributes(QStringLiteral("SIZE"));
            bool ok = false;
            // Example: from 10 points, "+2" gives 12, "-3" gives 7 and "14" sets 14, all through
            // SetPointSize's clamp. A bare "+" fails toInt and changes nothing.
            if (size.startsWith(u'+') || size.startsWith(u'-')) {
                const int step = size.mid(1).toInt(&ok);
                if (ok)
                    canvas.SetPointSize(canvas.PointSize() +
                                        (size.startsWith(u'-') ? -step : step));
            } else if (const int points = size.toInt(&ok); ok) {
                canvas.SetPointSize(points);
            }
        }
        // A missing or unparsable value leaves the inherited colour in place.
        html::ParseColor(GetAttributes(QStringLiteral("COLOR")), canvas.textColor);
        html::ParseColor(GetAttributes(QStringLiteral("BGCOLOR")), canvas.brushColor);
    } else if (tag == QLatin1String("B") || tag == QLatin1String("STRONG")) {
        canvas.font.setBold(true);
    } else if (tag == QLatin1String("I")) {
        canvas.font.setItalic(true);
    } else if (tag == QLatin1String("U")) {
        canvas.font.setUnderline(true);
    } else if (tag == QLatin1String("S") || tag == QLatin1String("STRIKE")) {
        canvas.font.setStrikeOut(true);
    } else if (tag == QLatin1String("SUP")) {
        // Example: 12 points becomes (840 + 50) / 100 = 8. The flag makes Across place this
        // subtree against the top.
        canvas.SetPointSize(Scaled(canvas.PointSize(), 70, 100));
        canvas.superscript = true;
    } else if (tag == QLatin1String("SUB")) {
        canvas.SetPointSize(Scaled(canvas.PointSize(), 70, 100));
        canvas.subscript = true;
    } else if (tag == QLatin1String("SMALL")) {
        canvas.SetPointSize(Scaled(canvas.PointSize(), 75, 100));
    } else if (tag == QLatin1String("BIG")) {
        canvas.SetPointSize(Scaled(canvas.PointSize(), 125, 100));
    }
}

QSize TSimpleHTMLNode::Extend(Canvas &canvas)
{
    const int dpi = canvas.LogicalDpi();
    // The cache key is the font before this node's style, taken from recall.Font(), because that
    // is the font a later call compares against. On a hit the canvas is not touched at all.
    if (m_measured && m_measured->device == canvas.device && m_measured->dpi == dpi &&
        m_measured->font == canvas.font)
        return m_measured->size;
    html::TCanvasRecall recall(canvas);
    ApplyStyle(canvas);
    const QSize size = ExtendStyled(canvas);
    m_measured = Measured{recall.Font(), canvas.device, dpi, size};
    return size;
}

void TSimpleHTMLNode::Changed()
{
    // Every ancestor is cleared as well, because each parent's size is built from its children's
    // sizes.
    for (TSimpleHTMLNode *node = this; node; node = node->m_parent)
        node->m_measured.reset();
}

void TSimpleHTMLNode::SetText(const QString &text)
{
    m_text = text;
    Changed();
}

QSize TSimpleHTMLNode::ExtendStyled(Canvas &canvas)
{
    if (HasChildren()) {
        QSize size(0, 0);
        for (const auto &child : m_children) {
            const QSize s = child->Extend(canvas);
            // Widths add up, capped by AddClamped, while the height is that of the tallest child.
            size.setWidth(AddClamped(size.width(), s.width()));
            size.setHeight(std::max(size.height(), s.height()));
        }
        return size;
    }
    if (m_tagName == QLatin1String("IMG"))
        return ImageExtend(canvas);
    if (m_text.isEmpty())
        return QSize(0, 0);
    const QFontMetrics metrics(canvas.font, canvas.device);
    // The height is the font's line height whatever the text, and the width is capped at
    // kMaxExtent.
    return QSize(std::min(metrics.horizontalAdvance(m_text), kMaxExtent), metrics.height());
}

QSize TSimpleHTMLNode::ImageExtend(Canvas &canvas)
{
    QSize size;
    // The picture is loaded only when a side is not given. Each side is the attribute's value, or
    // the picture's side capped at 4096. HSPACE is then added on both sides, and VSPACE above and
    // below. Example: WIDTH=100, no HEIGHT, a picture of 200x50 and HSPACE=5 give 110 x 50.
    const bool width = HasAttribute(QStringLiteral("WIDTH"));
    const bool height = HasAttribute(QStringLiteral("HEIGHT"));
    QSize picture;
    if ((!width || !height) && Document())
        picture = Document()->GetImage(GetAttributes(QStringLiteral("SRC"))).size();
    size.setWidth(width ? Number(*this, QStringLiteral("WIDTH"))
                        : std::min(picture.width(), kMaxPictureSide));
    size.setHeight(height ? Number(*this, QStringLiteral("HEIGHT"))
                          : std::min(picture.height(), kMaxPictureSide));
    return size.grownBy(
        QMargins(Number(*this, QStringLiteral("HSPACE")), Number(*this, QStringLiteral("VSPACE")),
                 Number(*this, QStringLiteral("HSPACE")), Number(*this, QStringLiteral("VSPACE"))));
}

void TSimpleHTMLNode::Draw(Canvas &canvas, const QRect &rect)
{
    // The DUR tag calls OnPause with 500 on every draw, before its style is applied and before any
    // child is drawn.
    if (m_tagName == QLatin1String("DUR")) {
        if (TSimpleHTML *document = Document(); document && document->OnPause)
            document->OnPause(500);
    }
    html::TCanvasRecall recall(canvas);
    ApplyStyle(canvas);
    DrawStyled(canvas, rect);
}

void TSimpleHTMLNode::DrawStyled(Canvas &canvas, const QRect &rect)
{
    if (HasChildren()) {
        QRect remaining = rect;
        for (const auto &child : m_children) {
            if (remaining.width() <= 0)
                break; // the rest lies outside the rectangle
            // The width comes from Extend, which is usually cached, on the same parent-styled
            // canvas the child itself receives. The advance therefore matches the child's measured
            // width.
            const int width = child->Extend(canvas).width();
            child->Draw(canvas, remaining);
            Advance(canvas, remaining, width);
        }
    } else if (m_tagName == QLatin1String("IMG")) {
        DrawImage(canvas, rect);
    } else {
        DrawText(canvas, rect);
    }
}

// A painter and a document are both needed. The sides are worked out as in ImageExtend, except
// that the picture is always fetched.
void TSimpleHTMLNode::DrawImage(Canvas &canvas, const QRect &rect)
{
    TSimpleHTML *document = Document();
    if (!canvas.painter || !document)
        return;
    const QImage &image = document->GetImage(GetAttributes(QStringLiteral("SRC")));
    const int width = HasAttribute(QStringLiteral("WIDTH"))
                          ? Number(*this, QStringLiteral("WIDTH"))
                          : std::min(image.width(), kMaxPictureSide);
    const int height = HasAttribute(QStringLiteral("HEIGHT"))
                           ? Number(*this, QStringLiteral("HEIGHT"))
                           : std::min(image.height(), kMaxPictureSide);
    const int hspace = Number(*this, QStringLiteral("HSPACE"));
    const int vspace = Number(*this, QStringLiteral("VSPACE"));
    if (image.isNull() || width <= 0 || height <= 0)
        return;
    // Example: right-to-left with rect.right() 199, hspace 5 and width 40 puts x at 200 - 5 - 40 =
    // 155. The vertical margin counts only for superscript and subscript.
    const int x = canvas.rightToLeft ? rect.right() + 1 - hspace - width : rect.left() + hspace;
    const QRect box(x, Across(canvas, rect, height, vspace), width, height);
    canvas.painter->drawImage(box, image);
}

void TSimpleHTMLNode::DrawText(Canvas &canvas, const QRect &rect) const
{
    if (m_text.isEmpty() || !canvas.painter)
        return;
    const QFontMetrics metrics(canvas.font, canvas.device);
    const int width = std::min(metrics.horizontalAdvance(m_text), kMaxExtent);
    const int height = metrics.height();
    const int x = canvas.rightToLeft ? rect.right() + 1 - width : rect.left();
    // The cell has exactly the measured size of the text at the rect's start edge, so the
    // background fill covers only the text. TextDontClip lets the glyphs go past the cell.
    const QRect cell(x, Across(canvas, rect, height), width, height);
    QPainter &p = *canvas.painter;
    if (canvas.brushColor.isValid())
        p.fillRect(cell, canvas.brushColor);
    p.setFont(canvas.font);
    p.setPen(canvas.textColor);
    p.setLayoutDirection(canvas.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    p.drawText(cell,
               Qt::TextSingleLine | Qt::TextDontClip |
                   (canvas.rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
               m_text);
}

int TSimpleHTMLNode::CollectLinksIn(Canvas &canvas, const QRect &rect, TSimpleLinks &links)
{
    html::TCanvasRecall recall(canvas);
    ApplyStyle(canvas);
    // A link records one rectangle of its styled size and returns 1 without going down into its
    // children. A link nested inside another is therefore not collected.
    if (m_tagName == QLatin1String("A") && HasAttribute(QStringLiteral("HREF"))) {
        // ExtendStyled rather than Extend, because this call has already applied the style and
        // Extend would apply it a second time.
        const QSize size = ExtendStyled(canvas);
        const int x = canvas.rightToLeft ? rect.right() + 1 - size.width() : rect.left();
        links.Add(GetAttributes(QStringLiteral("HREF")),
                  QRect(x, Across(canvas, rect, size.height()), size.width(), size.height()));
        return 1;
    }
    int count = 0;
    QRect remaining = rect;
    // Advances exactly as DrawStyled does, so the rectangles collected here line up with what is
    // drawn. The return value counts the links added under this node.
    for (const auto &child : m_children) {
        if (remaining.width() <= 0)
            break;
        const int width = child->Extend(canvas).width();
        count += child->CollectLinksIn(canvas, remaining, links);
        Advance(canvas, remaining, width);
    }
    return count;
}

TSimpleHTML::TSimpleHTML(const QString &text) : TSimpleHTMLNode(nullptr, QStringLiteral("HTML"))
{
    // A failed parse leaves the partly built tree in place, with m_valid false.
    m_valid = Parser(text, *this).Run();
}

TSimpleHTML::~TSimpleHTML() = default;

int TSimpleHTML::CollectLinks(Canvas &canvas, const QRect &rect, TSimpleLinks &links)
{
    return CollectLinksIn(canvas, rect, links);
}

const QImage &TSimpleHTML::GetImage(const QString &source)
{
    if (const auto found = m_images.find(source); found != m_images.end())
        return found->second;
    // The entry is inserted before loading, so OnGetImage writes straight into the cached image. A
    // failure is cached too: the same source then always returns the same null image, with no
    // further attempt.
    QImage &image = m_images[source];
    if (OnGetImage) {
        // When OnGetImage is set it is the only source; the file path is not tried, even if the
        // callback leaves the image null.
        OnGetImage(*this, source, image);
    } else if (!source.isEmpty() && QFileInfo(source).isFile()) {
        // Only a regular file: a device or a pipe of that name would never finish loading.
        image.load(source);
    }
    return image;
}
