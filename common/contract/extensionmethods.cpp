/*
 * Builds the table of the two extension methods and defines MatchKey, which folds a code into its
 * comparison key one character at a time. The table is a function-local static, filled on the
 * first call and then returned by reference for the rest of the program.
 */
#include "extensionmethods.h"

namespace server {

const std::vector<MethodInfo> &ExtensionMethods()
{
    using P = ParamType;
    // Neither row has an output parameter and both return a Reader, so ResultCount is 1 for each.
    static const std::vector<MethodInfo> table = {
        // Many codes matched in one call: one table row per (code, matching item).
        {"StokEslestir",
         {{"kodlar", P::JsonArray, nullptr, false}, {"bilgi", P::Object, "TSonucBilgisi", false}},
         {"Result", P::Reader, nullptr, true},
         true},
        // Many basket lines added in one transaction: all or none.
        {"SepetEkleToplu",
         {{"bilgim", P::Object, "TSonucBilgisi", false},
          {"carino", P::Integer, nullptr, false},
          {"verenid", P::Integer, nullptr, false},
          {"satirlar", P::JsonArray, nullptr, false}},
         {"Result", P::Reader, nullptr, true},
         true},
    };
    return table;
}

QString MatchKey(const QString &code)
{
    QString key;
    // Each character adds at most one character, so the key never outgrows the code.
    key.reserve(code.size());
    for (const QChar c : code) {
        switch (c.unicode()) {
        case u' ':
        case u'\t':
        case u'\u00A0':
        case u'-':
        case u'.':
        case u'/':
        case u'_':
        case u'\\':
            continue;
        case u'ğ':
        case u'Ğ':
            key += QLatin1Char('G');
            continue;
        case u'ü':
        case u'Ü':
            key += QLatin1Char('U');
            continue;
        case u'ş':
        case u'Ş':
            key += QLatin1Char('S');
            continue;
        case u'ı':
        case u'İ':
            key += QLatin1Char('I');
            continue;
        case u'ö':
        case u'Ö':
            key += QLatin1Char('O');
            continue;
        case u'ç':
        case u'Ç':
            key += QLatin1Char('C');
            continue;
        default:
            break;
        }
        // ASCII a-z are lifted to A-Z by subtracting 32, so a plain "i" also becomes "I"; letters
        // not named above pass unchanged: "Çelik-5/a" gives "CELIK5A".
        key += c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c;
    }
    return key;
}

} // namespace server
